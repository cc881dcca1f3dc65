/*
 * Plays animators and tweens for UI objects and keeps toggle visuals in step with their state. A
 * group collects the animators of its active children, then plays one state on them in turn,
 * driven by Update and the clock, or on all of them at once with a coroutine for the end call. The
 * other components are independent of the group: one hides listed objects before playing a state,
 * one restarts tweens by id on a target object, and two follow a toggle's value.
 */
#include "presentation/visual/AnimatorGroup.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Tweens.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIGraphic.h"

using namespace OrlaxEngine;
using OrlaxEngine::Tweening::Tweens;

namespace UI {

namespace {
// A callback that plays the group again replaces itself while it runs: call a copy.
template <class F, class... Args>
void Call(const F& callback, Args... args) {
    if (F copy = callback) copy(args...);
}
}  // namespace

void AnimatorGroup::Init() {
    animators.clear();
    const Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Zorvid* child = t->GetChild(i)->zorvid();
        // Skipped children take no index: with children A, inactive B and C, all with animators,
        // index 1 is C.
        if (!child->activeSelf()) continue;
        if (auto* a = child->GetComponent<Animator>()) animators.emplace_back(a);
    }
}

void AnimatorGroup::Reset() {
    canRun = isRuning = false;
    index = 0;
    startTime = 0;
    callBack = nullptr;
    itemEndCallBack = nullptr;
    itemStarCallBack = nullptr;
}

void AnimatorGroup::PlayAt(int i, const std::string& name) {
    // The index is not checked here, so callers must keep it in range; an animator destroyed since
    // Init is passed over.
    if (Animator* a = animators[static_cast<std::size_t>(i)].Get()) a->Play(name, -1, 0);
}

void AnimatorGroup::PlaySequence(float interval, std::string name, Callback done, ItemCallback itemEnd,
                                 ItemCallback itemStart) {
    Init();
    Reset();
    // Reset has already dropped the old callbacks, and the new ones are not stored, so an empty
    // group never calls done.
    if (animators.empty()) {
        Debug::LogError("AnimatorGroup.PlaySequence: no active animated child", this);
        return;
    }
    canRun = true;
    startTime = Time::time();
    intervalTime = interval;
    aniName = std::move(name);
    callBack = std::move(done);
    itemEndCallBack = std::move(itemEnd);
    itemStarCallBack = std::move(itemStart);
    PlayAt(0, aniName);
    Call(itemStarCallBack, 0);
}

void AnimatorGroup::ReStart() {
    // isRuning turns true in the first Update of a sequence and survives Stop, so a paused
    // sequence can go on but a finished one cannot.
    if (!isRuning) return;
    isReStart = true;
    canRun = true;
}

void AnimatorGroup::Update() {
    if (!canRun) return;
    isRuning = true;
    // Stop does not move startTime. With an interval of 2 started at 10 and stopped at 11, a
    // ReStart at 15 advances in the next Update, while one at 11.5 still waits until 12.
    if (Time::time() - startTime < intervalTime) return;
    if (isReStart) {
        isReStart = false;
    } else {
        // The end call counts from one and the start call from zero: when item 0 ends, itemEnd
        // gets 1, then itemStart gets 1 for the next item.
        Call(itemEndCallBack, index + 1);
        // The end callback may have called Stop; the index then stays, and ReStart moves on from
        // it.
        if (!canRun) return;
    }
    ++index;
    startTime = Time::time();
    if (index >= static_cast<int>(animators.size())) {
        // Cleared before the callback, so that a sequence started from within it is not switched
        // off again.
        canRun = isRuning = false;
        Call(callBack);
        return;
    }
    PlayAt(index, aniName);
    Call(itemStarCallBack, index);
}

