/*
 * Keeps one process-wide list of top-level tweens and moves them forward as frames pass. The
 * shortcuts build a tween from a getter and a setter on an object, or a rotation tween, and
 * register it; registering first makes sure a hidden runner object exists, whose Update calls
 * Step. Step drops tweens that a sequence has taken over, advances a snapshot of the rest and then
 * removes the dead ones. Kills and queries scan that same list, so a tween that has left it is no
 * longer found.
 */
#include "engine/animation/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::Tweening {
namespace {

std::vector<std::shared_ptr<Tween>>& Running() {
    static std::vector<std::shared_ptr<Tween>> running;
    return running;
}

class TweenRunner : public Component {
protected:
    void Update() override { Tweens::Step(Time::deltaTime(), Time::unscaledDeltaTime()); }
    void OnDestroy() override { Tweens::Clear(); }
};

Ref<Zorvid>& Runner() {
    static Ref<Zorvid> runner;
    return runner;
}

// Must run before a tween is pushed, because making a new runner empties the list and would take
// the fresh tween with it. While a runner lives this is only a test.
void EnsureRunner() {
    if (Runner()) return;
    Running().clear();  // tweens of a player that is gone
    Zorvid* z = Zorvid::Create("[Tweens]");
    z->hideFlags = HideFlags::HideAndDontSave;
    // Destroying the runner clears the list, so it is kept through scene loads.
    Object::DontDestroyOnLoad(z);
    z->AddComponent<TweenRunner>();
    Runner() = z;
}

// Does not clamp t, so easing that overshoots carries through: from 2 to 10 at t = 1.1 gives 10.8.
template <class T>
T LerpOf(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

// Callers spell out T, since a lambda cannot be deduced as a std::function. The shortcuts' getters
// and setters capture raw pointers; passing the same object as target is what ends the tween when
// that object is destroyed.
template <class T>
std::shared_ptr<Tweener<T>> Make(Object* target, std::function<T()> get, std::function<void(const T&)> set,
                                 T end, float duration) {
    auto t =
        std::make_shared<Tweener<T>>(std::move(get), std::move(set), std::move(end), duration, &LerpOf<T>);
    t->SetTarget(target);
    return Tweens::Add(t);
}

// A rotation tween: the short way between quaternions, or Euler angles as given.
class RotateTween : public Tween {
public:
    RotateTween(Transform* t, Vector3 endEuler, float duration, RotateMode mode, bool local)
        : m_t(t), m_end(endEuler), m_mode(mode), m_local(local) {
        SetDuration(duration);
        SetTarget(t);
    }

protected:
    void Begin() override {
        m_startRot = m_local ? m_t->localRotation() : m_t->rotation();
        m_startEuler = m_local ? m_t->localEulerAngles() : m_t->eulerAngles();
    }
    // With a start of y = 10 and an end of y = 350, Fast covers 20 degrees and stands at 0
    // halfway, while the other mode covers 340 degrees and stands at 180. An end of 720 therefore
    // makes full turns only in the second mode.
    void Apply(float e) override {
        Quaternion q = m_mode == RotateMode::Fast
                           ? Quaternion::SlerpUnclamped(m_startRot, Quaternion::Euler(m_end), e)
                           : Quaternion::Euler(Vector3::LerpUnclamped(m_startEuler, m_end, e));
        m_local ? m_t->SetLocalRotation(q) : m_t->SetRotation(q);
    }

private:
    Transform* m_t;
    Vector3 m_end, m_startEuler;
    Quaternion m_startRot;
    RotateMode m_mode;
    bool m_local;
};

template <class Pred>
int KillWhere(Pred pred, bool complete) {
    // Only the matches are held (a kill may run callbacks that start or kill tweens), so that
    // killing the tweens of one target among many costs no copy of the whole list.
    std::vector<std::shared_ptr<Tween>> matches;
    for (const auto& t : Running())
        if (t->IsActive() && !t->nested() && pred(*t)) matches.push_back(t);
    int n = 0;
    // Tests again, since callbacks of an earlier kill in this loop may have killed a later match,
    // put it in a sequence or changed its id or target. Such a tween is neither killed here nor
    // counted.
    for (auto& t : matches)
        if (t->IsActive() && !t->nested() && pred(*t)) {
            t->Kill(complete);
            ++n;
        }
    std::erase_if(Running(), [](const auto& t) { return !t->IsActive(); });
    return n;
}

}  // namespace

void Tweens::Register(std::shared_ptr<Tween> tween) {
    EnsureRunner();
    Running().push_back(std::move(tween));
}

// The sequence is listed like other tweens and plays from the next Step. Tweens meant for it
// should be placed before that Step too, or they move on their own until they are nested.
std::shared_ptr<Sequence> Tweens::NewSequence() {
    return Add(std::make_shared<Sequence>());
}

std::shared_ptr<Tweener<float>> Tweens::To(std::function<float()> get, std::function<void(const float&)> set,
                                           float end, float duration) {
    return Make<float>(nullptr, std::move(get), std::move(set), end, duration);
}

// Has its own lerp because LerpOf would cut the fraction off: from 0 to 10 at t = 0.19 the value
// is 1.9, which rounds to 2 here but would truncate to 1.
std::shared_ptr<Tweener<int>> Tweens::To(std::function<int()> get, std::function<void(const int&)> set,
                                         int end, float duration) {
    auto lerp = [](const int& a, const int& b, float t) {
        return static_cast<int>(std::nearbyint(static_cast<float>(a) + static_cast<float>(b - a) * t));
    };
    return Add(std::make_shared<Tweener<int>>(std::move(get), std::move(set), end, duration, lerp));
}

std::shared_ptr<Tweener<Vector3>> Tweens::To(std::function<Vector3()> get,
                                             std::function<void(const Vector3&)> set, Vector3 end,
                                             float duration) {
    return Make<Vector3>(nullptr, std::move(get), std::move(set), end, duration);
}

// The position is read when the tween begins, not in this call, so movement during a delay is
// taken into account unless From gives a start.
std::shared_ptr<Tweener<Vector3>> Tweens::DOMove(Transform* t, Vector3 end, float duration) {
    return Make<Vector3>(
        t, [t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration);
}

std::shared_ptr<Tweener<Vector3>> Tweens::DOLocalMove(Transform* t, Vector3 end, float duration) {
    return Make<Vector3>(
        t, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end,
        duration);
}

std::shared_ptr<Tweener<Vector3>> Tweens::DOScale(Transform* t, Vector3 end, float duration) {
    return Make<Vector3>(
        t, [t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration);
}

std::shared_ptr<Tweener<Vector3>> Tweens::DOScale(Transform* t, float end, float duration) {
    return DOScale(t, Vector3(end, end, end), duration);
}

std::shared_ptr<Tween> Tweens::DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    return Add(
        std::static_pointer_cast<Tween>(std::make_shared<RotateTween>(t, endEuler, duration, mode, false)));
}

std::shared_ptr<Tween> Tweens::DOLocalRotate(Transform* t, Vector3 endEuler, float duration,
                                             RotateMode mode) {
    return Add(
        std::static_pointer_cast<Tween>(std::make_shared<RotateTween>(t, endEuler, duration, mode, true)));
}

std::shared_ptr<Tweener<Vector2>> Tweens::DOAnchorPos(RectTransform* r, Vector2 end, float duration) {
    return Make<Vector2>(
        r, [r] { return r->anchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end,
        duration);
}

std::shared_ptr<Tweener<Vector2>> Tweens::DOSizeDelta(RectTransform* r, Vector2 end, float duration) {
    return Make<Vector2>(
        r, [r] { return r->sizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, end, duration);
}

// Writes alpha alone, leaving the other channels free to change meanwhile; DOColor overwrites the
// whole colour, alpha included.
std::shared_ptr<Tweener<float>> Tweens::DOFade(UI::Graphic* g, float endAlpha, float duration) {
    return Make<float>(
        g, [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, endAlpha, duration);
}

std::shared_ptr<Tweener<float>> Tweens::DOFade(UI::CanvasGroup* g, float endAlpha, float duration) {
    return Make<float>(
        g, [g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, endAlpha, duration);
}

std::shared_ptr<Tweener<Color>> Tweens::DOColor(UI::Graphic* g, Color end, float duration) {
    return Make<Color>(
        g, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, end, duration);
}

std::shared_ptr<Tweener<float>> Tweens::DOFillAmount(UI::Image* image, float end, float duration) {
    return Make<float>(
        image, [image] { return image->fillAmount(); }, [image](const float& v) { image->SetFillAmount(v); },
        end, duration);
}

void Tweens::Step(float deltaTime, float unscaledDeltaTime) {
    // Tweens made by callbacks during the step start with the next one.
    // Tweens placed in a sequence leave the list: the sequence moves them.
    std::erase_if(Running(), [](const auto& t) { return t->nested(); });
    // Works on a copy because callbacks may add or erase entries, which would invalidate iterators
    // into the list. The copy also keeps a tween alive through its own Advance when a callback
    // clears the list.
    for (auto& t : std::vector<std::shared_ptr<Tween>>(Running()))
        t->Advance(t->independentOfTimeScale() ? unscaledDeltaTime : deltaTime);
    std::erase_if(Running(), [](const auto& t) { return !t->IsActive(); });
}

// A null target matches nothing, so tweens without a target are not swept up by it.
int Tweens::Kill(const Object* target, bool complete) {
    return KillWhere([target](const Tween& t) { return target && t.target() == target; }, complete);
}

// The view is compared again between kills, after callbacks have run, so its text must stay valid
// until this returns.
int Tweens::Kill(std::string_view id, bool complete) {
    return KillWhere([id](const Tween& t) { return t.id() == id; }, complete);
}

void Tweens::KillAll(bool complete) {
    KillWhere([](const Tween&) { return true; }, complete);
}

std::vector<std::shared_ptr<Tween>> Tweens::TweensById(std::string_view id) {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : Running())
        if (t->IsActive() && t->id() == id) out.push_back(t);
    return out;
}

std::vector<std::shared_ptr<Tween>> Tweens::TweensByTarget(const Object* target) {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : Running())
        if (target && t->IsActive() && t->target() == target) out.push_back(t);
    return out;
}

// Paused tweens do not count here, though TweensByTarget returns them.
bool Tweens::IsTweening(const Object* target) {
    for (auto& t : Running())
        if (target && t->IsPlaying() && t->target() == target) return true;
    return false;
}

int Tweens::TotalPlayingTweens() {
    int n = 0;
    for (auto& t : Running()) n += t->IsPlaying() ? 1 : 0;
    return n;
}

// Tweens that callers still hold stay active but are no longer advanced by Step.
void Tweens::Clear() {
    Running().clear();
}

}  // namespace OrlaxEngine::Tweening
