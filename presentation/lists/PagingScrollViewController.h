#pragma once
// A paged scroll view: after a drag it snaps to a whole page and grows the current one, keeping
// its page indicator in step.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/EventData.h"
#include "engine/maths/Rect.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UILayout.h"
#include "presentation/lists/PageControl.h"

namespace OrlaxEngine {
class RectTransform;
class Transform;
class Zorvid;
namespace Tweening {
class Tween;
}
namespace UI {
class GridLayoutGroup;
class ScrollRect;
class Toggle;
}  // namespace UI
}  // namespace OrlaxEngine

class ViewController : public OrlaxEngine::Component {
public:
    OrlaxEngine::RectTransform* CachedRectTransform();

private:
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> cachedRectTransform;
};

class PagingScrollViewController : public ViewController {
public:
    // Raised with the page index after every page change; tag identifies a listener for removal.
    class PagingScrollEvent {
    public:
        void AddListener(std::function<void(int)> listener, const void* tag = nullptr) {
            m_listeners.push_back({std::move(listener), tag});
        }
        void RemoveListener(const void* tag) {
            std::erase_if(m_listeners, [tag](const auto& l) { return l.second == tag; });
        }
        void RemoveAllListeners() { m_listeners.clear(); }
        void Invoke(int page) const {
            const auto listeners = m_listeners;  // a listener may remove itself
            for (const auto& l : listeners)
                if (l.first) l.first(page);
        }

    private:
        std::vector<std::pair<std::function<void(int)>, const void*>> m_listeners;
    };

    float animationDuration = 0.3f;
    float inScale = 1.2f;
    OrlaxEngine::Ref<PageControl> pageControl;
    OrlaxEngine::Rect currentViewRect;
    std::shared_ptr<PagingScrollEvent> onScroll;
    int prevPageIndex = 0;

    OrlaxEngine::UI::ScrollRect* CachedScrollRect();
    void UpdateView();
    void SetScale(int index, float scale, bool animated);
    void OnEndDrag(OrlaxEngine::EventSystems::PointerEventData& eventData);
    void SetCurrentPage(int index);

protected:
    void Awake() override;
    void Update() override;

private:
    OrlaxEngine::UI::GridLayoutGroup* Grid();
    int PageCount();

    OrlaxEngine::Ref<OrlaxEngine::UI::ScrollRect> cachedScrollRect;
    // The tweens this view started, stopped when a page is chosen again before they end.
    std::shared_ptr<OrlaxEngine::Tweening::Tween> m_snap;
    std::map<const OrlaxEngine::Transform*, std::shared_ptr<OrlaxEngine::Tweening::Tween>> m_scaling;
};
