/*
 * Makes three list components usable from scripts by handing one function, BindAll, to LuaBinder,
 * which passes it the Lua state to fill. RegisterListBindings and UnregisterListBindings share
 * s_binder as the record of whether that has been done. Script functions given as listeners or
 * tween providers are wrapped in closures that share ownership of them and test IsAlive before
 * each call. Listeners are also filed under the function's identity, so that a later remove call
 * can find them.
 */
#include "presentation/lists/ListBindings.h"

#include <map>
#include <memory>
#include <string>

#include "engine/animation/Tween.h"
#include "engine/objects/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "presentation/lists/LateSetActiveGroup.h"
#include "presentation/lists/PagingScrollViewController.h"
#include "presentation/lists/RankingList.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"

namespace Presentation {

namespace {

using OrlaxEngine::Component;
using OrlaxEngine::UI::RankingList;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::LuaFunction;

// Handle returned by LuaBinder::Add; zero means the bindings are not registered.
int s_binder = 0;

// Serves as the tag of a listener. A closure cannot be compared with another, so removal goes by
// this pointer instead; a null function gives the null tag, which is also the default tag of
// listeners added without one.
const void* Identity(const std::shared_ptr<LuaFunction>& f) {
    return f ? f->Identity() : nullptr;
}

// A script's tween provider; nil (and a failing provider, logged) leaves the list its default tween.
RankingList::TweenProvider Provider(std::shared_ptr<LuaFunction> f) {
    // An empty std::function tests false in the list, which then goes straight to its default
    // tween without a call.
    if (!f) return {};
    return [f](RankingList& list, const std::string& id, OrlaxEngine::RectTransform* row,
               OrlaxEngine::Vector2 target) -> std::shared_ptr<OrlaxEngine::Tweening::Tween> {
        // Null means no tween from the script, so GetMoveTween or GetRemoveTween in the list falls
        // back to its default and the row still travels to its target.
        if (!f->IsAlive()) return nullptr;
        try {
            // The list goes by reference in the native signature but by pointer to the script,
            // along with the row's id, its transform and the position it should reach.
            return f->Invoke<std::shared_ptr<OrlaxEngine::Tweening::Tween>>(&list, id, row, target);
        } catch (const std::exception& e) {
            // Caught here because the call comes from the middle of a list update: an exception
            // passing through would leave the remaining rows without their new index and slide.
            OrlaxEngine::Debug::LogError(std::string("RankingList tween provider failed: ") + e.what());
            return nullptr;
        }
    };
}

void BindAll(Orvane::Lua::LuaState& s) {
    ClassBuilder<ViewController, Component>(s, "ViewController")
        .Property("CachedRectTransform", &ViewController::CachedRectTransform);
    using P = PagingScrollViewController;
    ClassBuilder<P::PagingScrollEvent>(s, "PagingScrollViewController.PagingScrollEvent")
        .Method("AddListener",
                [](P::PagingScrollEvent& e, std::shared_ptr<LuaFunction> f) {
                    // The tag is only compared, not dereferenced; the copy of f inside the closure
                    // is what keeps the function object alive while it is listed.
                    const void* tag = Identity(f);
                    e.AddListener(
                        [f](int page) {
                            if (f && f->IsAlive()) f->Invoke(page);
                        },
                        tag);
                })
        .Method("RemoveListener", [](P::PagingScrollEvent& e,
                                     std::shared_ptr<LuaFunction> f) { e.RemoveListener(Identity(f)); })
        .Method("RemoveAllListeners", &P::PagingScrollEvent::RemoveAllListeners);
    // onScroll hands out the shared event itself, so listeners added by a script land in the same
    // list that the view invokes. It is created in the view's Awake and is null before that.
    ClassBuilder<P, ViewController>(s, "PagingScrollViewController")
        .Method("OnEndDrag", &P::OnEndDrag)
        .Method("SetCurrentPage", &P::SetCurrentPage)
        .Property("onScroll", [](P& p) { return p.onScroll; })
        .Property("CachedScrollRect", &P::CachedScrollRect);

    using L = UI::LateSetActiveGroup;
    // OnScrollMove needs a lambda because a member pointer does not carry the default argument,
    // and the RegisterLateShow lambda settles on the script overload rather than the std::function
    // one.
    ClassBuilder<L, Component>(s, "UI.LateSetActiveGroup")
        .Method("SetActiveWhenInViewport", &L::SetActiveWhenInViewport)
        .Method("OnScrollMove", [](L& l) { l.OnScrollMove(); })
        .Method(
            "RegisterLateShow",
            [](L& l, int index, std::shared_ptr<LuaFunction> f) { l.RegisterLateShow(index, std::move(f)); })
        .Method("ManualRefresh", &L::ManualRefresh)
        .Method("Clear", &L::Clear);

    // Lookups by id do not fail for an unknown id: GetIndexById and GetRankData give -1 and
    // GetItemTransformById gives null. A row that is ranked but has no slot also reports index -1.
    ClassBuilder<RankingList, Component>(s, "OrlaxEngine.UI.RankingList")
        .Method("SetMaxCount", &RankingList::SetMaxCount)
        .Method("GetMaxCount", &RankingList::GetMaxCount)
        .Method("ResetContent", &RankingList::ResetContent)
        .Method("GetItemTransformById",
                [](RankingList& r, std::string id) { return r.GetItemTransformById(id); })
        .Method("GetIndexById", [](RankingList& r, std::string id) { return r.GetIndexById(id); })
        .Method("AddOnItemUpdateCallback",
                [](RankingList& r, std::shared_ptr<LuaFunction> f) {
                    // Same scheme as the page event: the tag finds the listener again, the closure
                    // owns the function.
                    const void* tag = Identity(f);
                    r.AddOnItemUpdateCallback(
                        [f](OrlaxEngine::Transform* row, const std::string& id, int rank, bool immediate) {
                            if (f && f->IsAlive()) f->Invoke(row, id, rank, immediate);
                        },
                        tag);
                })
        .Method(
            "RemoveOnItemUpdateCallback",
            [](RankingList& r, std::shared_ptr<LuaFunction> f) { r.RemoveOnItemUpdateCallback(Identity(f)); })
        .Method("ClearOnItemUpdateCallback", &RankingList::ClearOnItemUpdateCallback)
        .Method(
            "SetGetMoveTween",
            [](RankingList& r, std::shared_ptr<LuaFunction> f) { r.SetGetMoveTween(Provider(std::move(f))); })
        .Method("SetGetRemoveTween",
                [](RankingList& r, std::shared_ptr<LuaFunction> f) {
                    r.SetGetRemoveTween(Provider(std::move(f)));
                })
        .Method("SetRankDatas",
                [](RankingList& r, std::map<std::string, int> ranks) { r.SetRankDatas(std::move(ranks)); })
        .Method("GetRankDatas", [](RankingList& r) { return r.GetRankDatas(); })
        .Method("GetChildHeight", &RankingList::GetChildHeight)
        .Method("SetRankData", [](RankingList& r, std::string id, int rank) { r.SetRankData(id, rank); })
        .Method("GetRankData", [](RankingList& r, std::string id) { return r.GetRankData(id); })
        .Method("RemoveRankData", [](RankingList& r, std::string id) { r.RemoveRankData(id); })
        .Method("ClearRankDatas", &RankingList::ClearRankDatas)
        .Property("rectTransform", &RankingList::rectTransform);

    // The component types are registered under the same names as their classes above.
    // PagingScrollEvent is left out, as it is a plain class and not a component.
    Orvane::Lua::detail::RegisterComponentType<ViewController>("ViewController");
    Orvane::Lua::detail::RegisterComponentType<P>("PagingScrollViewController");
    Orvane::Lua::detail::RegisterComponentType<L>("UI.LateSetActiveGroup");
    Orvane::Lua::detail::RegisterComponentType<RankingList>("OrlaxEngine.UI.RankingList");
}

}  // namespace

void RegisterListBindings() {
    // A repeated call does nothing, so BindAll is not added twice.
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterListBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    // Zero again lets a later RegisterListBindings add the binder anew.
    s_binder = 0;
}

}  // namespace Presentation
