#pragma once
// Synchronous named notifications. Each centre has its own registry; the *Static operations work
// on the one process-wide registry. Listeners of a name are called oldest first; the dispatched
// notification is released (pooled) after its last listener returns.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/detail/DispatchList.h"
#include "core/events/Delegate.h"
#include "core/events/Notification.h"
#include "core/util/StringHash.h"

namespace Framework::Noti {

// Equal when bound to the same object and method (see Delegate).
using NotiListener = Framework::Delegate<void(INotification&)>;

class NotiCenter {
public:
    NotiCenter() = default;
    NotiCenter(const NotiCenter&) = delete;
    NotiCenter& operator=(const NotiCenter&) = delete;

    // A listener equal to one already registered under the name is not added again.
    void AddListener(std::string_view notiName, const NotiListener& action);
    void RemoveListener(std::string_view notiName, const NotiListener& action);
    void Dispatch(const NotificationRef& noti);
    void Dispatch(std::string_view notiName, bool useCache);
    // Dispatch<int, Vector2>(name, id, pos, true): makes the notification of those data types.
    template <class... T>
    requires(sizeof...(T) >= 1 && sizeof...(T) <= 7) void Dispatch(std::string_view notiName,
                                                                   const T&... data, bool useCache) {
        Dispatch(NotificationRef(Notification<T...>::Create(notiName, data..., useCache)));
    }

    static void AddStaticListener(std::string_view notiName, const NotiListener& action);
    static void RemoveStaticListener(std::string_view notiName, const NotiListener& action);
    static void DispatchStatic(const NotificationRef& noti);
    static void DispatchStatic(std::string_view notiName, bool useCache);
    template <class... T>
    requires(sizeof...(T) >= 1 && sizeof...(T) <= 7) static void DispatchStatic(std::string_view notiName,
                                                                                const T&... data,
                                                                                bool useCache) {
        DispatchStatic(NotificationRef(Notification<T...>::Create(notiName, data..., useCache)));
    }

private:
    // Lists are kept once made, even when empty, so a dispatch's list outlives any change.
    using Registry = std::unordered_map<std::string, Framework::detail::DispatchList<NotiListener>,
                                        Framework::detail::StringHash, std::equal_to<>>;
    static void Add(Registry& registry, std::string_view notiName, const NotiListener& action);
    static void Remove(Registry& registry, std::string_view notiName, const NotiListener& action);
    static void DispatchIn(Registry& registry, INotification& noti);
    static Registry& StaticRegistry();

    Registry m_notiDict;
};

}  // namespace Framework::Noti
