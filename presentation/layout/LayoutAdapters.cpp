/*
 * Positions UI elements by their parent, a scene object or another element. SetTipsPos projects
 * the object through uiCamera into frameRect, then CheckGoodsPos picks a corner and SetItemTipsPos
 * places the box from the stored centre, sizes and corner, so the order of these steps matters.
 * The other two components stretch a rect over its parent once and copy an anchored position every
 * LateUpdate.
 */
#include "presentation/layout/LayoutAdapters.h"

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIRectTransform.h"

using namespace OrlaxEngine;

namespace UI {

void AutoFixCanvas::Start() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
}

void TipsPosTool::Awake() {
    Zorvid* cam = Zorvid::Find(kCameraName);
    uiCamera = cam ? cam->GetComponent<Camera>() : nullptr;
}

void TipsPosTool::SetTipsPos(const Transform* goodsTransform, float scale, Vector2 size, Vector3 offset) {
    if (size.sqrMagnitude() < 1e-10f) size = defaultGoodsSize;
    goodsSize = size * scale;
    if (!goodsTransform) return;
    const Camera* cam = uiCamera.Get();
    const Vector3 world = goodsTransform->position();
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, world);
    if (cam) {
        const Transform* ct = cam->transform();
        // A point behind the camera projects mirrored, so both coordinates are negated.
        if (Vector3::Dot(ct->forward(), world - ct->position()) <= 0) screen = {-screen.x, -screen.y};
    }
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(frameRect.Get(), screen, cam);
    goodsLocalCenter = local ? Vector3{local->x, local->y, 0} : Vector3{};
    tipsSize = tips ? tips->rect().size() : Vector2{};
    CheckGoodsPos();
    SetItemTipsPos(offset);
}

// Zero counts as left of the frame's middle for x but as upper for y: an item at the origin gives
// RDown.
void TipsPosTool::CheckGoodsPos() {
    const float x = goodsLocalCenter.x, y = goodsLocalCenter.y;
    if (x > 0)
        tipsPos = y >= 0 ? Pos::LDown : Pos::LTop;
    else
        tipsPos = y >= 0 ? Pos::RDown : Pos::RTop;
}

// With a centred pivot the tip touches the item's side edge. For an item 332 wide at x = 100 and a
// tip 200 wide on the left, x is 100 - 166 - 100 = -166, so the tip ends at -66, where the item
// begins.
void TipsPosTool::SetItemTipsPos(Vector3 offset) {
    const Vector3 c = goodsLocalCenter;
    const Vector2 g = goodsSize, t = tipsSize;
    const bool leftSide = tipsPos == Pos::LTop || tipsPos == Pos::LDown;
    const bool topSide = tipsPos == Pos::LTop || tipsPos == Pos::RTop;
    const float x = leftSide ? c.x - g.x / 2 - t.x / 2 : c.x + g.x / 2 + t.x / 2;
    const float y = topSide ? c.y + t.y / 2 : c.y - t.y / 2;
    if (tips) tips->SetLocalPosition({x + offset.x, y + offset.y, c.z + offset.z});
}

void SimpleFollow::LateUpdate() {
    const Transform* t = target.Get();
    RectTransform* own = GetComponent<RectTransform>();
    const RectTransform* followed = t ? t->zorvid()->GetComponent<RectTransform>() : nullptr;
    if (!followed || !own) return;
    own->SetAnchoredPosition(followed->anchoredPosition() + anchorPosiOffset);
}

}  // namespace UI
