// Script bindings of the engine's tweens: the tween and sequence types with their settings and
// callbacks, and the shortcuts that make them. Scripts hold tweens by share, so a tween a script
// keeps stays valid after it dies (it only stops being active).
#include <memory>
#include <string>

#include "engine/animation/Tween.h"
#include "engine/animation/Tweens.h"
#include "engine/objects/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIOrvaneImage.h"
#include "engine/ui/UIRectTransform.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using namespace OrlaxEngine;
using namespace OrlaxEngine::Tweening;

// A script callback run from the tween runner: a script error is logged, not thrown through the
// engine's frame.
std::function<void()> Callback(std::shared_ptr<LuaFunction> f) {
    // Without a function the result is an empty std::function, so a script may pass nil and the
    // tween simply gets nothing to call.
    if (!f) return {};
    // The lambda holds a share of the function, which keeps it in existence for as long as the
    // tween keeps the callback, even if the script has dropped its own reference.
    return [f] {
        // Asked on every run and not once at registration, since the function can die between the
        // two; a dead one is skipped silently.
        if (!f->IsAlive()) return;
        try {
            f->Invoke();
        } catch (const LuaException& e) {
            // Nothing is remembered about the failure, so a callback that runs repeatedly, such as
            // one set by OnUpdate, is called again next time and may log again.
            Debug::LogError(std::string("Lua exception in a tween callback: ") + e.what());
        }
    };
}

// Gives the script a share of the very tween it called, so that settings can be chained. The tween
// must already be owned by a shared_ptr, otherwise shared_from_this throws. A sequence passed here
// also comes back typed as Tween.
std::shared_ptr<Tween> Self(Tween& t) {
    return t.shared_from_this();
}

// Lets the implicit pointer conversion bring a shortcut's result to the base type, so the bound
// lambdas return shared_ptr<Tween>. The tween itself is not copied; only the share is passed
// along.
std::shared_ptr<Tween> AsTween(std::shared_ptr<Tween> t) {
    return t;
}

}  // namespace