void AnimatorGroup::PlayTogether(std::string name, float endTime, Callback endCallBack,
                                 Callback starCallBack) {
    Init();
    Reset();
    aniName = std::move(name);
    for (std::size_t i = 0; i < animators.size(); ++i) PlayAt(static_cast<int>(i), aniName);
    // Without a positive end time neither callback is called, not even the start one.
    if (endTime <= 0) return;
    // The lambda captures nothing because it is a temporary that dies before the coroutine
    // resumes; parameters are kept in the coroutine's own frame.
    StartCoroutine([](float wait, Callback end, Callback start) -> Routine {
        if (start) start();
        co_yield WaitForSeconds{wait};
        if (end) end();
    }(endTime, std::move(endCallBack), std::move(starCallBack)));
}

void AnimatorGroup::PlayItems(const std::string& name, const std::vector<int>& itemIndexs) {
    for (const int i : itemIndexs) {
        if (i < 0 || i >= static_cast<int>(animators.size())) {
            Debug::LogError("AnimatorGroup.PlayItems: index " + std::to_string(i) + " outside the animators",
                            this);
            // Entries before the bad index have already been played.
            return;
        }
        PlayAt(i, name);
    }
}

}  // namespace UI

void UIAnimProxy::Awake() {
    _animator = GetComponent<Animator>();
}

void UIAnimProxy::CloseList() {
    for (const Ref<Zorvid>& z : needCloseList)
        if (z) z->SetActive(false);
}

void UIAnimProxy::Play(const std::string& stateName) {
    if (!_animator) return;
    CloseList();
    _animator->Play(stateName, 0, -std::numeric_limits<float>::infinity());
}

void UIAnimProxy::PlayByHash(int stateHash) {
    if (!_animator) return;
    CloseList();
    _animator->Play(stateHash, 0, -std::numeric_limits<float>::infinity());
}

void PlivetHelper::Start() {
    // The longest close tween wins, and a larger value already set in durationClose is kept.
    for (const auto& t : Tweens::TweensById(kCloseId))
        durationClose = std::max(durationClose, t->Duration(false));
}

void PlivetHelper::RestartTweens(const char* id) {
    const Zorvid* target = tweenerTarget.Get();
    if (!target) return;
    for (const auto& t : Tweens::TweensById(id)) {
        // A tween may target a component or the object itself, so both are reduced to the owning
        // object. The ids are shared, and this comparison keeps other panels' tweens still.
        const auto* c = dynamic_cast<const Component*>(t->target());
        const Object* owner = c ? static_cast<const Object*>(c->zorvid()) : t->target();
        if (owner == target) t->Restart();
    }
}

void PlivetHelper::PopPanel(bool open) {
    if (!open) {
        RestartTweens(kCloseId);
        return;
    }
    // Once, after this frame; nothing when the helper is gone by then.
    auto id = std::make_shared<int>(0);
    Ref<PlivetHelper> self(this);
    *id = Player::Current().endOfFrame().Add([id, self] {
        // Add returns the id only after the lambda exists, so the lambda reads it through the
        // shared pointer.
        Player::Current().endOfFrame().Remove(*id);
        if (PlivetHelper* helper = self.Get()) helper->RestartTweens(kOpenId);
    });
}

namespace UI {

void AnimationToggle::Start() {
    Toggle::Start();
    m_animator = GetComponent<Animator>();
    if (!m_animator) return;
    onValueChanged.Add([this](bool on) {
        if (m_animator) m_animator->SetBool("isOn", on);
    });
}

}  // namespace UI

void ToggleHelper::Awake() {
    toggle = GetComponent<OrlaxEngine::UI::Toggle>();
    if (toggle) m_listener = toggle->onValueChanged.Add([this](bool on) { SetToggleSelectColor(on); });
}

void ToggleHelper::OnEnable() {
    // The listener hears only changes, so the current state is applied on enabling.
    if (toggle) SetToggleSelectColor(toggle->isOn());
}

void ToggleHelper::OnDestroy() {
    if (toggle && m_listener) toggle->onValueChanged.Remove(m_listener);
    m_listener = 0;
}

void ToggleHelper::SetToggleSelectColor(bool on) {
    for (const HelperElement& e : targetList) {
        if (!e.target) continue;
        if (auto* g = e.target->GetComponent<OrlaxEngine::UI::Graphic>())
            g->color = on ? e.selected : e.unselect;
    }
}
