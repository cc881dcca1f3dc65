#include "presentation/layout/LayoutBindings.h"

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/UIRectTransform.h"
#include "presentation/layout/LayoutAdapters.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaBinder.h"
#include "script/detail/ComponentTypes.h"
#include "script/detail/EngineValues.h"

namespace Presentation {

namespace {

using OrlaxEngine::Camera;
using OrlaxEngine::RectTransform;
using UI::TipsPosTool;

int s_binder = 0;

template <class T>
auto RefProperty(OrlaxEngine::Ref<T> TipsPosTool::*member) {
    return std::pair{[member](TipsPosTool& t) { return (t.*member).Get(); },
                     [member](TipsPosTool& t, T* v) { t.*member = v; }};
}

void BindAll(Orvane::Lua::LuaState& s) {
    const auto [frameGet, frameSet] = RefProperty(&TipsPosTool::frameRect);
    const auto [tipsGet, tipsSet] = RefProperty(&TipsPosTool::tips);
    const auto [goodsGet, goodsSet] = RefProperty(&TipsPosTool::goods);
    const auto [cameraGet, cameraSet] = RefProperty(&TipsPosTool::uiCamera);
    Orvane::Lua::ClassBuilder<TipsPosTool, OrlaxEngine::Component>(s, "UI.TipsPosTool")
        .Method("SetTipsPos", [](TipsPosTool& t, OrlaxEngine::Transform* goods, float scale, OrlaxEngine::Vector2 size,
                                 OrlaxEngine::Vector3 offset) { t.SetTipsPos(goods, scale, size, offset); })
        .Field("defaultGoodsSize", &TipsPosTool::defaultGoodsSize)
        .Field("goodsSize", &TipsPosTool::goodsSize)
        .Property("tipsPos", [](TipsPosTool& t) { return static_cast<int>(t.tipsPos); },
                  [](TipsPosTool& t, int p) { t.tipsPos = static_cast<TipsPosTool::Pos>(p); })
        .Property("frameRect", frameGet, frameSet)
        .Property("tips", tipsGet, tipsSet)
        .Property("goods", goodsGet, goodsSet)
        .Property("uiCamera", cameraGet, cameraSet);
    Orvane::Lua::detail::RegisterComponentType<TipsPosTool>("UI.TipsPosTool");
}

}  // namespace

void RegisterLayoutBindings() {
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterLayoutBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    s_binder = 0;
}

}  // namespace Presentation
