/*
 * Exposes TipsPosTool to Lua through a callback that fills in the Lua state it is given.
 * RegisterLayoutBindings hands the callback to LuaBinder and keeps the returned id in s_binder;
 * UnregisterLayoutBindings takes the callback back by that id.
 */
#include "presentation/layout/LayoutBindings.h"

#include "engine/objects/Transform.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/UIRectTransform.h"
#include "presentation/layout/LayoutAdapters.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaBinder.h"

namespace Presentation {

namespace {

using UI::TipsPosTool;

// 0 means not registered, so the ids from LuaBinder must be non-zero.
int s_binder = 0;

// tipsPos crosses as its enum number, 0 for LTop to 3 for RDown, so renumbering Pos changes what
// scripts see.
void BindAll(Orvane::Lua::LuaState& s) {
    Orvane::Lua::ClassBuilder<TipsPosTool, OrlaxEngine::Component>(s, "UI.TipsPosTool")
        .Method("SetTipsPos",
                [](TipsPosTool& t, OrlaxEngine::Transform* goods, float scale, OrlaxEngine::Vector2 size,
                   OrlaxEngine::Vector3 offset) { t.SetTipsPos(goods, scale, size, offset); })
        .Field("defaultGoodsSize", &TipsPosTool::defaultGoodsSize)
        .Field("goodsSize", &TipsPosTool::goodsSize)
        .Property(
            "tipsPos", [](TipsPosTool& t) { return static_cast<int>(t.tipsPos); },
            [](TipsPosTool& t, int p) { t.tipsPos = static_cast<TipsPosTool::Pos>(p); })
        .Field("frameRect", &TipsPosTool::frameRect)
        .Field("tips", &TipsPosTool::tips)
        .Field("goods", &TipsPosTool::goods)
        .Field("uiCamera", &TipsPosTool::uiCamera);
    Orvane::Lua::detail::RegisterComponentType<TipsPosTool>("UI.TipsPosTool");
}

}  // namespace

void RegisterLayoutBindings() {
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterLayoutBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    // Back to 0 so that a later RegisterLayoutBindings adds the callback again.
    s_binder = 0;
}

}  // namespace Presentation
