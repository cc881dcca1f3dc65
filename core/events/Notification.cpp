/*
 * Implements the notification without data on the shared Make and PoolAgain, giving them only a
 * name to store and nothing further to clear.
 */
#include "core/events/Notification.h"

namespace Framework::Noti {

Framework::RefPtr<Notification<>> Notification<>::Create(std::string_view name, bool useCache) {
    return Make<Notification>(useCache, [name](Notification& n) { n.m_name.assign(name); });
}

std::size_t Notification<>::PooledCount() {
    return Framework::detail::FifoPool<Notification>::Of().Count();
}

void Notification<>::Release() {
    PoolAgain(this, [] {});
}

}  // namespace Framework::Noti
