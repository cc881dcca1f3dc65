/*
 * Tolerant gtest comparisons for vectors, by component, and for rotations, by the angle between
 * them in degrees, so that rounding does not fail a test.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"

namespace enginetest {

inline void ExpectNear(OrlaxEngine::Vector3 a, OrlaxEngine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void ExpectSameRotation(OrlaxEngine::Quaternion a, OrlaxEngine::Quaternion b) {
    EXPECT_LT(OrlaxEngine::Quaternion::Angle(a, b), 0.01f);
}

}  // namespace enginetest
