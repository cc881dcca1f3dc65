// Util: scene objects and UI widgets, screen and rendering, logging.
#include <cmath>

#include "core/events/NotiCenter.h"
#include "core/extensions/ResolutionFitter.h"
#include "core/util/TavrinManager.h"
#include "core/util/TavrinUtil.h"
#include "engine/assets/Resources.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPolygon.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextMeshPro.h"
#include "scriptapi/Util.h"

namespace Orvane::Lua {

namespace {

using OrlaxEngine::Transform;
using OrlaxEngine::Zorvid;

// Holding the function in a local static gives one shared slot, built on first use.
// SetResolutionScaleSource fills it and WorldPosToScreenPos reads it; while it is empty the scale
// is 1.
std::function<float()>& ResolutionScaleSource() {
    static std::function<float()> source;
    return source;
}

// Lets callers pass a null transform and test one result: null means either no transform or no
// such component.
template <class T>
T* ComponentOf(Transform* t) {
    return t ? t->GetComponent<T>() : nullptr;
}

// Counts a label's number up or down to its end value, one step per frame, then goes.
class TextValueTween : public OrlaxEngine::Component {
public:
    // The step of zero seconds shows the start value at once instead of a frame later. With a
    // duration of zero or less it already shows the end value and removes the component.
    void Begin(int32_t from, int32_t to, float duration) {
        m_from = from;
        m_to = to;
        m_duration = duration;
        Step(0.0f);
    }

protected:
    void Update() override { Step(OrlaxEngine::Time::deltaTime()); }

private:
    void Step(float dt) {
        m_elapsed += dt;
        // Elapsed time is capped at 1, so a long last frame cannot run past the end value. The
        // test for a positive duration also avoids dividing by zero.
        const double t = m_duration > 0 ? std::min(1.0, static_cast<double>(m_elapsed) / m_duration) : 1.0;
        // The difference is taken in double because two int32 values can lie further apart than an
        // int32 holds. From 10 to 20 after a quarter of the duration gives 12.5, shown as 12,
        // since halves round to the even number.
        const double value = std::nearbyint(m_from + (static_cast<double>(m_to) - m_from) * t);
        if (auto* label = GetComponent<OrlaxEngine::UI::TextMeshProText>())
            label->text = std::to_string(static_cast<int64_t>(value));
        // Destroys this component, not its object, so the label stays with its final number.
        if (t >= 1.0) OrlaxEngine::Object::Destroy(this);
    }

