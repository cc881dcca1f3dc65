// The fixed-point library and the core throw the same platform exceptions: a catch written
// against one layer's name catches the other layer's throw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/reflection/Format.h"
#include "core/reflection/NumberText.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FMathErrors.h"

namespace {

// Runs the action and tells whether a catch clause for Caught takes what it throws. No throw and a
// throw of another type both give false, so a case that stops throwing fails its checks.
template <class Caught>
bool CaughtAs(const std::function<void()>& act) {
    try {
        act();
    } catch (const Caught&) {
        return true;
    } catch (...) {
    }
    return false;
}

struct Case {
    std::string what;
    std::function<void()> act;
};

TEST(PlatformExceptions, FormatErrorsOfEitherLayerMeetEveryCatch) {
    const std::vector<Case> cases = {
        {"fixed-point text", [] { FIXEDMATH::FInt().Deserialize("1.5x"); }},
        {"core integer text", [] { Framework::ParseInteger<int32_t>("12a"); }},
        {"core format string", [] { Framework::Format("{1}", {}); }},
    };
    // Each action runs three times, because one throw can be caught by only one clause; the
    // actions capture nothing and can be repeated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(CaughtAs<Framework::FormatException>(c.act));
        EXPECT_TRUE(CaughtAs<FIXEDMATH::FormatException>(c.act));
        EXPECT_TRUE(CaughtAs<std::invalid_argument>(c.act));
    }
}

TEST(PlatformExceptions, OverflowErrorsOfEitherLayerMeetEveryCatch) {
    // These texts are well-formed numbers that are merely too large, such as 40000 against the
    // int16_t maximum of 32767, so they must give a range error and not a format error.
    const std::vector<Case> cases = {
        {"fixed-point text", [] { FIXEDMATH::FInt().Deserialize("99999999999999999999"); }},
        {"core integer text", [] { Framework::ParseInteger<int16_t>("40000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(CaughtAs<Framework::OverflowException>(c.act));
        EXPECT_TRUE(CaughtAs<FIXEDMATH::OverflowException>(c.act));
        EXPECT_TRUE(CaughtAs<std::overflow_error>(c.act));
    }
}

}  // namespace
