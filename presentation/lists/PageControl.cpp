/*
 * Keeps a list of toggles as long as the page count, cloning a template to grow and destroying
 * from the end to shrink. Awake hides the template, which is not itself an indicator.
 * SetNumberOfPages has to come before SetCurrentPage, which ignores an index that has no toggle
 * yet.
 */
#include "presentation/lists/PageControl.h"

#include <algorithm>

#include "engine/objects/Cloning.h"
#include "engine/objects/Object.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIToggle.h"

using namespace OrlaxEngine;

void PageControl::Awake() {
    if (UI::Toggle* base = indicatorBase.Get()) base->zorvid()->SetActive(false);
}

void PageControl::SetNumberOfPages(int n) {
    UI::Toggle* base = indicatorBase.Get();
    while (base && static_cast<int>(m_indicators.size()) < n) {
        Transform* parent = base->transform()->parent();
        Zorvid* copy = Cloning::Instantiate(*base->zorvid(), parent);
        // Needed because the copy is taken from a template that Awake has switched off.
        copy->SetActive(true);
        copy->transform()->SetLocalScale(base->transform()->localScale());
        copy->transform()->SetLocalPosition(Vector3::zero());
        auto* toggle = copy->GetComponent<UI::Toggle>();
        if (toggle) toggle->SetIsOn(false);
        m_indicators.emplace_back(toggle);
    }
    // Runs even without a template; a negative n counts as zero and removes every indicator.
    while (static_cast<int>(m_indicators.size()) > std::max(n, 0)) {
        if (UI::Toggle* last = m_indicators.back().Get()) Object::Destroy(last->zorvid());
        m_indicators.pop_back();
    }
}

void PageControl::SetCurrentPage(int i) {
    if (i < 0 || i >= static_cast<int>(m_indicators.size())) return;
    if (UI::Toggle* t = m_indicators[static_cast<std::size_t>(i)].Get()) t->SetIsOn(true);
}