void BindTweening(LuaState& state) {
    // Settings and callback setters return the tween for chaining, while Kill is bound without a
    // result. Arguments left out get their defaults here in the lambdas: Kill() passes false for
    // complete, and Duration() passes true for loops.
    ClassBuilder<Tween>(state, "OrlaxEngine.Tweening.Tween")
        .Method("SetEase", [](Tween& t, Ease e) { return Self(t.SetEase(e)); })
        .Method("SetEaseCurve",
                [](Tween& t, std::shared_ptr<AnimationCurve> c) {
                    // A nil curve leaves the present ease as it was and the chain goes on, where
                    // dereferencing it would be undefined behaviour.
                    if (c) t.SetEase(*c);
                    return Self(t);
                })
        .Method("SetDelay", [](Tween& t, float s) { return Self(t.SetDelay(s)); })
        .Method("SetLoops",
                [](Tween& t, int loops, std::optional<LoopType> type) {
                    // SetLoops(3) therefore means three loops of type Restart; Yoyo has to be
                    // asked for.
                    return Self(t.SetLoops(loops, type.value_or(LoopType::Restart)));
                })
        .Method("SetId", [](Tween& t, std::string id) { return Self(t.SetId(std::move(id))); })
        .Method("SetTarget", [](Tween& t, Object* target) { return Self(t.SetTarget(target)); })
        .Method("SetUpdate", [](Tween& t, bool independent) { return Self(t.SetUpdate(independent)); })
        .Method("SetAutoKill", [](Tween& t, bool autoKill) { return Self(t.SetAutoKill(autoKill)); })
        .Method("OnStart",
                [](Tween& t, std::shared_ptr<LuaFunction> f) { return Self(t.OnStart(Callback(f))); })
        .Method("OnUpdate",
                [](Tween& t, std::shared_ptr<LuaFunction> f) { return Self(t.OnUpdate(Callback(f))); })
        .Method("OnStepComplete",
                [](Tween& t, std::shared_ptr<LuaFunction> f) { return Self(t.OnStepComplete(Callback(f))); })
        .Method("OnComplete",
                [](Tween& t, std::shared_ptr<LuaFunction> f) { return Self(t.OnComplete(Callback(f))); })
        .Method("OnKill",
                [](Tween& t, std::shared_ptr<LuaFunction> f) { return Self(t.OnKill(Callback(f))); })
        .Method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Method("Complete", &Tween::Complete)
        .Method("Pause", &Tween::Pause)
        .Method("Play", &Tween::Play)
        .Method("Restart", &Tween::Restart)
        .Method("IsActive", &Tween::IsActive)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("Duration",
                [](Tween& t, std::optional<bool> loops) { return t.Duration(loops.value_or(true)); })
        .Method("Elapsed", &Tween::Elapsed)
        .Property("id", [](Tween& t) { return t.id(); })
        .Property("target", [](Tween& t) { return t.target(); });

    // Tween is named as the base class, and the members added here are just those that build up
    // the timeline. They return the sequence and not the tween just added, so in
    // s:Append(t):SetDelay(1) the delay is set on s.
    ClassBuilder<Sequence, Tween>(state, "OrlaxEngine.Tweening.Sequence")
        .Method("Append",
                [](Sequence& s, std::shared_ptr<Tween> t) {
                    // A nil tween is left out and the sequence returned unchanged, so one missing
                    // part does not break the chain. The script's own share of the tween stays
                    // valid, because only this parameter's share is moved in.
                    if (t) s.Append(std::move(t));
                    return Self(s);
                })
        .Method("Join",
                [](Sequence& s, std::shared_ptr<Tween> t) {
                    if (t) s.Join(std::move(t));
                    return Self(s);
                })
        .Method("Insert",
                [](Sequence& s, float at, std::shared_ptr<Tween> t) {
                    // With a nil tween the position is dropped as well: nothing is placed at that
                    // time, not even an empty interval.
                    if (t) s.Insert(at, std::move(t));
                    return Self(s);
                })
        .Method("AppendInterval", [](Sequence& s, float seconds) { return Self(s.AppendInterval(seconds)); })
        .Method(
            "AppendCallback",
            [](Sequence& s, std::shared_ptr<LuaFunction> f) { return Self(s.AppendCallback(Callback(f))); })
        .Method("InsertCallback", [](Sequence& s, float at, std::shared_ptr<LuaFunction> f) {
            // The function is wrapped as for a tween's own callbacks, so an error in it is logged
            // and doesn't stop the sequence by an exception.
            return Self(s.InsertCallback(at, Callback(f)));
        });

    // Values come straight from the enumeration, so they can't drift from it, but an ease added
    // there stays unknown to scripts until it gets a line here.
    StaticLibBuilder(state, "OrlaxEngine.Tweening.Ease")
        .Constant("Linear", Ease::Linear)
        .Constant("InQuad", Ease::InQuad)
        .Constant("OutQuad", Ease::OutQuad)
        .Constant("InOutQuad", Ease::InOutQuad)
        .Constant("InCubic", Ease::InCubic)
        .Constant("OutCubic", Ease::OutCubic)
        .Constant("InOutCubic", Ease::InOutCubic)
        .Constant("InSine", Ease::InSine)
        .Constant("OutSine", Ease::OutSine)
        .Constant("InOutSine", Ease::InOutSine)
        .Constant("InBack", Ease::InBack)
        .Constant("OutBack", Ease::OutBack)
        .Constant("OutBounce", Ease::OutBounce);
    StaticLibBuilder(state, "OrlaxEngine.Tweening.LoopType")
        .Constant("Restart", LoopType::Restart)
        .Constant("Yoyo", LoopType::Yoyo);
    // Fast is the mode that DORotate and DOLocalRotate use when a script names none.
    StaticLibBuilder(state, "OrlaxEngine.Tweening.RotateMode")
        .Constant("Fast", RotateMode::Fast)
        .Constant("FastBeyond360", RotateMode::FastBeyond360);

    using T = Tweens;
    // Overloads in C++ need separate names here, as a script table holds one value per key: DOFade
    // takes a graphic and DOFadeGroup a canvas group, Kill takes a target and KillById an id. The
    // script's Sequence is NewSequence in C++.
    StaticLibBuilder(state, "OrlaxEngine.Tweening.Tweens")
        .Function("Sequence", [] { return T::NewSequence(); })
        .Function("DOMove", [](Transform* t, Vector3 end, float d) { return AsTween(T::DOMove(t, end, d)); })
        .Function("DOLocalMove",
                  [](Transform* t, Vector3 end, float d) { return AsTween(T::DOLocalMove(t, end, d)); })
        .Function("DOScale",
                  [](Transform* t, Vector3 end, float d) { return AsTween(T::DOScale(t, end, d)); })
        .Function("DORotate",
                  [](Transform* t, Vector3 end, float d, std::optional<RotateMode> mode) {
                      return T::DORotate(t, end, d, mode.value_or(RotateMode::Fast));
                  })
        .Function("DOLocalRotate",
                  [](Transform* t, Vector3 end, float d, std::optional<RotateMode> mode) {
                      return T::DOLocalRotate(t, end, d, mode.value_or(RotateMode::Fast));
                  })
        .Function("DOAnchorPos",
                  [](RectTransform* r, Vector2 end, float d) { return AsTween(T::DOAnchorPos(r, end, d)); })
        .Function("DOSizeDelta",
                  [](RectTransform* r, Vector2 end, float d) { return AsTween(T::DOSizeDelta(r, end, d)); })
        .Function("DOFade", [](UI::Graphic* g, float end, float d) { return AsTween(T::DOFade(g, end, d)); })
        .Function("DOFadeGroup",
                  [](UI::CanvasGroup* g, float end, float d) { return AsTween(T::DOFade(g, end, d)); })
        .Function("DOColor",
                  [](UI::Graphic* g, Color end, float d) { return AsTween(T::DOColor(g, end, d)); })
        .Function("DOFillAmount",
                  [](UI::Image* i, float end, float d) { return AsTween(T::DOFillAmount(i, end, d)); })
        .Function("Kill",
                  [](Object* target, std::optional<bool> complete) {
                      // The result of Kill is handed back to the script; without a second
                      // argument, complete is false.
                      return T::Kill(target, complete.value_or(false));
                  })
        .Function("KillById",
                  [](std::string id, std::optional<bool> complete) {
                      // The explicit string_view selects the overload that looks for an id. It
                      // only borrows the characters, which is fine because the id parameter lives
                      // until the call returns.
                      return T::Kill(std::string_view(id), complete.value_or(false));
                  })
        .Function("KillAll", [](std::optional<bool> complete) { T::KillAll(complete.value_or(false)); })
        .Function("IsTweening", [](Object* target) { return T::IsTweening(target); })
        .Function("TotalPlayingTweens", [] { return T::TotalPlayingTweens(); });
}

}  // namespace Orvane::Lua::detail
