#pragma once
// A share of an object that lives for the process (a singleton), for handing it to scripts
// through the shared-object handle without owning it.
#include <memory>

namespace Orvane::Lua::detail {

template <class T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

}  // namespace Orvane::Lua::detail
