#pragma once
// Turns C++ callables into script functions: arguments are converted with LuaType (a bound
// class taken by reference must be present), the result is pushed back, and C++ exceptions
// become script errors with their message.
#include <functional>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/binding/LuaStack.h"

namespace Orvane::Lua::detail {

// Runs body; an exception leaves its message on the stack and gives -1 (the caller raises it).
int Guard(lua_State* L, int (*body)(lua_State*));

template <class F>
struct Sig : Sig<decltype(&std::decay_t<F>::operator())> {};
template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class C, class R, class... A>
struct Sig<R (C::*)(A...)> : Sig<R (*)(A...)> {
    using Class = C;
};
template <class C, class R, class... A>
struct Sig<R (C::*)(A...) const> : Sig<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...)> {};

template <class A>
struct ArgConv {
    using D = std::remove_cvref_t<A>;
    static constexpr bool byValue = requires(lua_State * L) { LuaType<D>::Get(L, 1); };
    using Store = std::conditional_t<byValue, D, D*>;

    static Store Get(lua_State* L, int i) {
        if constexpr (byValue) {
            return LuaType<D>::Get(L, i);
        } else {
            static_assert(std::is_class_v<D>, "no script conversion for this argument type");
            return &GetPresent<D>(L, i);
        }
    }
    static decltype(auto) Pass(Store& s) {
        if constexpr (!byValue)
            return static_cast<D&>(*s);
        else if constexpr (std::is_rvalue_reference_v<A> || !std::is_reference_v<A>)
            return static_cast<D&&>(s);
        else
            return static_cast<D&>(s);
    }
};

template <class R, class Tuple, class F, std::size_t... I>
int CallWithArgs(lua_State* L, int first, F& f, std::index_sequence<I...>) {
    std::tuple<typename ArgConv<std::tuple_element_t<I, Tuple>>::Store...> store{
        ArgConv<std::tuple_element_t<I, Tuple>>::Get(L, first + static_cast<int>(I))...};
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, ArgConv<std::tuple_element_t<I, Tuple>>::Pass(std::get<I>(store))...);
        return 0;
    } else {
        Push(L, std::invoke(f, ArgConv<std::tuple_element_t<I, Tuple>>::Pass(std::get<I>(store))...));
        return 1;
    }
}

// A member function called on a T (a class derived from the function's own class).
template <class T, class F>
struct Member {
    F f;
};

template <class F>
struct CallTraits {
    using S = Sig<F>;
    using Ret = typename S::Ret;
    using Args = typename S::Args;
    static F& Fn(F& f) { return f; }
};
template <class T, class F>
struct CallTraits<Member<T, F>> {
    using S = Sig<F>;
    using Ret = typename S::Ret;
    using Args = decltype(std::tuple_cat(std::declval<std::tuple<T&>>(), std::declval<typename S::Args>()));
    static F& Fn(Member<T, F>& m) { return m.f; }
};

// A method, getter or setter: the object it is called on must be there, also where the callable
// takes it as a pointer or a share, which would read a missing object as null.
template <class F>
struct OnSelf {
    F f;
};
template <class F>
struct CallTraits<OnSelf<F>> : CallTraits<F> {
    static decltype(auto) Fn(OnSelf<F>& s) { return CallTraits<F>::Fn(s.f); }
};

template <class P>
struct Pointee {
    using type = void;
};
template <class U>
struct Pointee<U*> {
    using type = U;
};
template <class U>
struct Pointee<std::shared_ptr<U>> {
    using type = U;
};
template <class U>
struct Pointee<std::weak_ptr<U>> {
    using type = U;
};
template <class U>
struct Pointee<OrlaxEngine::Ref<U>> {
    using type = U;
};

template <class Args>
void CheckSelf(lua_State* L) {
    if constexpr (std::tuple_size_v<Args> != 0) {
        using U =
            std::remove_const_t<typename Pointee<std::remove_cvref_t<std::tuple_element_t<0, Args>>>::type>;
        if constexpr (std::is_class_v<U> && !std::is_same_v<U, LuaFunction> && !std::is_same_v<U, LuaTable> &&
                      !std::is_same_v<U, Framework::IScriptFunction>) {
            GetPresent<U>(L, 1);
        }
    }
}
template <class F>
struct IsOnSelf : std::false_type {};
template <class F>
struct IsOnSelf<OnSelf<F>> : std::true_type {};

template <class F>
int CallBound(lua_State* L) {
    static_assert(!std::is_member_function_pointer_v<F>, "wrap member functions in Member<T, F>");
    F& f = *static_cast<F*>(lua_touserdata(L, lua_upvalueindex(1)));
    using C = CallTraits<F>;
    using Args = typename C::Args;
    if constexpr (IsOnSelf<F>::value) CheckSelf<Args>(L);
    return CallWithArgs<typename C::Ret, Args>(L, 1, C::Fn(f),
                                               std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <class F>
int Trampoline(lua_State* L) {
    const int n = Guard(L, &CallBound<F>);
    return n < 0 ? lua_error(L) : n;
}

template <class F>
int DestroyCallable(lua_State* L) {
    static_cast<F*>(lua_touserdata(L, 1))->~F();
    return 0;
}

// Pushes a script function calling f: a lua_CFunction as it is, any other callable through the
// trampoline.
template <class F>
void PushCallable(lua_State* L, F f) {
    if constexpr (std::is_convertible_v<F, lua_CFunction>) {
        lua_pushcfunction(L, static_cast<lua_CFunction>(f));
    } else {
        static_assert(alignof(F) <= 8, "over-aligned callable");
        void* mem = lua_newuserdata(L, sizeof(F));
        new (mem) F(std::move(f));
        if constexpr (!std::is_trivially_destructible_v<F>) {
            lua_createtable(L, 0, 1);
            lua_pushcfunction(L, &DestroyCallable<F>);
            lua_setfield(L, -2, "__gc");
            lua_setmetatable(L, -2);
        }
        lua_pushcclosure(L, &Trampoline<F>, 1);
    }
}

}  // namespace Orvane::Lua::detail
