#pragma once
// The editor's own notifications, apart from the game's notification centre: listeners register
// per notification type and are called synchronously, oldest first. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "core/events/Delegate.h"
#include "core/reflection/Value.h"

namespace Tools {

// A notification type: a value of an enumeration. Equal numbers of different enumerations are
// different types.
class NotiName {
public:
    template <class E>
    requires std::is_enum_v<E> NotiName(E value)
        : m_type(typeid(E)), m_value(static_cast<std::int64_t>(value)) {}

    std::type_index type() const noexcept { return m_type; }
    std::int64_t value() const noexcept { return m_value; }
    friend bool operator==(const NotiName&, const NotiName&) = default;

    struct Hash {
        std::size_t operator()(const NotiName& n) const noexcept {
            return n.m_type.hash_code() * 31u + std::hash<std::int64_t>()(n.m_value);
        }
    };

private:
    std::type_index m_type;
    std::int64_t m_value;
};

class Notification {
public:
    Notification(NotiName notiType, Framework::Value notiData = {})
        : notiType(notiType), notiData(std::move(notiData)) {}
    static Notification Create(NotiName notiType, Framework::Value notiData) {
        return Notification(notiType, std::move(notiData));
    }

    NotiName notiType;
    Framework::Value notiData;
};

// Equal when bound to the same object and method (see Framework::Delegate).
using NotiAction = Framework::Delegate<void(const Notification&)>;

class NotiDispatcher {
public:
    // A listener already in the type's list is not added again.
    static void AddListener(NotiName notiName, const NotiAction& action);
    static void RemoveListener(NotiName notiName, const NotiAction& action);
    // Listeners may add and remove listeners while they are called: the ones removed meanwhile
    // are not called, the ones added wait for the next notification.
    static void Dispatch(const Notification& noti);
    static void Dispatch(NotiName notiName, Framework::Value notiData);
    static void Dispatch(NotiName notiName, Framework::ValueArray notiData);
};

}  // namespace Tools
