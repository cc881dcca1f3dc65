/*
 * Finds scene objects by path text or instance id and reads or changes their UI state. Split cuts
 * a path into segments, LocateTransform or GetTransformListByInstanceID picks the starting
 * objects, and Walk follows the segments down to the final list. That list then goes to one of the
 * list functions. Some of these skip elements that lack the component and others throw, so a
 * result can be shorter than its list and need not match it by index.
 */
#include "tools/automation/Locate.h"

#include <stdexcept>

#include "core/extensions/RectTransformExtensions.h"
#include "engine/objects/FindObjects.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICanvasScaler.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInputField.h"
#include "engine/ui/UIOrvaneImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextMeshPro.h"
#include "engine/ui/UIToggle.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

namespace {
// Looks at the object's own flag only, not at those of its parents.
bool Active(const Transform* t) {
    return t->zorvid()->activeSelf();
}

template <class C>
C& Required(Element e, const char* what) {
    if (C* c = e->zorvid()->GetComponent<C>()) return *c;
    throw std::runtime_error(std::string("MissingComponent: ") + e->zorvid()->name() + " has no " + what);
}
}  // namespace

// Keeps empty segments: "a>" gives "a" and "", and an empty path gives one empty segment. The
// result is therefore never empty, and callers can read segments[0] without a check.
std::vector<std::string> Locate::Split(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = path.find('>', start);
        out.emplace_back(
            path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// Each segment replaces the whole list with what it matches below it. A named segment yields at
// most one object per element, an empty one yields all active direct children. If from is past the
// last segment, the list comes back unchanged.
ElementList Locate::Walk(ElementList list, const std::vector<std::string>& segments, std::size_t from,
                         bool descendants) {
    for (std::size_t i = from; i < segments.size(); ++i) {
        const std::string& segment = segments[i];
        ElementList next;
        for (Element e : list) {
            if (segment.empty()) {
                for (int c = 0; c < e->childCount(); ++c)
                    if (Active(e->GetChild(c))) next.push_back(e->GetChild(c));
                continue;
            }
            Element found = descendants ? FindChildRecursively(e, segment) : e->Find(segment);
            if (found && descendants) Debug::Log("curTransform:" + found->zorvid()->name());
            // The first match decides: if it is inactive, the element drops out and no other
            // object of that name is tried. In descendant mode, objects between the two are not
            // checked.
            if (found && Active(found)) next.push_back(found);
        }
        list = std::move(next);
    }
    return list;
}

// "locator" steps through direct lookups, "offspring_locator" searches at any depth, and the first
// wins if both are present. A missing root gives an empty list for the former and an exception for
// the latter.
ElementList Locate::LocateTransform(const nlohmann::ordered_json& locator) {
    const bool child = locator.contains("locator");
    if (!child && !locator.contains("offspring_locator")) return {};
    const std::vector<std::string> segments =
        Split(locator.at(child ? "locator" : "offspring_locator").get<std::string>());
    Zorvid* root = Zorvid::Find(segments[0]);
    if (!root) {
        if (child) return {};
        throw std::runtime_error("NotFound: no active object " + segments[0]);
    }
    if (!child) return Walk({root->transform()}, segments, 1, true);
    // For "A>B" with a root named A, the walk starts at B. If the found object's name differs from
    // the first segment, that segment is looked up again below it.
    return Walk({root->transform()}, segments, root->name() == segments[0] ? 1 : 0, false);
}

ElementList Locate::GetTransformListByInstanceID(const std::vector<int>& ids, std::string_view path) {
    ElementList list;
    for (int id : ids) {
        // Ids that resolve to nothing, to another kind of object or to an inactive one are dropped
        // without an error.
        auto* z = dynamic_cast<Zorvid*>(FindObjectFromInstanceID(id));
        if (z && z->activeInHierarchy()) list.push_back(z->transform());
    }
    const std::vector<std::string> segments = Split(path);
    // An empty path means the objects themselves. Without this return, Walk would take the empty
    // segment as a request for their children.
    if (segments.size() == 1 && segments[0].empty()) return list;
    return Walk(std::move(list), segments, 0, false);
}

// A direct match wins over a deeper one, even one under an earlier sibling. After that the
// children are searched depth first in sibling order.
Element Locate::FindChildRecursively(Element parent, std::string_view name) {
    if (Element direct = parent->Find(name)) return direct;
    for (int c = 0; c < parent->childCount(); ++c)
        if (Element found = FindChildRecursively(parent->GetChild(c), name)) return found;
    return nullptr;
}

// A TextMeshPro text takes precedence over an input field, and elements with neither are skipped.
// The dump relies on the empty result to write null.
std::vector<std::string> Locate::GetTextList(const ElementList& list) {
    std::vector<std::string> out;
    for (Element e : list) {
        if (auto* tmp = e->zorvid()->GetComponent<UI::TextMeshProText>())
            out.push_back(tmp->text);
        else if (auto* input = e->zorvid()->GetComponent<UI::InputField>())
            out.push_back(input->text());
    }
    return out;
}

// Picks the component in the same order as GetTextList, so a text that was set is read back from
// the same place.
void Locate::SetTextList(const ElementList& list, const std::string& text) {
    for (Element e : list) {
        if (auto* tmp = e->zorvid()->GetComponent<UI::TextMeshProText>())
            tmp->text = text;
        else if (auto* input = e->zorvid()->GetComponent<UI::InputField>())
            input->SetText(text);
    }
}

std::vector<float> Locate::GetSliderValueList(const ElementList& list) {
    std::vector<float> out;
    for (Element e : list) out.push_back(Required<UI::Slider>(e, "Slider").value());
    return out;
}

std::vector<std::string> Locate::GetImgNameList(const ElementList& list) {
    std::vector<std::string> out;
    for (Element e : list) {
        UI::Image* image = e->zorvid()->GetComponent<UI::OrvaneImage>();
        if (!image) image = e->zorvid()->GetComponent<UI::Image>();
        // An element without an image is skipped, but an image without a sprite throws.
        if (!image) continue;
        if (!image->sprite)
            throw std::runtime_error("NullReference: " + e->zorvid()->name() + " has no sprite");
        out.push_back(image->sprite->name());
    }
    return out;
}

std::vector<std::string> Locate::GetNameList(const ElementList& list) {
    std::vector<std::string> out;
    for (Element e : list) out.push_back(e->zorvid()->name());
    return out;
}

Vector2 Locate::UIPointToScreenPoint(const Camera* camera, Vector3 world) {
    return RectTransformUtility::WorldToScreenPoint(camera, world);
}

std::vector<std::array<float, 2>> Locate::GetPositionList(const ElementList& list,
                                                          std::array<int, 2> screenSize,
                                                          const Camera* camera) {
    std::vector<std::array<float, 2>> out;
    const auto w = static_cast<float>(screenSize[0]), h = static_cast<float>(screenSize[1]);
    for (Element e : list) {
        const Vector2 p = UIPointToScreenPoint(camera, e->position());
        // On a 1920 by 1080 screen the point (480, 270) becomes (0.25, 0.75), with y counted from
        // the top.
        out.push_back({p.x / w, 1.0f - p.y / h});
    }
    return out;
}

std::vector<std::array<float, 2>> Locate::GetSizeList(const ElementList& list) {
    std::vector<std::array<float, 2>> out;
    // Returning early keeps an empty list from failing when there is no UICanvas.
    if (list.empty()) return out;
    const Vector2 reference = GetCanvasReferenceResolution();
    for (Element e : list) {
        const Vector2 size = RectTransformExtensions::GetSize(&Required<RectTransform>(e, "RectTransform"));
        // Sizes are fractions of the canvas reference resolution, not of the screen as in the
        // dump: a width of 192 against 1920 gives 0.1.
        out.push_back({size.x / reference.x, size.y / reference.y});
    }
    return out;
}

std::vector<std::int32_t> Locate::GetInstanceIDList(const ElementList& list) {
    std::vector<std::int32_t> out;
    for (Element e : list) {
        // GetParentTransformList can put null entries in a list, so this check has to come before
        // the first access.
        if (!e) throw std::runtime_error("NullReference: element without a parent");
        if (e->zorvid()->activeSelf()) out.push_back(e->zorvid()->GetInstanceID());
    }
    return out;
}

std::vector<bool> Locate::GetToggleIsOnList(const ElementList& list) {
    std::vector<bool> out;
    for (Element e : list) out.push_back(Required<UI::Toggle>(e, "Toggle").isOn());
    return out;
}

// Keeps one entry per element, including repeated parents and null where there is none.
ElementList Locate::GetParentTransformList(const ElementList& list) {
    ElementList out;
    for (Element e : list) out.push_back(e->parent());
    return out;
}

std::array<int, 2> Locate::GetScreenSize() {
    return {Screen::width(), Screen::height()};
}

Vector2 Locate::GetCanvasReferenceResolution() {
    Zorvid* canvas = Zorvid::Find("UICanvas");
    UI::CanvasScaler* scaler = canvas ? canvas->GetComponent<UI::CanvasScaler>() : nullptr;
    if (!scaler) throw std::runtime_error("NullReference: no canvas scaler on UICanvas");
    return scaler->referenceResolution;
}

// Null stands both for no such object and for an object without a Camera; callers pass it on
// unchecked to UIPointToScreenPoint.
const Camera* Locate::FindCamera(std::string_view name) {
    Zorvid* z = Zorvid::Find(name);
    return z ? z->GetComponent<Camera>() : nullptr;
}

}  // namespace Tools::Automation
