#pragma once
// Event arguments as the handlers read them: numbers, booleans and number texts alike, the way
// the scripts may pass them.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/reflection/NumberText.h"
#include "core/reflection/Value.h"

namespace Gameplay::detail {

// Floats round half to even; a value outside int32 throws OverflowException, a text that is not a
// number FormatException; null gives 0.
inline int32_t ToInt32(const Framework::Value& v) {
    switch (v.Kind()) {
        case Framework::ValueKind::Null:
            return 0;
        case Framework::ValueKind::Bool:
            return v.AsBool() ? 1 : 0;
        case Framework::ValueKind::String:
            return Framework::ParseInteger<int32_t>(v.AsString());
        case Framework::ValueKind::Float: {
            const double r = std::nearbyint(v.AsDouble());
            if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
                throw Framework::OverflowException("Value was either too large or too small for an Int32.");
            return static_cast<int32_t>(r);
        }
        case Framework::ValueKind::Int: {
            const int64_t i = v.AsInt();
            if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                throw Framework::OverflowException("Value was either too large or too small for an Int32.");
            return static_cast<int32_t>(i);
        }
        default:
            throw Framework::FormatException("the value is not a number");
    }
}

// Numbers are true when not 0; texts must read "True" or "False"; null gives false.
inline bool ToBoolean(const Framework::Value& v) {
    switch (v.Kind()) {
        case Framework::ValueKind::Null:
            return false;
        case Framework::ValueKind::Bool:
            return v.AsBool();
        case Framework::ValueKind::Int:
        case Framework::ValueKind::Float:
            return v.AsDouble() != 0;
        case Framework::ValueKind::String:
            return Framework::ParseBoolean(v.AsString());
        default:
            throw Framework::FormatException("the value is not a boolean");
    }
}

}  // namespace Gameplay::detail
