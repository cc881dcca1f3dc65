#include "devtools/editor/NotiDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Tools {
namespace {

// A type's list stays once made, even when it empties; the newest listener is at the front.
using Table = std::unordered_map<NotiName, std::vector<NotiAction>, NotiName::Hash>;

Table& m_NotiDict() {
    static Table table;
    return table;
}

}  // namespace

void NotiDispatcher::AddListener(NotiName notiName, const NotiAction& action) {
    auto& list = m_NotiDict()[notiName];
    if (std::find(list.begin(), list.end(), action) == list.end()) list.insert(list.begin(), action);
}

void NotiDispatcher::RemoveListener(NotiName notiName, const NotiAction& action) {
    auto found = m_NotiDict().find(notiName);
    if (found == m_NotiDict().end()) return;
    auto& list = found->second;
    if (auto at = std::find(list.begin(), list.end(), action); at != list.end()) list.erase(at);
}

void NotiDispatcher::Dispatch(const Notification& noti) {
    auto found = m_NotiDict().find(noti.notiType);
    if (found == m_NotiDict().end()) return;
    // The walk goes over the list as it was at the start, so a listener that changes the list
    // cannot make it skip or repeat anyone. Map nodes are stable, so `live` stays valid.
    const std::vector<NotiAction> snapshot = found->second;
    const std::vector<NotiAction>& live = found->second;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (std::find(live.begin(), live.end(), *it) == live.end()) continue;
        (*it)(noti);
    }
}

void NotiDispatcher::Dispatch(NotiName notiName, Framework::Value notiData) {
    Dispatch(Notification::Create(notiName, std::move(notiData)));
}

void NotiDispatcher::Dispatch(NotiName notiName, Framework::ValueArray notiData) {
    Dispatch(Notification::Create(notiName, Framework::Value(std::move(notiData))));
}

}  // namespace Tools
