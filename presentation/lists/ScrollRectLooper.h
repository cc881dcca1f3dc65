#pragma once
// A fixed grid of template copies for a scroll view: enough cells for the viewport plus two
// rows (or columns), placed once; the content's height follows the active cells. It does not
// recycle or rebind cells while scrolling.
#include <functional>
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UILayout.h"

namespace OrlaxEngine {
class Transform;
class Zorvid;
namespace UI {
class ScrollRect;
}
}  // namespace OrlaxEngine

class ScrollRectLooperView : public OrlaxEngine::Component {
public:
    int index = 0;
    std::function<void()> onRefresh;  // the owner's; the looper never calls it
};

class ScrollRectLooper : public OrlaxEngine::Component, public OrlaxEngine::UI::ILayoutController {
public:
    enum class ScrollDirection { UpToDown = 0, DownToUp = 1, LeftToRight = 2, RightToLeft = 3 };
    enum class ScrollType { Horzontal = 0, Vertical = 1 };
    struct Vector2Int {
        int x = 0, y = 0;
    };

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> model;
    OrlaxEngine::Ref<OrlaxEngine::UI::ScrollRect> scrollrect;
    ScrollDirection direction = ScrollDirection::UpToDown;
    ScrollType scrollType = ScrollType::Vertical;
    int left = 0, right = 0, top = 0, bottom = 0;
    Vector2Int cellSize{100, 100};
    Vector2Int spacing{0, 0};

    void Create();
    void UpdatePosition();
    static int GetActiveChildCount(const OrlaxEngine::Transform& transform);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    int columns() const { return horizontalCount; }
    int rows() const { return verticalCount; }
    const std::vector<OrlaxEngine::Ref<ScrollRectLooperView>>& cells() const { return scrollList; }

protected:
    void Awake() override;
    void Start() override;

private:
    int horizontalCount = 0;
    int verticalCount = 0;
    std::vector<OrlaxEngine::Ref<ScrollRectLooperView>> scrollList;
};
