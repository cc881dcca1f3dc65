#pragma once
// Rotations reach the scripts as tables {x, y, z, w} (w defaults to 1).
#include <array>

#include "engine/maths/Quaternion.h"
#include "script/binding/EngineValues.h"

namespace Orvane::Lua {
namespace detail {
inline constexpr char kQuaternion[] = "Quaternion";
inline constexpr std::array<NumberField<OrlaxEngine::Quaternion>, 4> kQuaternionFields{
    {{"x", &OrlaxEngine::Quaternion::x},
     {"y", &OrlaxEngine::Quaternion::y},
     {"z", &OrlaxEngine::Quaternion::z},
     {"w", &OrlaxEngine::Quaternion::w, 1.0f}}};
}  // namespace detail
template <>
struct LuaType<OrlaxEngine::Quaternion>
    : detail::TableType<OrlaxEngine::Quaternion, 4, detail::kQuaternion, detail::kQuaternionFields> {};
}  // namespace Orvane::Lua
