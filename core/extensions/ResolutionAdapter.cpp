/*
 * Copies a UI element's position, size and scale between the element and one of its two stored
 * layouts: Show writes a layout to the element, Apply reads the element into a layout. Both work
 * through the rectangle that Awake looks up, and do nothing without it.
 */
#include "core/extensions/ResolutionAdapter.h"

#include "engine/objects/Transform.h"
#include "engine/ui/UIRectTransform.h"

namespace UI {

using OrlaxEngine::RectTransform;

void ResolutionAdapter::Awake() {
    trans = GetComponent<RectTransform>();
}

void ResolutionAdapter::Show(Type t) {
    RectTransform* rt = trans.Get();
    if (!rt) return;
    // Any value other than Pad selects the phone layout.
    const bool pad = t == Type::Pad;
    rt->SetAnchoredPosition(pad ? m_Pad_Pos : m_src_Pos);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, pad ? m_Pad_Width : m_src_Width);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, pad ? m_Pad_Height : m_src_Height);
    transform()->SetLocalScale(pad ? m_Pad_Scale : m_src_Scale);
}

void ResolutionAdapter::Apply(Type t) {
    RectTransform* rt = trans.Get();
    if (!rt) return;
    const bool pad = t == Type::Pad;
    (pad ? m_Pad_Pos : m_src_Pos) = rt->anchoredPosition();
    (pad ? m_Pad_Width : m_src_Width) = rt->rect().width;
    (pad ? m_Pad_Height : m_src_Height) = rt->rect().height;
    (pad ? m_Pad_Scale : m_src_Scale) = transform()->localScale();
}

}  // namespace UI
