#pragma once
// Events of presentation classes for the scripts. For an event `name`: reading it tells whether
// anyone listens, assigning a function replaces every subscriber (nil clears), add_name(f)
// subscribes and returns an id that remove_name(id) takes. A script error in a subscriber is
// logged and the event goes on.
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/events/Event.h"
#include "engine/runtime/Debug.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaFunction.h"

namespace Framework::Presentation::detail {

// toScript turns the event's argument into what the script function gets.
template <class T, class B, class Arg, class ToScript>
void BindScriptEvent(Orvane::Lua::ClassBuilder<T, B>& b, const std::string& name,
                     OrlaxEngine::Event<Arg> T::*event, ToScript toScript) {
    using Fn = std::shared_ptr<Orvane::Lua::LuaFunction>;
    auto subscriber = [toScript](Fn f) {
        return [f = std::move(f), toScript](Arg arg) {
            try {
                f->Invoke(toScript(arg));
            } catch (const std::exception& e) {
                OrlaxEngine::Debug::LogException(e);
            }
        };
    };
    b.Property(
         name, [event](T& self) { return (self.*event).Count() > 0; },
         [event, subscriber](T& self, Fn f) {
             (self.*event).Clear();
             if (f) (self.*event).Add(subscriber(std::move(f)));
         })
        .Method("add_" + name,
                [event, subscriber](T& self, Fn f) {
                    return f ? (self.*event).Add(subscriber(std::move(f))) : 0;
                })
        .Method("remove_" + name, [event](T& self, int id) { (self.*event).Remove(id); });
}

// Events of several arguments: toScript turns each argument into what the script function gets.
template <class T, class B, class... Args, class ToScript>
requires(sizeof...(Args) !=
         1) void BindScriptEvent(Orvane::Lua::ClassBuilder<T, B>& b, const std::string& name,
                                 OrlaxEngine::Event<Args...> T::*event, ToScript toScript) {
    using Fn = std::shared_ptr<Orvane::Lua::LuaFunction>;
    auto subscriber = [toScript](Fn f) {
        return [f = std::move(f), toScript](Args... args) {
            try {
                f->Invoke(toScript(std::forward<Args>(args))...);
            } catch (const std::exception& e) {
                OrlaxEngine::Debug::LogException(e);
            }
        };
    };
    b.Property(
         name, [event](T& self) { return (self.*event).Count() > 0; },
         [event, subscriber](T& self, Fn f) {
             (self.*event).Clear();
             if (f) (self.*event).Add(subscriber(std::move(f)));
         })
        .Method("add_" + name,
                [event, subscriber](T& self, Fn f) {
                    return f ? (self.*event).Add(subscriber(std::move(f))) : 0;
                })
        .Method("remove_" + name, [event](T& self, int id) { (self.*event).Remove(id); });
}

}  // namespace Framework::Presentation::detail
