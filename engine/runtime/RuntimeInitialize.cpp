/*
 * Keeps one process-wide list of numbered callbacks and runs them in registration order; the list
 * is not emptied afterwards, so a later run calls them again.
 */
#include "engine/runtime/RuntimeInitialize.h"

#include <utility>
#include <vector>

#include "engine/detail/Guarded.h"

namespace OrlaxEngine {
namespace {
struct Hooks {
    int nextId = 1;
    std::vector<std::pair<int, std::function<void()>>> list;
};
Hooks& H() {
    static Hooks hooks;
    return hooks;
}
}  // namespace

int RuntimeInitialize::BeforeSceneLoad(std::function<void()> hook) {
    int id = H().nextId++;
    H().list.emplace_back(id, std::move(hook));
    return id;
}

void RuntimeInitialize::Remove(int id) {
    std::erase_if(H().list, [id](const auto& h) { return h.first == id; });
}

void RuntimeInitialize::RunBeforeSceneLoad() {
    // Because of the copy, a hook added during the run waits for the next run, and one removed
    // during it is still called.
    auto snapshot = H().list;  // a hook may register or remove hooks
    for (auto& h : snapshot) detail::Guarded([&] { h.second(); });
}

}  // namespace OrlaxEngine
