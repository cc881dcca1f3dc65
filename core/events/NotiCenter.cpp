/*
 * Delivers a named notification synchronously to the listeners registered under its name. The
 * instance and static entry points differ only in the registry they pass to the shared Add, Remove
 * and DispatchIn. A dispatch by name first makes a notification without data, then takes the same
 * path as a ready-made one.
 */
#include "core/events/NotiCenter.h"

namespace Framework::Noti {

void NotiCenter::Add(Registry& registry, std::string_view notiName, const NotiListener& action) {
    auto it = registry.find(notiName);
    if (it == registry.end())
        it = registry.emplace(std::string(notiName), Framework::detail::DispatchList<NotiListener>()).first;
    if (!it->second.Contains(action)) it->second.PushBack(action);
}

void NotiCenter::Remove(Registry& registry, std::string_view notiName, const NotiListener& action) {
    auto it = registry.find(notiName);
    // An unknown name is ignored, and a list that becomes empty stays in the registry.
    if (it != registry.end()) it->second.RemoveFirst(action);
}

void NotiCenter::DispatchIn(Registry& registry, INotification& noti) {
    auto it = registry.find(noti.name());
    // A rehash leaves unordered_map elements in place, so a listener that registers new names does
    // not move the list being walked.
    if (it != registry.end())
        it->second.WalkOldestFirst([&](const NotiListener& listener) { listener(noti); });
    // Must come last, because Release may clear the name and data the listeners read. It also runs
    // when nobody listens, so that a cached notification still returns to its pool.
    noti.Release();
}

NotiCenter::Registry& NotiCenter::StaticRegistry() {
    // Never destroyed, so listeners may still be removed while statics are torn down.
    static Registry* registry = new Registry;
    return *registry;
}

void NotiCenter::AddListener(std::string_view notiName, const NotiListener& action) {
    Add(m_notiDict, notiName, action);
}
void NotiCenter::RemoveListener(std::string_view notiName, const NotiListener& action) {
    Remove(m_notiDict, notiName, action);
}
void NotiCenter::Dispatch(const NotificationRef& noti) {
    if (noti) DispatchIn(m_notiDict, *noti);
}
void NotiCenter::Dispatch(std::string_view notiName, bool useCache) {
    Dispatch(NotificationRef(Notification<>::Create(notiName, useCache)));
}

void NotiCenter::AddStaticListener(std::string_view notiName, const NotiListener& action) {
    Add(StaticRegistry(), notiName, action);
}
void NotiCenter::RemoveStaticListener(std::string_view notiName, const NotiListener& action) {
    Remove(StaticRegistry(), notiName, action);
}
void NotiCenter::DispatchStatic(const NotificationRef& noti) {
    if (noti) DispatchIn(StaticRegistry(), *noti);
}
void NotiCenter::DispatchStatic(std::string_view notiName, bool useCache) {
    DispatchStatic(NotificationRef(Notification<>::Create(notiName, useCache)));
}

}  // namespace Framework::Noti
