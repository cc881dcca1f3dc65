#pragma once
// Script callbacks that run once, when their grid row first comes near the scroll view's viewport.
#include <functional>
#include <memory>
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class RectTransform;
namespace UI {
class GridLayoutGroup;
class ScrollRect;
}  // namespace UI
}  // namespace OrlaxEngine

namespace Orvane::Lua {
class LuaFunction;
}

namespace UI {

class LateSetActiveGroup : public OrlaxEngine::Component {
public:
    struct LateSetActiveConfig {
        int listIndex = 0;
        std::shared_ptr<Orvane::Lua::LuaFunction> callback;
        std::function<void()> native;  // a host callback in place of a script one
    };

    void SetActiveWhenInViewport() {}
    void OnScrollMove(OrlaxEngine::Vector2 position = {});
    void RegisterLateShow(int listIndex, std::shared_ptr<Orvane::Lua::LuaFunction> callback);
    void RegisterLateShow(int listIndex, std::function<void()> callback);
    void ManualRefresh() { OnScrollMove(); }
    void Clear() { needShowItemList.clear(); }

    // The rows [first, last] that count as near the viewport now.
    void VisibleRange(int& first, int& last) const;
    std::size_t Waiting() const { return needShowItemList.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::UI::ScrollRect> scrollRect;
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> viewportTr;
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> contentTr;
    OrlaxEngine::Ref<OrlaxEngine::UI::GridLayoutGroup> gridLayoutGroup;
    std::vector<LateSetActiveConfig> needShowItemList;
    int m_listener = 0;
};

}  // namespace UI
