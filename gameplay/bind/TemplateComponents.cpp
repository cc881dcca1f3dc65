/*
 * Turns the text records of an object template into live components. Registration hands the engine
 * one builder per type name; a builder adds its component and parses the plain values at once.
 * References to other objects cannot be resolved yet, so rod, hand and fish queue them in a
 * TemplateLinks component on the same object. When that component awakes it looks the paths up,
 * runs the stored setters and removes itself. The builders fill the queue after adding it, so
 * Awake must come only after the builder has returned.
 */
#include "gameplay/bind/TemplateComponents.h"

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Moldel.h"
#include "engine/objects/Zorvid.h"
#include "gameplay/pool/SfxAssetLoader.h"
#include "gameplay/rod/FishInfo.h"
#include "gameplay/rod/HandInfo.h"
#include "gameplay/rod/RodController.h"

namespace Gameplay {

namespace {

using OrlaxEngine::ComponentRecord;
using OrlaxEngine::Transform;
using OrlaxEngine::Zorvid;

constexpr const char* kRod = "RodController";
constexpr const char* kHand = "HandInfo";
constexpr const char* kFish = "FishInfo";
constexpr const char* kSfx = "SfxAssetLoader";

// Resolves a template's object paths once the whole instance exists, then goes.
class TemplateLinks : public OrlaxEngine::Component {
public:
    // The setter runs later, from Awake, so it must own what it captures and may not refer to the
    // builder's locals or its record.
    void Add(std::string path, std::function<void(Transform*)> set) {
        m_links.emplace_back(std::move(path), std::move(set));
    }

protected:
    void Awake() override {
        // An empty path means the component's own object. A path that finds nothing skips its
        // setter, so the field keeps its default and a list gets no entry.
        for (auto& [path, set] : m_links)
            if (Transform* t = path.empty() ? transform() : transform()->Find(path)) set(t);
        // The links are used once; clearing them also frees the setters and the handles they hold.
        m_links.clear();
        OrlaxEngine::Object::Destroy(this);
    }

private:
    std::vector<std::pair<std::string, std::function<void(Transform*)>>> m_links;
};

// Malformed text leaves the field as it was.
void Read(const ComponentRecord& r, const char* name, float& out) {
    if (const std::string* v = r.Field(name)) {
        std::istringstream in(*v);
        float f;
        if (in >> f) out = f;
    }
}
// Extraction stops at the first character that does not fit, so "3.7" gives 3, while "x" leaves
// the field alone.
void Read(const ComponentRecord& r, const char* name, int& out) {
    if (const std::string* v = r.Field(name)) {
        std::istringstream in(*v);
        int i;
        if (in >> i) out = i;
    }
}
// Only these exact spellings count; "TRUE" or a value with a space around it changes nothing.
void Read(const ComponentRecord& r, const char* name, bool& out) {
    if (const std::string* v = r.Field(name)) {
        if (*v == "true" || *v == "True" || *v == "1") out = true;
        if (*v == "false" || *v == "False" || *v == "0") out = false;
    }
}
void Read(const ComponentRecord& r, const char* name, OrlaxEngine::Vector3& out) {
    if (const std::string* v = r.Field(name)) {
        std::istringstream in(*v);
        // Parsed into a temporary so that a short value such as "1 2" cannot overwrite just part
        // of the field.
        OrlaxEngine::Vector3 p;
        if (in >> p.x >> p.y >> p.z) out = p;
    }
}
// A field that is present replaces the whole list, with the numbers up to the first word that is
// not one: "1 0.5 x 2" gives {1, 0.5}, and empty text gives an empty list.
void Read(const ComponentRecord& r, const char* name, std::vector<float>& out) {
    if (const std::string* v = r.Field(name)) {
        std::istringstream in(*v);
        std::vector<float> list;
        for (float f; in >> f;) list.push_back(f);
        out = std::move(list);
    }
}

// Every path a record gives under name, in stored order.
std::vector<std::string> Paths(const ComponentRecord& r, const char* name) {
    std::vector<std::string> out;
    for (const auto& [key, value] : r.fields)
        if (key == name) out.push_back(value);
    return out;
}

// Looks on t's own object, not below it; t must not be null.
template <class T>
T* On(Transform* t) {
    return t->zorvid()->GetComponent<T>();
}

void BuildRod(Zorvid& z, const ComponentRecord& r) {
    auto* links = z.AddComponent<TemplateLinks>();
    auto* rod = z.AddComponent<RodController>();
    Read(r, "m_RodLineEndPos", rod->m_RodLineEndPos);
    Read(r, "m_lineBlendWeight", rod->m_lineBlendWeight);
    Read(r, "UsePhysic", rod->UsePhysic);
    Read(r, "CurveMethod", rod->CurveMethod);
    Read(r, "PhysicSpeed", rod->PhysicSpeed);
    Read(r, "LineTension", rod->LineTension);
    Read(r, "LineTensionSpeed", rod->LineTensionSpeed);
    Read(r, "LookAtConstraintWeight", rod->LookAtConstraintWeight);
    Read(r, "CurrentLookAtWeight", rod->CurrentLookAtWeight);
    Read(r, "shake_decay", rod->shake_decay);
    Read(r, "shake_intensity", rod->shake_intensity);
    Read(r, "ReelStateSpeed", rod->ReelStateSpeed);

    // The setters hold a handle, not the raw pointer, and check it on each call, since the rod may
    // be gone by the time they run.
    const OrlaxEngine::Ref<RodController> self(rod);
    // Queues one setter call per stored path. A repeated name therefore appends to a list in
    // stored order, while for a single reference the last path that resolves wins.
    auto link = [&](const char* name, auto set) {
        for (std::string& path : Paths(r, name))
            links->Add(std::move(path), [self, set](Transform* t) {
                if (RodController* c = self.Get()) set(*c, t);
            });
    };
    link("RodAnimator", [](RodController& c, Transform* t) { c.RodAnimator = On<OrlaxEngine::Animator>(t); });
    link("RodLineStart", [](RodController& c, Transform* t) { c.RodLineStart = t; });
    link("RodLineEnd", [](RodController& c, Transform* t) { c.RodLineEnd = t; });
    link("RodLineRenderer",
         [](RodController& c, Transform* t) { c.RodLineRenderer = On<OrlaxEngine::LineRenderer>(t); });
    link("handBones", [](RodController& c, Transform* t) { c.handBones.emplace_back(t); });
    // Objects without the constraint are left out, so later entries move up: three paths with none
    // on the second give two entries.
    link("LookAtConstrains", [](RodController& c, Transform* t) {
        if (auto* constraint = On<OrlaxEngine::LookAtConstraint>(t))
            c.LookAtConstrains.emplace_back(constraint);
    });
    link("transformLookAt", [](RodController& c, Transform* t) { c.transformLookAt = t; });
    link("transformShake", [](RodController& c, Transform* t) { c.transformShake = t; });
    link("lineDynamicbone", [](RodController& c, Transform* t) {
        // The spring-bone chain: the first component after the object's transform.
        const auto& all = t->zorvid()->components();
        if (all.size() > 1) c.lineDynamicbone = all[1].get();
    });
}

void BuildHand(Zorvid& z, const ComponentRecord& r) {
    auto* links = z.AddComponent<TemplateLinks>();
    const OrlaxEngine::Ref<HandInfo> hand(z.AddComponent<HandInfo>());
    // Takes a single path, unlike the rod's repeated names; without the field no link is queued
    // and SMR stays unset.
    if (const std::string* path = r.Field("SMR"))
        links->Add(*path, [hand](Transform* t) {
            if (HandInfo* h = hand.Get()) {
                // SMR has to be set before the Awake call below, which reads the bones from it.
                h->SMR = On<OrlaxEngine::SkinnedMeshRenderer>(t);
                h->Awake();  // the bone list as the renderer has it at creation
            }
        });
}

void BuildFish(Zorvid& z, const ComponentRecord& r) {
    auto* links = z.AddComponent<TemplateLinks>();
    const OrlaxEngine::Ref<FishInfo> fish(z.AddComponent<FishInfo>());
    if (const std::string* path = r.Field("TransMouth"))
        links->Add(*path, [fish](Transform* t) {
            if (FishInfo* f = fish.Get()) f->TransMouth = t;
        });
}

// Holds plain values only, so it needs no TemplateLinks and is complete when the builder returns.
void BuildSfxLoader(Zorvid& z, const ComponentRecord& r) {
    auto* loader = z.AddComponent<Pool::SfxAssetLoader>();
    if (const std::string* v = r.Field("SfxName")) loader->SfxName = *v;
    Read(r, "cache", loader->cache);
    Read(r, "localPos", loader->localPos);
    Read(r, "localEulerAngles", loader->localEulerAngles);
    Read(r, "localScale", loader->localScale);
}

}  // namespace

void RegisterTemplateComponents() {
    OrlaxEngine::Moldel::RegisterComponent(kRod, &BuildRod);
    OrlaxEngine::Moldel::RegisterComponent(kHand, &BuildHand);
    OrlaxEngine::Moldel::RegisterComponent(kFish, &BuildFish);
    OrlaxEngine::Moldel::RegisterComponent(kSfx, &BuildSfxLoader);
}

// Has to name the same types as the registration above; a type added there must be added here too.
void UnregisterTemplateComponents() {
    for (const char* type : {kRod, kHand, kFish, kSfx}) OrlaxEngine::Moldel::UnregisterComponent(type);
}

}  // namespace Gameplay
