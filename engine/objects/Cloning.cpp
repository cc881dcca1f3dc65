/*
 * Copies an object with its components and children into a new tree. Instantiate creates the root
 * and calls Build, which copies tag, layer and local pose, then the components, then recurses into
 * the children. Components go through a table of copy functions keyed by their exact type, filled
 * with the UI widgets on first use and extended through Put. RectTransform is handled directly in
 * Build.
 */
#include "engine/objects/Cloning.h"

#include <map>
#include <mutex>

#include "engine/objects/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIOrvaneImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIToggle.h"

namespace OrlaxEngine {

namespace {

// The part shared by images and text; their copiers call it before copying their own fields.
void CopyGraphic(const UI::Graphic& from, UI::Graphic& to) {
    to.color = from.color;
    to.raycastTarget = from.raycastTarget;
    to.material = from.material;  // shared, as the template's
}

void CopyImage(const UI::Image& from, UI::Image& to) {
    CopyGraphic(from, to);
    to.sprite = from.sprite;
    to.overrideSprite = from.overrideSprite;
    to.type = from.type;
    to.fillMethod = from.fillMethod;
    to.fillOrigin = from.fillOrigin;
    to.fillClockwise = from.fillClockwise;
    to.preserveAspect = from.preserveAspect;
    to.SetFillAmount(from.fillAmount());
}

// The widgets of the engine's own UI kit.
void RegisterEngineCopiers(std::map<std::type_index, std::function<void(const Component&, Zorvid&)>>& map) {
    // Wraps a typed copy function in an untyped one that adds a T to the target and fills it. The
    // static_cast is sound because Build looks entries up by the component's dynamic type, so from
    // really is a T.
    const auto put = [&map]<class T>(std::function<void(const T&, T&)> copy) {
        map[std::type_index(typeid(T))] = [copy](const Component& from, Zorvid& target) {
            copy(static_cast<const T&>(from), *target.AddComponent<T>());
        };
    };
    put(std::function<void(const UI::Image&, UI::Image&)>(CopyImage));
    put(std::function<void(const UI::OrvaneImage&, UI::OrvaneImage&)>(
        [](const UI::OrvaneImage& from, UI::OrvaneImage& to) {
            // Has to run first: it assigns the template's sprite, which the next steps clear and
            // replace. Clearing before this call would have no lasting effect.
            CopyImage(from, to);
            to.wrapMode = from.wrapMode;
            to.sprite = nullptr;  // the copy holds its own sprite record
            to.SetSprite(from.spriteInfo());
        }));
    put(std::function<void(const UI::Text&, UI::Text&)>([](const UI::Text& from, UI::Text& to) {
        CopyGraphic(from, to);
        to.text = from.text;
        to.fontSize = from.fontSize;
        to.fontStyle = from.fontStyle;
        to.alignment = from.alignment;
        to.lineSpacing = from.lineSpacing;
        to.supportRichText = from.supportRichText;
        to.resizeTextForBestFit = from.resizeTextForBestFit;
        to.resizeTextMinSize = from.resizeTextMinSize;
        to.resizeTextMaxSize = from.resizeTextMaxSize;
    }));
    put(std::function<void(const UI::Toggle&, UI::Toggle&)>([](const UI::Toggle& from, UI::Toggle& to) {
        to.interactable = from.interactable;
        to.SetIsOnWithoutNotify(from.isOn());
        // The group is passed on as it stands, so the copy joins the template's group even if that
        // group lies inside the tree being cloned.
        to.SetGroup(from.group());
    }));
    put(std::function<void(const UI::Button&, UI::Button&)>(
        [](const UI::Button& from, UI::Button& to) { to.interactable = from.interactable; }));
    put(std::function<void(const UI::CanvasGroup&, UI::CanvasGroup&)>(
        [](const UI::CanvasGroup& from, UI::CanvasGroup& to) {
            to.alpha = from.alpha;
            to.interactable = from.interactable;
            to.blocksRaycasts = from.blocksRaycasts;
        }));
}

// The table is built on first call, so Put works from another file's static initialiser whatever
// the order.
std::map<std::type_index, std::function<void(const Component&, Zorvid&)>>& Copiers() {
    static std::map<std::type_index, std::function<void(const Component&, Zorvid&)>> map = [] {
        std::map<std::type_index, std::function<void(const Component&, Zorvid&)>> m;
        // Takes the local map as an argument, since calling Copiers() from here would re-enter the
        // initialisation of its own static.
        RegisterEngineCopiers(m);
        return m;
    }();
    return map;
}

}  // namespace

void Cloning::Put(std::type_index type, Copier copier) {
    // Replaces an existing entry. The engine's copiers are registered before this assignment, so a
    // caller can override one of them.
    Copiers()[type] = std::move(copier);
}

// Fills to from from and expects to to be freshly created: components and children are added, not
// matched with existing ones. Name and active flag are left to the caller.
void Cloning::Build(const Zorvid& from, Zorvid& to) {
    to.SetTag(from.tag());
    to.SetLayer(from.layer());
    const Transform* source = from.transform();
    Transform* target = to.transform();
    target->SetLocalPosition(source->localPosition());
    target->SetLocalRotation(source->localRotation());
    target->SetLocalScale(source->localScale());
    for (const auto& c : from.components()) {
        // The source transform is skipped because its pose was copied above and the target already
        // has a transform of its own.
        if (!c->IsAlive() || c.get() == source) continue;
        if (const auto* rect = dynamic_cast<const RectTransform*>(c.get())) {
            auto* copy = to.AddComponent<RectTransform>();
            copy->SetAnchorMin(rect->anchorMin());
            copy->SetAnchorMax(rect->anchorMax());
            copy->SetPivot(rect->pivot());
            copy->SetSizeDelta(rect->sizeDelta());
            copy->SetAnchoredPosition3D(rect->anchoredPosition3D());
            continue;
        }
        // typeid sees the dynamic type, so a subclass of a registered widget needs its own entry.
        // Components without one are left out of the copy silently.
        const auto it = Copiers().find(std::type_index(typeid(*c)));
        if (it != Copiers().end()) it->second(*c, to);
    }
    for (int i = 0; i < source->childCount(); ++i) {
        const Zorvid* child = source->GetChild(i)->zorvid();
        // Children keep their names; the suffix is added to the root alone.
        Zorvid* copy = Zorvid::Create(child->name());
        copy->SetActive(child->activeSelf());
        // Attached before Build runs, so the child's components are added with its parent already
        // in place.
        copy->transform()->SetParent(target, false);
        Build(*child, *copy);
    }
}

Zorvid* Cloning::Instantiate(const Zorvid& original, Transform* parent) {
    Zorvid* root = Zorvid::Create(original.name() + "(Clone)");
    // The root stays inactive while components and children are added, so the copy does not become
    // active half built.
    root->SetActive(false);
    if (parent) root->transform()->SetParent(parent, false);
    Build(original, *root);
    // Restores the original's own flag as the last step, once the tree is complete; a clone of an
    // inactive template stays inactive.
    root->SetActive(original.activeSelf());
    return root;
}

}  // namespace OrlaxEngine
