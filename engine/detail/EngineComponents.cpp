#include "engine/detail/EngineComponents.h"

#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/animation/LookAtConstraint.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/detail/AssetRecord.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/SpriteRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIToggle.h"

namespace OrlaxEngine::detail {

namespace {

InstanceLinks*& CurrentLinks() {
    static InstanceLinks* current = nullptr;
    return current;
}

// Text forms of the field values; false leaves out untouched.
bool Parse(std::string_view s, float& out) {
    auto v = ReadFloat(s);
    if (v) out = *v;
    return v.has_value();
}
bool Parse(std::string_view s, int& out) {
    auto v = ReadInt(s);
    if (v) out = *v;
    return v.has_value();
}
bool Parse(std::string_view s, unsigned& out) {
    auto v = ReadInt(s);
    if (v) out = static_cast<unsigned>(*v);
    return v.has_value();
}
bool Parse(std::string_view s, bool& out) {
    if (s == "1" || s == "0") {
        out = s == "1";
        return true;
    }
    auto v = ReadBool(s);
    if (v) out = *v;
    return v.has_value();
}
bool Parse(std::string_view s, std::string& out) {
    out = s;
    return true;
}
bool Parse(std::string_view s, Vector2& out) {
    float v[2];
    if (!ReadFloats(s, v, 2)) return false;
    out = {v[0], v[1]};
    return true;
}
bool Parse(std::string_view s, Vector3& out) {
    float v[3];
    if (!ReadFloats(s, v, 3)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool Parse(std::string_view s, Color& out) {
    float v[4] = {0, 0, 0, 1};
    if (!ReadFloats(s, v, 4) && !ReadFloats(s, v, 3)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool Parse(std::string_view s, Rect& out) {
    float v[4];
    if (!ReadFloats(s, v, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
template <class T>
bool Parse(std::string_view s, std::vector<T>& out) {
    std::vector<T> items;
    for (const std::string& item : ReadList(s))
        if (!Parse(item, items.emplace_back())) return false;
    out = std::move(items);
    return true;
}

// One record's fields for the component being built: a value that cannot be read, an asset or
// object that cannot be found, leaves the member at its default with a warning naming the field.
class Fields {
public:
    Fields(Zorvid& z, const ComponentRecord& r) : m_zorvid(z), m_record(r) {}

    // True when the field is there and was read into out.
    template <class T>
    bool Get(std::string_view name, T& out) {
        const std::string* v = m_record.Field(name);
        if (!v) return false;
        T value{};
        if (Parse(*v, value)) {
            out = std::move(value);
            return true;
        }
        Warn(name, "cannot read \"" + *v + "\"");
        return false;
    }

    // An enum by one of its names or its number.
    template <class E>
    bool Enum(std::string_view name, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        const std::string* v = m_record.Field(name);
        if (!v) return false;
        const auto number = ReadInt(*v);
        for (const auto& [text, value] : names)
            if (*v == text || (number && *number == static_cast<int>(value))) {
                out = value;
                return true;
            }
        Warn(name, "cannot read \"" + *v + "\"");
        return false;
    }

    // An asset by its path among the player's resources, with or without the extension.
    template <class T>
    bool Asset(std::string_view name, std::shared_ptr<T>& out) {
        const std::string* v = m_record.Field(name);
        if (!v || v->empty()) return false;
        if (auto asset = Load<T>(*v)) {
            out = std::move(asset);
            return true;
        }
        Warn(name, "no asset at \"" + *v + "\"");
        return false;
    }

    template <class T>
    bool Assets(std::string_view name, std::vector<std::shared_ptr<T>>& out) {
        const std::string* v = m_record.Field(name);
        if (!v) return false;
        std::vector<std::shared_ptr<T>> assets;
        for (const std::string& path : ReadList(*v)) {
            assets.push_back(Load<T>(path));
            if (!assets.back()) {
                Warn(name, "no asset at \"" + path + "\"");
                return false;
            }
        }
        out = std::move(assets);
        return true;
    }

    // Every field of that name, an object path, handed over once the instance is complete, with
    // its index among them.
    int Objects(std::string_view name, std::function<void(int, Transform*)> set) {
        int index = 0;
        for (const auto& [key, path] : m_record.fields) {
            if (key != name) continue;
            std::string warning = Warning(name, "no object at \"" + path + "\"");
            InstanceLinks::Add(
                m_zorvid.transform(), path, [set, index](Transform* t) { set(index, t); },
                [warning] { Debug::LogWarning(warning); });
            ++index;
        }
        return index;
    }

    // The component of type T (named type in the warning) on the object at the field's path.
    template <class T, class Owner>
    void ComponentAt(std::string_view name, std::string_view type, Owner* owner, void (*set)(Owner&, T*)) {
        std::string warning = Warning(name, "no " + std::string(type) + " there");
        const Ref<Owner> self(owner);
        Objects(name, [self, set, warning](int, Transform* t) {
            Owner* o = self.Get();
            if (!o) return;
            if (T* c = t->zorvid()->template GetComponent<T>())
                set(*o, c);
            else
                Debug::LogWarning(warning);
        });
    }

    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& field : m_record.fields) n += field.first == name;
        return n;
    }

    template <class T>
    T* Add() {
        T* c = nullptr;
        if constexpr (std::is_same_v<T, RectTransform>) c = m_zorvid.GetComponent<T>();
        if (!c) c = m_zorvid.AddComponent<T>();
        if (bool enabled; Get("enabled", enabled)) c->SetEnabled(enabled);
        return c;
    }

    void Warn(std::string_view name, const std::string& why) const { Debug::LogWarning(Warning(name, why)); }

private:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        if (auto asset = Resources::Load<T>(path)) return asset;
        const std::size_t dot = path.rfind('.');
        const std::size_t slash = path.rfind('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
        return Resources::Load<T>(std::string_view(path).substr(0, dot));
    }
    std::string Warning(std::string_view name, const std::string& why) const {
        return m_zorvid.name() + ": " + m_record.type + "." + std::string(name) + ": " + why +
               ", kept the default";
    }
    Zorvid& m_zorvid;
    const ComponentRecord& m_record;
};

void ReadRenderer(Fields& f, Renderer& r) {
    f.Assets("sharedMaterials", r.sharedMaterials);
    f.Enum("shadowCastingMode", r.shadowCastingMode,
           {{"Off", ShadowCastingMode::Off},
            {"On", ShadowCastingMode::On},
            {"TwoSided", ShadowCastingMode::TwoSided},
            {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    f.Get("receiveShadows", r.receiveShadows);
    f.Get("sortingOrder", r.sortingOrder);
    f.Get("sortingLayerName", r.sortingLayerName);
    f.Get("renderingLayerMask", r.renderingLayerMask);
    f.Get("forceRenderingOff", r.forceRenderingOff);
}

void BuildAnimator(Fields& f) {
    auto* a = f.Add<Animator>();
    f.Asset("runtimeAnimatorController", a->runtimeAnimatorController);
    f.Get("speed", a->speed);
    f.Get("applyRootMotion", a->applyRootMotion);
    f.Get("keepAnimatorStateOnDisable", a->keepAnimatorStateOnDisable);
    f.Enum("cullingMode", a->cullingMode,
           {{"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
            {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms},
            {"CullCompletely", AnimatorCullingMode::CullCompletely}});
}

void BuildLineRenderer(Fields& f) {
    auto* l = f.Add<LineRenderer>();
    ReadRenderer(f, *l);
    if (std::vector<Vector3> positions; f.Get("positions", positions)) l->SetPositions(std::move(positions));
    if (int count; f.Get("positionCount", count)) {
        if (count >= 0)
            l->SetPositionCount(count);
        else
            f.Warn("positionCount", "cannot read \"" + std::to_string(count) + "\"");
    }
    f.Get("startWidth", l->startWidth);
    f.Get("endWidth", l->endWidth);
    f.Get("widthMultiplier", l->widthMultiplier);
    f.Get("startColor", l->startColor);
    f.Get("endColor", l->endColor);
    f.Get("useWorldSpace", l->useWorldSpace);
    f.Get("loop", l->loop);
}

void BuildTrailRenderer(Fields& f) {
    auto* t = f.Add<TrailRenderer>();
    ReadRenderer(f, *t);
    f.Get("time", t->time);
    f.Get("minVertexDistance", t->minVertexDistance);
    f.Get("emitting", t->emitting);
    f.Get("autodestruct", t->autodestruct);
    f.Get("startWidth", t->startWidth);
    f.Get("endWidth", t->endWidth);
}

void BuildLookAtConstraint(Fields& f) {
    auto* c = f.Add<LookAtConstraint>();
    f.Get("constraintActive", c->constraintActive);
    f.Get("locked", c->locked);
    f.Get("weight", c->weight);
    f.Get("roll", c->roll);
    f.Get("rotationAtRest", c->rotationAtRest);
    f.Get("rotationOffset", c->rotationOffset);
    f.Get("useUpObject", c->useUpObject);
    const Ref<LookAtConstraint> self(c);
    f.Objects("worldUpObject", [self](int, Transform* t) {
        if (auto* o = self.Get()) o->worldUpObject = t;
    });
    auto weights = std::make_shared<std::vector<float>>();
    f.Get("sourceWeights", *weights);
    // Links resolve in stored order, so the sources keep it (less any that is missing).
    f.Objects("sources", [self, weights](int i, Transform* t) {
        if (auto* o = self.Get())
            o->AddSource({t, static_cast<std::size_t>(i) < weights->size() ? (*weights)[i] : 1.0f});
    });
}

void BuildSkinnedMeshRenderer(Fields& f) {
    auto* s = f.Add<SkinnedMeshRenderer>();
    ReadRenderer(f, *s);
    f.Asset("sharedMesh", s->sharedMesh);
    f.Get("updateWhenOffscreen", s->updateWhenOffscreen);
    const Ref<SkinnedMeshRenderer> self(s);
    f.Objects("rootBone", [self](int, Transform* t) {
        if (auto* o = self.Get()) o->rootBone = t;
    });
    // A missing bone stays an empty slot so that the others keep their indices.
    if (const int bones = f.Count("bones")) s->bones.assign(bones, nullptr);
    f.Objects("bones", [self](int i, Transform* t) {
        auto* o = self.Get();
        if (o && static_cast<std::size_t>(i) < o->bones.size()) o->bones[i] = t;
    });
}

void BuildMeshFilter(Fields& f) {
    f.Asset("sharedMesh", f.Add<MeshFilter>()->sharedMesh);
}
void BuildMeshRenderer(Fields& f) {
    ReadRenderer(f, *f.Add<MeshRenderer>());
}

void BuildSpriteRenderer(Fields& f) {
    auto* s = f.Add<SpriteRenderer>();
    ReadRenderer(f, *s);
    f.Asset("sprite", s->sprite);
    f.Get("color", s->color);
    f.Get("flipX", s->flipX);
    f.Get("flipY", s->flipY);
}

void BuildParticleSystem(Fields& f) {
    auto* p = f.Add<ParticleSystem>();
    auto& m = p->main;
    f.Get("main.duration", m.duration);
    f.Get("main.loop", m.loop);
    f.Get("main.startLifetime", m.startLifetime);
    f.Get("main.startSpeed", m.startSpeed);
    f.Get("main.startSize", m.startSize);
    f.Get("main.startColor", m.startColor);
    f.Get("main.simulationSpeed", m.simulationSpeed);
    f.Get("main.maxParticles", m.maxParticles);
    f.Get("main.playOnAwake", m.playOnAwake);
    f.Get("main.useUnscaledTime", m.useUnscaledTime);
    f.Enum("main.simulationSpace", m.simulationSpace,
           {{"Local", ParticleSystemSimulationSpace::Local},
            {"World", ParticleSystemSimulationSpace::World},
            {"Custom", ParticleSystemSimulationSpace::Custom}});
    f.Get("emission.enabled", p->emission.enabled);
    f.Get("emission.rateOverTime", p->emission.rateOverTime);
    f.Get("trails.enabled", p->trails.enabled);
    f.Get("trails.lifetime", p->trails.lifetime);
}

void BuildParticleSystemRenderer(Fields& f) {
    auto* r = f.Add<ParticleSystemRenderer>();
    ReadRenderer(f, *r);
    f.Asset("trailMaterial", r->trailMaterial);
    f.Get("lengthScale", r->lengthScale);
    f.Get("velocityScale", r->velocityScale);
}

void BuildAudioSource(Fields& f) {
    auto* a = f.Add<AudioSource>();
    f.Asset("clip", a->clip);
    f.Get("volume", a->volume);
    f.Get("pitch", a->pitch);
    f.Get("loop", a->loop);
    f.Get("mute", a->mute);
    f.Get("playOnAwake", a->playOnAwake);
}

void BuildCamera(Fields& f) {
    auto* c = f.Add<Camera>();
    f.Get("depth", c->depth);
    f.Get("fieldOfView", c->fieldOfView);
    f.Get("nearClipPlane", c->nearClipPlane);
    f.Get("farClipPlane", c->farClipPlane);
    f.Get("orthographic", c->orthographic);
    f.Get("orthographicSize", c->orthographicSize);
    f.Get("cullingMask", c->cullingMask);
    f.Enum("clearFlags", c->clearFlags,
           {{"Skybox", CameraClearFlags::Skybox},
            {"SolidColor", CameraClearFlags::SolidColor},
            {"Depth", CameraClearFlags::Depth},
            {"Nothing", CameraClearFlags::Nothing}});
    f.Get("backgroundColor", c->backgroundColor);
    f.Get("allowHDR", c->allowHDR);
    f.Get("allowMSAA", c->allowMSAA);
    f.Get("useOcclusionCulling", c->useOcclusionCulling);
    f.Get("rect", c->rect);
    f.Get("rendererIndex", c->rendererIndex);
}

template <class T>
T* AddCollider(Fields& f) {
    auto* c = f.Add<T>();
    f.Get("center", c->center);
    f.Get("isTrigger", c->isTrigger);
    return c;
}
void BuildBoxCollider(Fields& f) {
    f.Get("size", AddCollider<BoxCollider>(f)->size);
}
void BuildSphereCollider(Fields& f) {
    f.Get("radius", AddCollider<SphereCollider>(f)->radius);
}
void BuildCapsuleCollider(Fields& f) {
    auto* c = AddCollider<CapsuleCollider>(f);
    f.Get("radius", c->radius);
    f.Get("height", c->height);
    f.Get("direction", c->direction);
}

void BuildRectTransform(Fields& f) {
    auto* r = f.Add<RectTransform>();
    Vector2 v;
    if (f.Get("anchorMin", v)) r->SetAnchorMin(v);
    if (f.Get("anchorMax", v)) r->SetAnchorMax(v);
    if (f.Get("pivot", v)) r->SetPivot(v);
    if (f.Get("sizeDelta", v)) r->SetSizeDelta(v);
    if (f.Get("anchoredPosition", v)) r->SetAnchoredPosition(v);
}

void ReadGraphic(Fields& f, UI::Graphic& g) {
    f.Get("color", g.color);
    f.Get("raycastTarget", g.raycastTarget);
    f.Asset("material", g.material);
}

void ReadSelectable(Fields& f, UI::Selectable& s) {
    f.Get("interactable", s.interactable);
    f.ComponentAt<UI::Graphic, UI::Selectable>(
        "targetGraphic", "Graphic", &s, [](UI::Selectable& o, UI::Graphic* g) { o.targetGraphic = g; });
}

void BuildImage(Fields& f) {
    auto* i = f.Add<UI::Image>();
    ReadGraphic(f, *i);
    f.Asset("sprite", i->sprite);
    using T = UI::Image::Type;
    f.Enum("type", i->type,
           {{"Simple", T::Simple}, {"Sliced", T::Sliced}, {"Tiled", T::Tiled}, {"Filled", T::Filled}});
    using M = UI::Image::FillMethod;
    f.Enum("fillMethod", i->fillMethod,
           {{"Horizontal", M::Horizontal},
            {"Vertical", M::Vertical},
            {"Radial90", M::Radial90},
            {"Radial180", M::Radial180},
            {"Radial360", M::Radial360}});
    f.Get("fillOrigin", i->fillOrigin);
    f.Get("fillClockwise", i->fillClockwise);
    f.Get("preserveAspect", i->preserveAspect);
    if (float amount; f.Get("fillAmount", amount)) i->SetFillAmount(amount);
}

void BuildText(Fields& f) {
    auto* t = f.Add<UI::Text>();
    ReadGraphic(f, *t);
    f.Get("text", t->text);
    f.Get("fontSize", t->fontSize);
    using S = UI::FontStyle;
    f.Enum("fontStyle", t->fontStyle,
           {{"Normal", S::Normal},
            {"Bold", S::Bold},
            {"Italic", S::Italic},
            {"BoldAndItalic", S::BoldAndItalic}});
    using A = UI::TextAnchor;
    f.Enum("alignment", t->alignment,
           {{"UpperLeft", A::UpperLeft},
            {"UpperCenter", A::UpperCenter},
            {"UpperRight", A::UpperRight},
            {"MiddleLeft", A::MiddleLeft},
            {"MiddleCenter", A::MiddleCenter},
            {"MiddleRight", A::MiddleRight},
            {"LowerLeft", A::LowerLeft},
            {"LowerCenter", A::LowerCenter},
            {"LowerRight", A::LowerRight}});
    f.Get("lineSpacing", t->lineSpacing);
    f.Get("supportRichText", t->supportRichText);
    f.Get("resizeTextForBestFit", t->resizeTextForBestFit);
    f.Get("resizeTextMinSize", t->resizeTextMinSize);
    f.Get("resizeTextMaxSize", t->resizeTextMaxSize);
}

void BuildButton(Fields& f) {
    ReadSelectable(f, *f.Add<UI::Button>());
}

void BuildToggle(Fields& f) {
    auto* t = f.Add<UI::Toggle>();
    ReadSelectable(f, *t);
    if (bool on; f.Get("isOn", on)) t->SetIsOnWithoutNotify(on);
    f.ComponentAt<UI::ToggleGroup, UI::Toggle>("group", "ToggleGroup", t,
                                               [](UI::Toggle& o, UI::ToggleGroup* g) { o.SetGroup(g); });
}

void BuildToggleGroup(Fields& f) {
    f.Get("allowSwitchOff", f.Add<UI::ToggleGroup>()->allowSwitchOff);
}

void BuildCanvasGroup(Fields& f) {
    auto* g = f.Add<UI::CanvasGroup>();
    f.Get("alpha", g->alpha);
    f.Get("interactable", g->interactable);
    f.Get("blocksRaycasts", g->blocksRaycasts);
    f.Get("ignoreParentGroups", g->ignoreParentGroups);
}

using Builder = void (*)(Fields&);

const std::map<std::string, Moldel::ComponentFactory, std::less<>>& Factories() {
    static const auto* factories = [] {
        auto* map = new std::map<std::string, Moldel::ComponentFactory, std::less<>>();
        const std::pair<const char*, Builder> builders[] = {
            {"Animator", &BuildAnimator},
            {"LineRenderer", &BuildLineRenderer},
            {"TrailRenderer", &BuildTrailRenderer},
            {"LookAtConstraint", &BuildLookAtConstraint},
            {"SkinnedMeshRenderer", &BuildSkinnedMeshRenderer},
            {"MeshFilter", &BuildMeshFilter},
            {"MeshRenderer", &BuildMeshRenderer},
            {"SpriteRenderer", &BuildSpriteRenderer},
            {"ParticleSystem", &BuildParticleSystem},
            {"ParticleSystemRenderer", &BuildParticleSystemRenderer},
            {"AudioSource", &BuildAudioSource},
            {"Camera", &BuildCamera},
            {"BoxCollider", &BuildBoxCollider},
            {"SphereCollider", &BuildSphereCollider},
            {"CapsuleCollider", &BuildCapsuleCollider},
            {"RectTransform", &BuildRectTransform},
            {"Image", &BuildImage},
            {"Text", &BuildText},
            {"Button", &BuildButton},
            {"Toggle", &BuildToggle},
            {"ToggleGroup", &BuildToggleGroup},
            {"CanvasGroup", &BuildCanvasGroup},
        };
        for (const auto& [type, build] : builders)
            map->emplace(type, [build = build](Zorvid& z, const ComponentRecord& r) {
                Fields f(z, r);
                build(f);
            });
        return map;
    }();
    return *factories;
}

}  // namespace

const Moldel::ComponentFactory* EngineComponentFactory(std::string_view type) {
    const auto& factories = Factories();
    auto it = factories.find(type);
    return it == factories.end() ? nullptr : &it->second;
}

InstanceLinks::InstanceLinks() : m_outer(CurrentLinks()) {
    CurrentLinks() = this;
}

InstanceLinks::~InstanceLinks() {
    CurrentLinks() = m_outer;
}

void InstanceLinks::Resolve() {
    // A link may add links (a factory run late); they join the end.
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        Link link = std::move(m_links[i]);
        try {
            Run(link);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    m_links.clear();
}

void InstanceLinks::Add(Transform* from, std::string path, std::function<void(Transform*)> found,
                        std::function<void()> missing) {
    Link link{from, std::move(path), std::move(found), std::move(missing)};
    if (InstanceLinks* current = CurrentLinks())
        current->m_links.push_back(std::move(link));
    else
        Run(link);
}

void InstanceLinks::Run(Link& link) {
    Transform* from = link.from.Get();
    if (!from) return;
    std::string_view path = link.path;
    if (!path.empty() && path.front() == '/') {
        while (Transform* up = from->parent()) from = up;
        path.remove_prefix(1);
    }
    Transform* t = path.empty() ? from : from->Find(path);
    if (t)
        link.found(t);
    else if (link.missing)
        link.missing();
}

}  // namespace OrlaxEngine::detail
