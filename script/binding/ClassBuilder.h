#pragma once
// Binds a C++ class into a state under a script name (dotted names make nested tables):
//
//     ClassBuilder<Zorvid, Object>(state, "OrlaxEngine.Zorvid")
//         .Property("name", &Zorvid::name, [](Zorvid& z, std::string n) { z.SetName(std::move(n)); })
//         .Method("SetActive", &Zorvid::SetActive)
//         .StaticMethod("Find", [](std::string_view n) { return Zorvid::Find(n); });
//
// Instances: obj.field reads a property (nil for an absent object), obj:Method(...) calls a
// method; methods and properties of a bound base class are found too. The class table holds the
// static methods and constants, and reaches the methods as Class.Method(obj, ...). A base class
// must be bound before the classes derived from it.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "script/binding/LuaInvoke.h"
#include "script/binding/LuaState.h"

namespace Orvane::Lua {

namespace detail {
// The tables of one bound class, kept in the registry while the builder lives.
struct ClassTables {
    int methods = LUA_NOREF;
    int getters = LUA_NOREF;
    int setters = LUA_NOREF;
    int statics = LUA_NOREF;
    int meta = LUA_NOREF;  // the instances' metatable
};
ClassTables BeginClass(lua_State* L, ClassInfo& cls, const ClassInfo* base, std::string_view name);
void EndClass(lua_State* L, const ClassTables& tables);
// Stores the callable on top of the stack (popped) as tables.<which>[name].
enum class Slot { Methods, Getters, Setters, Statics, Meta };
void SetSlot(lua_State* L, const ClassTables& tables, Slot slot, std::string_view name);

using BoxPusher = void (*)(lua_State*, const Framework::ObjectBox&);
void RegisterBoxPusher(std::type_index boxed, BoxPusher pusher);

template <class H>
void PushBoxed(lua_State* L, const Framework::ObjectBox& box) {
    Push(L, static_cast<const Framework::ObjectBoxOf<H>&>(box).value);
}
}  // namespace detail

template <class T, class Base = void>
class ClassBuilder {
public:
    ClassBuilder(LuaState& state, std::string_view name) : m_L(state.L()) {
        static_assert(std::is_class_v<T>);
        if (!m_L) throw LuaException("the state is closed");
        detail::ClassInfo& cls = detail::ClassOf<T>();
        const detail::ClassInfo* base = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>);
            base = &detail::ClassOf<Base>();
            cls.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        m_tables = detail::BeginClass(m_L, cls, base, name);
        if constexpr (std::is_base_of_v<OrlaxEngine::Object, T>)
            detail::RegisterBoxPusher(typeid(OrlaxEngine::Ref<T>), &detail::PushBoxed<OrlaxEngine::Ref<T>>);
        detail::RegisterBoxPusher(typeid(std::shared_ptr<T>), &detail::PushBoxed<std::shared_ptr<T>>);
        detail::RegisterBoxPusher(typeid(std::weak_ptr<T>), &detail::PushBoxed<std::weak_ptr<T>>);
    }
    ~ClassBuilder() {
        if (m_L) detail::EndClass(m_L, m_tables);
    }
    ClassBuilder(const ClassBuilder&) = delete;
    ClassBuilder& operator=(const ClassBuilder&) = delete;

    // A member function pointer, or a callable whose first parameter is T& or T*.
    template <class F>
    ClassBuilder& Method(std::string_view name, F f) {
        return Put<true>(detail::Slot::Methods, name, std::move(f));
    }
    template <class F>
    ClassBuilder& StaticMethod(std::string_view name, F f) {
        return Put<false>(detail::Slot::Statics, name, std::move(f));
    }
    // getter: `R (T::*)() const` or a callable taking T&; setter: `void (T::*)(V)` or a
    // callable taking (T&, V). A property without a setter is read-only.
    template <class G>
    ClassBuilder& Property(std::string_view name, G getter) {
        return Put<true>(detail::Slot::Getters, name, std::move(getter));
    }
    template <class G, class S>
    ClassBuilder& Property(std::string_view name, G getter, S setter) {
        Put<true>(detail::Slot::Getters, name, std::move(getter));
        return Put<true>(detail::Slot::Setters, name, std::move(setter));
    }
    // A data member, read and written.
    template <class M>
    ClassBuilder& Field(std::string_view name, M T::*member) {
        return Property(
            name, [member](T& self) -> const M& { return self.*member; },
            [member](T& self, M v) { self.*member = std::move(v); });
    }
    // An operator metamethod of the instances ("__add", "__unm", "__eq", "__tostring", ...),
    // replacing the default one; the table keys __index, __newindex and __gc are the binding's.
    template <class F>
    ClassBuilder& Metamethod(std::string_view name, F f) {
        return Put<false>(detail::Slot::Meta, name, std::move(f));
    }
    template <class V>
    ClassBuilder& Constant(std::string_view name, const V& value) {
        detail::Protected(m_L, [&](lua_State* L) {
            Push(L, value);
            detail::SetSlot(L, m_tables, detail::Slot::Statics, name);
        });
        return *this;
    }

private:
    // onSelf: a member of the instances, whose first argument is the object.
    template <bool onSelf, class F>
    ClassBuilder& Put(detail::Slot slot, std::string_view name, F f) {
        detail::Protected(m_L, [&](lua_State* L) {
            if constexpr (std::is_member_function_pointer_v<F>)
                detail::PushCallable(L, detail::Member<T, F>{f});
            else if constexpr (onSelf && !std::is_convertible_v<F, lua_CFunction>)
                detail::PushCallable(L, detail::OnSelf<F>{std::move(f)});
            else
                detail::PushCallable(L, std::move(f));
            detail::SetSlot(L, m_tables, slot, name);
        });
        return *this;
    }

    lua_State* m_L;
    detail::ClassTables m_tables;
};

}  // namespace Orvane::Lua
