// Util: scene objects and UI widgets, screen and rendering, audio, logging and analytics.
#include <cmath>

#include "core/events/NotiCenter.h"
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
#include "scriptapi/UtilServices.h"

namespace Orvane::Lua {

namespace {

using OrlaxEngine::Transform;
using OrlaxEngine::Zorvid;

UtilServices& S() {
    return UtilServices::Instance();
}

template <class T>
T* ComponentOf(Transform* t) {
    return t ? t->GetComponent<T>() : nullptr;
}

// Counts a label's number up or down to its end value, one step per frame, then goes.
class TextValueTween : public OrlaxEngine::Component {
public:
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
        const double t = m_duration > 0 ? std::min(1.0, static_cast<double>(m_elapsed) / m_duration) : 1.0;
        const double value = std::nearbyint(m_from + (static_cast<double>(m_to) - m_from) * t);
        if (auto* label = GetComponent<OrlaxEngine::UI::TextMeshProText>())
            label->text = std::to_string(static_cast<int64_t>(value));
        if (t >= 1.0) OrlaxEngine::Object::Destroy(this);
    }

    int32_t m_from = 0;
    int32_t m_to = 0;
    float m_duration = 0;
    float m_elapsed = 0;
};

}  // namespace

UtilServices& UtilServices::Instance() {
    static UtilServices services;
    return services;
}

Zorvid* Util::ZorvidOf(const OrlaxEngine::Object* go) {
    if (!go || !go->IsAlive()) return nullptr;
    if (auto* z = dynamic_cast<const Zorvid*>(go)) return const_cast<Zorvid*>(z);
    if (auto* c = dynamic_cast<const OrlaxEngine::Component*>(go)) return c->zorvid();
    return nullptr;
}

Zorvid* Util::Child(const OrlaxEngine::Object* go, std::string_view subnode) {
    Zorvid* z = ZorvidOf(go);
    Transform* t = z ? z->transform()->Find(subnode) : nullptr;
    return t ? t->zorvid() : nullptr;
}

Zorvid* Util::Peer(const OrlaxEngine::Object* go, std::string_view subnode) {
    Zorvid* z = ZorvidOf(go);
    Transform* parent = z ? z->transform()->parent() : nullptr;
    Transform* t = parent ? parent->Find(subnode) : nullptr;
    return t ? t->zorvid() : nullptr;
}

void Util::ClearChild(Transform* go) {
    if (!go) return;
    for (int i = go->childCount() - 1; i >= 0; --i) OrlaxEngine::Object::Destroy(go->GetChild(i)->zorvid());
}

void Util::SetChildsColor(const OrlaxEngine::Object* go, OrlaxEngine::Color color) {
    Zorvid* z = ZorvidOf(go);
    if (!z) return;
    for (auto* g : z->GetComponentsInChildren<OrlaxEngine::UI::Graphic>(true)) g->color = color;
}

void Util::SetTextColor(Transform* trans, std::string_view colorStr) {
    int32_t rgb[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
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
    OrlaxEngine::UI::Gradient g = effect->gradient();
    if (g.colorKeys.size() < 2) g.colorKeys.resize(2);
    g.colorKeys[0] = {colorLeft, 0.0f};
    g.colorKeys[1] = {colorRight, 1.0f};
    effect->SetGradient(std::move(g));
}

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
    const int32_t from = Int(Framework::Value(label->text));
    transform->zorvid()->AddComponent<TextValueTween>()->Begin(from, endValue, duration);
}

void Util::RotateWithCustomCurve(Transform* transform, OrlaxEngine::Vector3 angle, float duration, int mode,
                                 std::function<void()> callback) {
    if (transform && S().effects.RotateWithCustomCurve)
        S().effects.RotateWithCustomCurve(*transform, angle, duration, mode, std::move(callback));
}

float Util::GetAutoDisableTime(Transform* transform) {
    if (!transform || !S().effects.AutoDisableTime) return 0.0f;
    return S().effects.AutoDisableTime(*transform).value_or(0.0f);
}

void Util::SetParticleEmit(Transform* transform, int count) {
    if (transform && S().effects.SetParticleEmit) S().effects.SetParticleEmit(*transform, count);
}

