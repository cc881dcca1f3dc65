#pragma once
// A count of the changes that can move a collider or change its layer anywhere: transforms
// going stale and layers set. A scene query that saw the same count before can trust the
// shapes its colliders kept.
#include <atomic>
#include <cstdint>

namespace OrlaxEngine::detail {

// Atomic so that objects still built on other threads (tests, loaders) do not race on it.
inline std::atomic<std::uint64_t> g_placementChanges{0};

inline void NotePlacementChange() {
    g_placementChanges.fetch_add(1, std::memory_order_relaxed);
}

inline std::uint64_t PlacementChanges() {
    return g_placementChanges.load(std::memory_order_relaxed);
}

}  // namespace OrlaxEngine::detail
