#include <gtest/gtest.h>

#include <cstdint>

#include "fixedmath/FFloat.h"
#include "fixedmath/FMathGeometry.h"
#include "fixedmath/FRandom.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

// Folds the results of a long mixed run of the library's operations, the floating-point
// borders included, into one value. The constant was taken from a GCC build and must be the
// same at every optimisation level and with every compiler: a fused multiply-add, excess
// precision or a changed rounding shows up here first. (Angle is left out: it calls the
// platform's acos.)

TEST(DeterminismTest, MixedRunGivesTheRecordedDigest) {
    FRandom rng;
    rng.Seed(40);
    Digest d;
    const auto draw = [&rng](int32_t lo, int32_t hi) { return rng.Range(lo, hi); };
    for (int step = 0; step < 4000; ++step) {
        const float f = static_cast<float>(draw(-2000000, 2000000)) / 997.0f;
        d.Add(FInt(f).i);
        // braces: the draws must happen left to right (argument order is unspecified)
        const FInt3 v{draw(-50000, 50000), draw(-50000, 50000), draw(-50000, 50000)};
        const FInt3 w{draw(-50000, 50000), draw(-50000, 50000), draw(-50000, 50000)};
        d.Add(v * f);
        d.Add(v / (f == 0.0f ? 1.0f : f));
        d.Add(v * static_cast<double>(f));
        d.Add(FInt3::Lerp(v, w, f / 4000.0f));
        d.Add(v.safeSqrMagnitude());
        d.Add(v.worldMagnitude());
        d.Add(v.sqrMagnitude());
        d.Add(v.NormalizeToNoModify(1000));
        d.Add(FInt3::Cross(v, w));
        d.Add(v.RotateY(draw(-360, 360)));
        d.Add(FInt3::AngleInt(v, w));
        d.Add(static_cast<int64_t>(
            FInt3::RotationAngleXZ2D(v.NormalizeToNoModify(1000), w.NormalizeToNoModify(1000))));
        d.Add(FixedMath::atan2(static_cast<int32_t>(v.x), static_cast<int32_t>(v.z)));
        d.Add(FixedMath::Transform(v, w.NormalizeToNoModify(1000), FInt3(1, 2, 3)));
        d.Add(static_cast<int64_t>(FixedMath::Sqrt(v.sqrMagnitudeLong() * 1000)));
        const FFactor r(v.x, w.x == 0 ? 1 : w.x);
        d.Add((FInt(v.y) * r).i);
        d.Add(r.single());
        d.Add(FixedMath::sin(r.nom, r.den));
        const FFloat ff = FFloat(v.x) / FFloat(w.y == 0 ? 7 : w.y) + FFloat(FInt(v.z));
        d.Add(static_cast<FInt>(ff).i);
        d.Add(ff.raw());
    }
    EXPECT_EQ(d.value(), 0x56A2DD758E2C61B9u) << std::hex << d.value();
}

}  // namespace