void Util::SetParticleLayer(Transform* transform, int layer) {
    if (transform && S().effects.SetParticleLayer) S().effects.SetParticleLayer(*transform, layer);
}

void Util::ReplaceParticleTexture(Transform* transform, OrlaxEngine::Sprite* sprite) {
    if (transform && S().effects.ReplaceParticleTexture)
        S().effects.ReplaceParticleTexture(*transform, sprite);
}

void Util::AddLanguageHelper(Transform* transform, const std::string& tab, const std::string& param, int id) {
    if (transform && S().effects.AddLanguageHelper) S().effects.AddLanguageHelper(*transform, tab, param, id);
}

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

std::pair<bool, OrlaxEngine::Vector3> Util::WorldPosToScreenPos(OrlaxEngine::Component* Cam,
                                                                OrlaxEngine::Vector3 worldPos) {
    OrlaxEngine::Camera* cam = CameraOf(Cam);
    if (!cam) return {false, OrlaxEngine::Vector3::zero()};
    const OrlaxEngine::Vector3 p = cam->WorldToScreenPoint(worldPos);
    const float scale = S().display.ResolutionScale ? S().display.ResolutionScale() : 1.0f;
    const OrlaxEngine::Vector3 out(p.x * scale, p.y * scale, 0.0f);
    // A point behind the camera projects mirrored onto the screen: it has no screen point.
    return {p.z > 0 && std::isfinite(out.x) && std::isfinite(out.y), out};
}

OrlaxEngine::Vector2 Util::GetScreenSize(int type) {
    if (!ScreenRawSizeInit) {
        ScreenRawSizeW = OrlaxEngine::Screen::width();
        ScreenRawSizeH = OrlaxEngine::Screen::height();
        ScreenRawSizeInit = true;
    }
    const auto& d = S().display;
    if (!d.GetResolutionSize || !d.FitScreenAspect)
        return {static_cast<float>(ScreenRawSizeW), static_cast<float>(ScreenRawSizeH)};
    // 0, 1, 2: SD, HD, full HD; any other type asks for the current screen.
    const OrlaxEngine::Vector2 target = d.GetResolutionSize(type >= 0 && type <= 2 ? type : -1);
    return d.FitScreenAspect(ScreenRawSizeW, ScreenRawSizeH, static_cast<int>(target.x),
                             static_cast<int>(target.y));
}

void Util::SetScreenSize(int type) {
    const OrlaxEngine::Vector2 size = GetScreenSize(type);
    OrlaxEngine::Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y),
                                       ResolutionFullScreen);
}

int Util::GetResolutionFitValue() {
    return S().display.ResolutionFitType ? S().display.ResolutionFitType() : 0;
}

void Util::ShowFPS(bool active) {
    if (S().display.ShowFPS) S().display.ShowFPS(active);
}

void Util::DrawOn(bool isShow, const std::string& content) {
    if (S().display.DrawOn) S().display.DrawOn(isShow, content);
}

void Util::SetScreenSplash() {
    if (S().display.ShowSplash) S().display.ShowSplash();
}

void Util::ShowSplashDecay(float decay) {
    if (S().display.ShowSplashDecay) S().display.ShowSplashDecay(decay);
}

void Util::SetPostProcessing(OrlaxEngine::Component* CameraObject, bool enable) {
    if (CameraObject && S().display.SetPostProcessing) S().display.SetPostProcessing(*CameraObject, enable);
}

void Util::SetOceanKeywordEnable(bool enable) {
    if (S().display.SetGlobalShaderKeyword)
        S().display.SetGlobalShaderKeyword(std::string(OCEAN_FEATURE_KEYWORD), enable);
}

bool Util::IsSupportsTexturePVRTC() {
    return S().display.SupportsTexturePVRTC && S().display.SupportsTexturePVRTC();
}

bool Util::IsSupportsTextureASTC() {
    return S().display.SupportsTextureASTC && S().display.SupportsTextureASTC();
}

int Util::PlaySound(const std::string& soundPath, const std::string& groupName, const std::string& soundTag,
                    bool looping, float volume, float speed, float startTime) {
    if (!S().audio.PlaySound) return -1;
    return S()
        .audio.PlaySound(soundPath, groupName, soundTag, looping, volume, speed, startTime, 0.0f, 0.0f)
        .value_or(-1);
}

