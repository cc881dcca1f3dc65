#pragma once
// Result of the view-cone query FixedMath::isPointInROI, with the sort order of its results.
#include <cstdint>

namespace FIXEDMATH {

struct FMathAngleQueryInfo {
    bool isInCoreROI = false;
    int64_t DistSqr = 0;   // horizontal squared distance / 1000
    int32_t ObjectID = 0;  // the caller's; the query leaves it alone

    // Core entries first, then the smaller DistSqr. Never 0: equal distances give 1 when both
    // are in the core and -1 when both are outside.
    static constexpr int32_t Compare(const FMathAngleQueryInfo& x, const FMathAngleQueryInfo& y) noexcept {
        if (x.isInCoreROI) {
            if (!y.isInCoreROI) return -1;
            return x.DistSqr < y.DistSqr ? -1 : 1;
        }
        if (y.isInCoreROI) return 1;
        return y.DistSqr < x.DistSqr ? 1 : -1;
    }
};

}  // namespace FIXEDMATH
