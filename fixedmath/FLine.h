#pragma once
// A point and a direction; a plain record.
#include "fixedmath/FInt2.h"

namespace FIXEDMATH {

struct FLine {
    FInt2 point;
    FInt2 direction;
};

}  // namespace FIXEDMATH