void Util::StopSound(int playerID, float fadeOut) {
    if (S().audio.StopSound) S().audio.StopSound(playerID, fadeOut);
}

void Util::StopSoundByTag(const std::string& soundTag) {
    if (S().audio.StopSoundByTag) S().audio.StopSoundByTag(soundTag, 0.0f);
}

void Util::StopAllSounds() {
    if (S().audio.StopAllSounds) S().audio.StopAllSounds();
}

void Util::PlayBGM(const std::string& bgmPath, float transitionTime, float volume, float speed,
                   float startTime) {
    if (S().audio.PlayBGM) S().audio.PlayBGM(bgmPath, transitionTime, volume, speed, startTime);
}

std::shared_ptr<OrlaxEngine::AudioClip> Util::PlayBGMSync(const std::string& bgmPath, float transitionTime,
                                                          float volume, float speed, float startTime) {
    return S().audio.PlayBGMSync ? S().audio.PlayBGMSync(bgmPath, transitionTime, volume, speed, startTime)
                                 : nullptr;
}

void Util::StopBGM(float transitionTime) {
    if (S().audio.StopBGM) S().audio.StopBGM(transitionTime);
}

void Util::PlayEnvBGM(const std::string& bgmPath, float transitionTime, float volume, float speed,
                      float startTime) {
    if (S().audio.PlayEnvironmental)
        S().audio.PlayEnvironmental(bgmPath, transitionTime, volume, speed, startTime);
}

void Util::StopEnvBGM(float transitionTime) {
    if (S().audio.StopEnvironmental) S().audio.StopEnvironmental(transitionTime);
}

void Util::AudioSnapshotTransitionTo(const std::string& snapshot, float time) {
    if (S().audio.TransitionTo) S().audio.TransitionTo(snapshot, time);
}

void Util::Log(std::string_view str) {
    OrlaxEngine::Debug::Log(str);
    if (S().game.TavrinLog && Zorvid::Find("tavrinMgr")) S().game.TavrinLog(std::string(str));
}

void Util::LogWarning(std::string_view str) {
    OrlaxEngine::Debug::LogWarning(str);
}

void Util::LogError(std::string_view str) {
    OrlaxEngine::Debug::LogError(str);
}

void Util::DispatchNotiCenterBool(std::string_view notiName, bool value) {
    Framework::Noti::NotiCenter* center = S().game.NotiCenter ? S().game.NotiCenter() : nullptr;
    if (center) center->Dispatch<bool>(notiName, value, true);
}

void Util::GASetUserId(const std::string& userId) {
    if (S().sdk.GASetUserId) S().sdk.GASetUserId(userId);
}

void Util::SetGameId(const std::string& gameId) {
    if (S().sdk.SetGameId) S().sdk.SetGameId(gameId);
}

void Util::GATrack(const std::string& eventType, const std::string& logEventKey,
                   const std::string& jsonInfo) {
    if (S().sdk.GATrack) S().sdk.GATrack(eventType, logEventKey, jsonInfo);
}

void Util::GAProfileTrack(const std::string& profileType, const std::string& jsonInfo) {
    if (S().sdk.GAProfileTrack) S().sdk.GAProfileTrack(profileType, jsonInfo);
}

void Util::GetPresetProperties(std::function<void(const std::string&)> callback) {
    if (callback && S().sdk.GetPresetProperties) S().sdk.GetPresetProperties(std::move(callback));
}

void Util::GASetCommonProperties(const std::string& commonProperties) {
    if (S().sdk.SetCommonProperties) S().sdk.SetCommonProperties(commonProperties);
}

void Util::SendFireBaseAnalyticEvent(const std::string& eventName) {
    try {
        if (!S().sdk.FirebaseLogEvent) throw std::runtime_error("no analytics SDK");
        S().sdk.FirebaseLogEvent(eventName);
    } catch (const std::exception&) {
        OrlaxEngine::Debug::Log("NO FireBase Env");
    }
}

void Util::SendFaceBookLogEvent(const std::string& eventName, float value,
                                const std::map<std::string, std::string>& parameters) {
    if (S().sdk.FacebookLogAppEvent) S().sdk.FacebookLogAppEvent(eventName, value, parameters);
}

}  // namespace Orvane::Lua
