/*
 * Turns a click on a label into the opening of a web address. The click position is converted to
 * the label's local space, matched to a glyph cell from ForEachGlyphCell, and the glyph's index is
 * looked up in the label's link ranges. The id of the link found is opened if it starts as a web
 * address.
 */
#include "presentation/text/HyperClick.h"

#include <string>

#include "engine/events/EventData.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"
#include "presentation/text/FittedText.h"

using namespace OrlaxEngine;

namespace Presentation {

int FindIntersectingLink(const UI::Text& label, Vector3 screenPoint, const Camera* camera) {
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
        label.rectTransform(), {screenPoint.x, screenPoint.y}, camera);
    if (!local) return -1;
    int under = -1;
    ForEachGlyphCell(label, [&](int index, char, Rect cell) {
        // Half-open bounds give a shared edge to one cell only: with cells 10 wide from x 0, a
        // point at x 10 belongs to the second. Where lines overlap, the later glyph wins.
        if (local->x >= cell.x && local->x < cell.x + cell.width && local->y >= cell.y &&
            local->y < cell.y + cell.height)
            under = index;
    });
    if (under < 0) return -1;
    const auto links = label.links();
    for (std::size_t i = 0; i < links.size(); ++i)
        if (under >= links[i].start && under < links[i].start + links[i].length) return static_cast<int>(i);
    return -1;
}

}  // namespace Presentation

void LumoHyperClickHelper::Awake() {
    text = GetComponent<UI::Text>();
    Zorvid* cam = Zorvid::Find(kCameraName);
    // Without that camera object the reference stays null, and the hit test is passed a null
    // camera.
    camera = cam ? cam->GetComponent<Camera>() : nullptr;
}

void LumoHyperClickHelper::OnPointerClick(EventSystems::PointerEventData& data) {
    const UI::Text* label = text.Get();
    if (!label) return;
    const int index =
        Presentation::FindIntersectingLink(*label, {data.position.x, data.position.y, 0}, camera.Get());
    if (index < 0) return;
    const std::string url = label->links()[static_cast<std::size_t>(index)].id;
    // Label text comes from data: only web addresses leave the game.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Debug::LogWarning("LumoHyperClickHelper: not a web address, not opened: " + url, this);
        return;
    }
    Application::OpenURL(url);
}
