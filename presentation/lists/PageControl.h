#pragma once
// The page indicator of a paged scroll view: one toggle per page, copied from a template.
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine::UI {
class Toggle;
}

class PageControl : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::UI::Toggle> indicatorBase;

    void SetNumberOfPages(int n);
    // Switches indicator i on; anything outside the pages is ignored.
    void SetCurrentPage(int i);
    const std::vector<OrlaxEngine::Ref<OrlaxEngine::UI::Toggle>>& indicators() const { return m_indicators; }

protected:
    void Awake() override;

private:
    std::vector<OrlaxEngine::Ref<OrlaxEngine::UI::Toggle>> m_indicators;
};