    int32_t m_from = 0;
    int32_t m_to = 0;
    float m_duration = 0;
    float m_elapsed = 0;
};

}  // namespace

// Accepts a transform, a Zorvid or another component and gives the matching transform. A null or
// different object falls through the casts to null.
Transform* Util::TransformOf(OrlaxEngine::Object* o) {
    if (auto* t = dynamic_cast<Transform*>(o)) return t;
    if (auto* z = dynamic_cast<Zorvid*>(o)) return z->transform();
    if (auto* c = dynamic_cast<OrlaxEngine::Component*>(o)) return c->transform();
    return nullptr;
}

// Liveness is tested before the casts, so a destroyed object answers null just as a null pointer
// does. Child, Peer and SetChildsColor go through here and rely on that.
Zorvid* Util::ZorvidOf(const OrlaxEngine::Object* go) {
    if (!go || !go->IsAlive()) return nullptr;
    if (auto* z = dynamic_cast<const Zorvid*>(go)) return const_cast<Zorvid*>(z);
    if (auto* c = dynamic_cast<const OrlaxEngine::Component*>(go)) return c->zorvid();
    return nullptr;
}

// Each step passes null on, so a dead object and a missing subnode both end in null.
Zorvid* Util::Child(const OrlaxEngine::Object* go, std::string_view subnode) {
    Zorvid* z = ZorvidOf(go);
    Transform* t = z ? z->transform()->Find(subnode) : nullptr;
    return t ? t->zorvid() : nullptr;
}

// Searches from the parent, so the name is that of a sibling, or a path starting at one. An object
// without a parent has no peers and gives null.
Zorvid* Util::Peer(const OrlaxEngine::Object* go, std::string_view subnode) {
    Zorvid* z = ZorvidOf(go);
    Transform* parent = z ? z->transform()->parent() : nullptr;
    Transform* t = parent ? parent->Find(subnode) : nullptr;
    return t ? t->zorvid() : nullptr;
}

// Runs from the last child to the first, so the indices still to be visited stay right even if a
// destroyed child leaves the list at once.
void Util::ClearChild(Transform* go) {
    if (!go) return;
    for (int i = go->childCount() - 1; i >= 0; --i) OrlaxEngine::Object::Destroy(go->GetChild(i)->zorvid());
}

void Util::SetChildsColor(const OrlaxEngine::Object* go, OrlaxEngine::Color color) {
    Zorvid* z = ZorvidOf(go);
    if (!z) return;
    for (auto* g : z->GetComponentsInChildren<OrlaxEngine::UI::Graphic>(true)) g->color = color;
}

// Reads "r;g;b" with parts from 0 to 255: "255;128;0" becomes 1, about 0.502 and 0, with alpha
// always 1. Parsing comes before the component look-up, so malformed text throws even when the
// transform has no label. Parts after the third are ignored.
void Util::SetTextColor(Transform* trans, std::string_view colorStr) {
    int32_t rgb[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // After the last part, start lies one past the end of the text, which tells a missing part
        // from an empty one. "1;2" throws here for its third part; "1;2;" gets past, and Int then
        // rejects the empty part.
        if (start > colorStr.size())
            throw std::invalid_argument("Index was outside the bounds of the array.");
        std::size_t end = colorStr.find(';', start);
        if (end == std::string_view::npos) end = colorStr.size();
        rgb[i] = Int(Framework::Value(colorStr.substr(start, end - start)));
        start = end + 1;
    }
    auto* text = ComponentOf<OrlaxEngine::UI::Text>(trans);
    if (!text) {
        OrlaxEngine::Debug::LogError("No text on this transform");
        return;
    }
    text->color = OrlaxEngine::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
}

void Util::SetTextMeshProText(Transform* transform, std::string_view value) {
    if (auto* label = ComponentOf<OrlaxEngine::UI::TextMeshProText>(transform))
        label->text = std::string(value);
}

// Switches the vertex gradient on and sets its four corners along with the text.
// SetTextMeshProText changes the text alone, so the gradient stays on through later calls to it.
void Util::SetTextMeshProTextColor(Transform* transform, std::string_view value, OrlaxEngine::Color topLeft,
                                   OrlaxEngine::Color topRight, OrlaxEngine::Color bottomLeft,
                                   OrlaxEngine::Color bottomRight) {
    auto* label = ComponentOf<OrlaxEngine::UI::TextMeshProText>(transform);
    if (!label) return;
    label->text = std::string(value);
    label->enableVertexGradient = true;
    label->colorGradient = {topLeft, topRight, bottomLeft, bottomRight};
}

void Util::SetImageGradientColor(Transform* transform, OrlaxEngine::Color colorLeft,
                                 OrlaxEngine::Color colorRight) {
    if (!transform) {
        OrlaxEngine::Debug::LogError("SetImageGradientColor transform error ...");
        return;
    }
    auto* effect = transform->GetComponent<OrlaxEngine::UI::UIGradient>();
    if (!effect) {
        OrlaxEngine::Debug::LogError("SetImageGradientColor transform dose not have Gradient Component ... ");
        return;
    }
    // Works on its own gradient value and hands it back through SetGradient. Only the first two
    // colour keys are replaced, at positions 0 and 1; further keys and the rest of the gradient
    // are kept.
    OrlaxEngine::UI::Gradient g = effect->gradient();
    if (g.colorKeys.size() < 2) g.colorKeys.resize(2);
    g.colorKeys[0] = {colorLeft, 0.0f};
    g.colorKeys[1] = {colorRight, 1.0f};
    effect->SetGradient(std::move(g));
}

// Repeats the first value at the end to close the outline, while the count passed on leaves the
// repeat out: {1, 0.5, 0.8} is sent as four values with a count of 3. An empty list has no first
// value, so nothing is appended. The polygon keeps its present rotation.
void Util::SetPolygon(Transform* transform, std::span<const double> objects) {
    auto* polygon = ComponentOf<OrlaxEngine::UI::UIPolygon>(transform);
    if (!polygon) {
        OrlaxEngine::Debug::LogError("Util SetPolygon transform has no component ...");
        return;
    }
    std::vector<float> values;
    values.reserve(objects.size() + 1);
    for (double d : objects) values.push_back(static_cast<float>(d));
    if (!values.empty()) values.push_back(values.front());
    polygon->DrawPolygon(static_cast<int>(objects.size()), std::move(values), polygon->rotation);
}

void Util::ForceRebuildLayoutImmediate(Transform* transform) {
    if (transform)
        OrlaxEngine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(
            transform->GetComponent<OrlaxEngine::RectTransform>());
}

void Util::DoTextValue(Transform* transform, int32_t endValue, float duration) {
    auto* label = ComponentOf<OrlaxEngine::UI::TextMeshProText>(transform);
    if (!label) return;
    // The start value is whatever number the label shows now. Text that is not a whole number
    // makes Int throw, before a tween is added.
    const int32_t from = Int(Framework::Value(label->text));
    transform->zorvid()->AddComponent<TextValueTween>()->Begin(from, endValue, duration);
}

// A sprite that is not found is logged and returned as null, so the caller has to test it.
std::shared_ptr<OrlaxEngine::Sprite> Util::LoadSrite(std::string_view path) {
    auto sprite = OrlaxEngine::Resources::Load<OrlaxEngine::Sprite>(path);
    if (!sprite) OrlaxEngine::Debug::Log("Load Sprite path : " + std::string(path) + "Find null ...");
    return sprite;
}

void Util::UnloadUnusedAssets() {
    // Assets of the headless engine are freed when their last holder lets go.
}

namespace {
// The camera given as the component itself or as another component of its object.
OrlaxEngine::Camera* CameraOf(OrlaxEngine::Component* c) {
    if (!c) return nullptr;
    if (auto* cam = dynamic_cast<OrlaxEngine::Camera*>(c)) return cam;
    return c->GetComponent<OrlaxEngine::Camera>();
}
}  // namespace

std::pair<OrlaxEngine::Vector3, OrlaxEngine::Vector3> Util::ScreenPointToRay(OrlaxEngine::Component* camera,
                                                                             OrlaxEngine::Vector2 screenPos) {
    const OrlaxEngine::Ray ray =
        OrlaxEngine::RectTransformUtility::ScreenPointToRay(CameraOf(camera), screenPos);
    return {ray.origin, ray.direction};
}

// The flag tells whether the point can be used; without a camera it is false and the point is
// zero. A false flag can also come with filled-in coordinates, so callers must test the flag and
// not the point.
std::pair<bool, OrlaxEngine::Vector3> Util::WorldPosToScreenPos(OrlaxEngine::Component* Cam,
                                                                OrlaxEngine::Vector3 worldPos) {
    OrlaxEngine::Camera* cam = CameraOf(Cam);
    if (!cam) return {false, OrlaxEngine::Vector3::zero()};
    const OrlaxEngine::Vector3 p = cam->WorldToScreenPoint(worldPos);
    // Turns camera pixels into the installed scale: with a scale of 0.5, x = 800 becomes 400. The
    // source is called anew each time, so a changed scale takes effect at once.
    const float scale = ResolutionScaleSource() ? ResolutionScaleSource()() : 1.0f;
    const OrlaxEngine::Vector3 out(p.x * scale, p.y * scale, 0.0f);
    // A point behind the camera projects mirrored onto the screen: it has no screen point.
    return {p.z > 0 && std::isfinite(out.x) && std::isfinite(out.y), out};
}

void Util::SetResolutionScaleSource(std::function<float()> source) {
    ResolutionScaleSource() = std::move(source);
}

// The screen size is read once, on the first call, and kept. SetScreenSize changes the resolution,
// and fitting a size that had already been fitted would shrink or stretch it again with each call.
// Without a fit function the kept size is returned and the type has no effect.
OrlaxEngine::Vector2 Util::GetScreenSize(int type, const ScreenFit& fit) {
    if (!ScreenRawSizeInit) {
        ScreenRawSizeW = OrlaxEngine::Screen::width();
        ScreenRawSizeH = OrlaxEngine::Screen::height();
        ScreenRawSizeInit = true;
    }
    if (!fit) return {static_cast<float>(ScreenRawSizeW), static_cast<float>(ScreenRawSizeH)};
    return fit(ScreenRawSizeW, ScreenRawSizeH, type);
}

// Fits from the size GetScreenSize keeps, so repeated calls with the same arguments ask for the
// same resolution. Fractions are cut off, not rounded: 719.9 becomes 719.
void Util::SetScreenSize(int type, const ScreenFit& fit) {
    const OrlaxEngine::Vector2 size = GetScreenSize(type, fit);
    OrlaxEngine::Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y),
                                       ResolutionFullScreen);
}

int Util::GetResolutionFitValue() {
    return Framework::Utils::OrlaxEx::ResolutionFitter::GetCurrentResolutionTypeInt();
}

// Besides the engine log, the text is queued for the TavrinManager while an object of that name
// carries one. LogWarning and LogError do not feed this queue.
void Util::Log(std::string_view str) {
    OrlaxEngine::Debug::Log(str);
    if (Zorvid* go = Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME))
        if (auto* manager = go->GetComponent<TavrinManager>()) manager->msgQuene.push_back(std::string(str));
}

void Util::LogWarning(std::string_view str) {
    OrlaxEngine::Debug::LogWarning(str);
}

void Util::LogError(std::string_view str) {
    OrlaxEngine::Debug::LogError(str);
}

void Util::DispatchNotiCenterBool(Framework::Noti::NotiCenter* center, std::string_view notiName,
                                  bool value) {
    if (center) center->Dispatch<bool>(notiName, value, true);
}

}  // namespace Orvane::Lua
