#pragma once
// A callable with an identity. Handlers and listeners are removed by building a new delegate for
// the same target and method, so equality compares the identity, never the callable:
//   MakeHandler<&Panel::OnEvent>(this) == MakeHandler<&Panel::OnEvent>(this)
// Free functions compare by function; other callables either carry an explicit key (a script
// host uses its function reference as the target) or get one unique to them and their copies.
#include <memory>
#include <type_traits>
#include <utility>

namespace Framework {

struct DelegateKey {
    const void* target = nullptr;
    const void* method = nullptr;
    friend bool operator==(const DelegateKey&, const DelegateKey&) = default;
};

namespace detail {
// One distinct address per method or function; mutable so the linker never merges two of them.
template <auto Method>
struct MethodTag {
    static inline char id = 0;
};
struct AnonymousTag {
    static inline char id = 0;
};
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;  // the absent delegate

    // Any callable under an explicit identity.
    template <class F>
    requires std::is_invocable_r_v < R, std::decay_t<F>
    &, A... > Delegate(DelegateKey key, F&& f) : m_key(key) {
        auto state = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        m_invoke = &InvokeCallable<std::decay_t<F>>;
        m_state = std::move(state);
    }

    // Any callable; equal only to itself and its copies (keep it to remove it later).
    template <class F>
    requires(std::is_invocable_r_v<R, std::decay_t<F>&, A...> &&
             !std::is_same_v<std::decay_t<F>, Delegate>) explicit Delegate(F&& f) {
        auto state = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        m_key = {state.get(), &detail::AnonymousTag::id};
        m_invoke = &InvokeCallable<std::decay_t<F>>;
        m_state = std::move(state);
    }

    // A member function on an object; no allocation.
    template <auto Method, class T>
    static Delegate Bind(T* target) {
        Delegate d;
        d.m_key = {static_cast<const void*>(target), &detail::MethodTag<Method>::id};
        d.m_invoke = &InvokeMember<Method, T>;
        return d;
    }

    // A free (or static member) function; no allocation.
    template <auto Function>
    static Delegate Bind() {
        Delegate d;
        d.m_key = {nullptr, &detail::MethodTag<Function>::id};
        d.m_invoke = &InvokeFunction<Function>;
        return d;
    }

    explicit operator bool() const noexcept { return m_invoke != nullptr; }
    const DelegateKey& Key() const noexcept { return m_key; }

    R operator()(A... args) const { return m_invoke(*this, std::forward<A>(args)...); }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept { return a.m_key == b.m_key; }

private:
    template <class F>
    static R InvokeCallable(const Delegate& d, A... args) {
        return (*static_cast<F*>(d.m_state.get()))(std::forward<A>(args)...);
    }
    template <auto Method, class T>
    static R InvokeMember(const Delegate& d, A... args) {
        T* target = static_cast<T*>(const_cast<void*>(d.m_key.target));
        return (target->*Method)(std::forward<A>(args)...);
    }
    template <auto Function>
    static R InvokeFunction(const Delegate&, A... args) {
        return Function(std::forward<A>(args)...);
    }

    DelegateKey m_key;
    R (*m_invoke)(const Delegate&, A...) = nullptr;
    std::shared_ptr<void> m_state;
};

namespace detail {
template <class M>
struct MemberSignature;
template <class T, class R, class... A>
struct MemberSignature<R (T::*)(A...)> {
    using type = R(A...);
};
template <class T, class R, class... A>
struct MemberSignature<R (T::*)(A...) const> {
    using type = R(A...);
};
template <class T, class R, class... A>
struct MemberSignature<R (T::*)(A...) noexcept> {
    using type = R(A...);
};
template <class T, class R, class... A>
struct MemberSignature<R (T::*)(A...) const noexcept> {
    using type = R(A...);
};
}  // namespace detail

// MakeHandler<&T::Method>(obj): the delegate of that member function on obj, its signature
// taken from the member function.
template <auto Method, class T>
auto MakeHandler(T* target) {
    using Sig = typename detail::MemberSignature<decltype(Method)>::type;
    return Delegate<Sig>::template Bind<Method>(target);
}

}  // namespace Framework
