/*
 * Pins down the texts, conversions and comparisons of Value, the placeholders of Format, the names
 * of types and the identity of delegates. The text and format tests are tables of an input with
 * its expected result, so a new case is a new row, and the streamed text or format names the row
 * that failed. The other tests mostly check what counts as equal: plain values by kind and
 * content, boxed objects by their box, delegates by what they are bound to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/events/Delegate.h"
#include "core/reflection/Format.h"
#include "core/reflection/TypeName.h"
#include "core/reflection/Value.h"
#include "core/statemachine/StateMachine.h"

using Framework::Format;
using Framework::FormatException;
using Framework::Value;
using Framework::ValueArray;
using Framework::ValueKind;

namespace coretest {

struct Point {
    int x = 0;
    std::string ToString() const { return "P" + std::to_string(x); }
};
// Has no ToString, so its text falls back to the full type name.
struct Opaque {};
// Green is 5 rather than 1, so converting by position instead of by value would show.
enum Color { Red, Green = 5 };

TEST(Value, TextFormsAreCultureNeutral) {
    struct Case {
        Value v;
        const char* text;
    };
    // The rows sit on both sides of the switch to an exponent. A double stays plain at 1e14 and
    // changes at 1e15, a float changes at 1e7 already, and small numbers change between 0.0001 and
    // 0.00001. A float is also written as a float: 0.1f gives 0.1, without the digits it would
    // show as a double.
    const Case cases[] = {
        {Value(), ""},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(42), "42"},
        {Value(-7LL), "-7"},
        {Value(0.1f), "0.1"},
        {Value(0.1), "0.1"},
        {Value(123456.789f), "123456.79"},
        {Value(1.0), "1"},
        {Value(-2.5), "-2.5"},
        {Value(1e14), "100000000000000"},
        {Value(1e15), "1E+15"},
        {Value(0.0001), "0.0001"},
        {Value(0.00001), "1E-05"},
        {Value(1.5e-10), "1.5E-10"},
        {Value(1e7f), "1E+07"},
        {Value(1234567.0f), "1234567"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Value(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {Value("abc"), "abc"},
        {Value::FromObject(Point{3}), "P3"},
        {Value::FromObject(Opaque{}), "coretest.Opaque"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.ToString(), c.text) << c.text;
}

TEST(Value, KindsConversionsAndBoxing) {
    EXPECT_EQ(Value(5).Kind(), ValueKind::Int);
    EXPECT_EQ(Value(5).AsDouble(), 5.0);
    // The fraction is dropped, not rounded: 2.75 gives 2.
    EXPECT_EQ(Value(2.75).AsInt(), 2);
    // NaN and text have no whole number and read as 0 instead of throwing.
    EXPECT_EQ(Value(std::nan("")).AsInt(), 0);
    EXPECT_EQ(Value("x").AsInt(), 0);
    EXPECT_EQ(Value(nullptr).Kind(), ValueKind::Null);
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).Kind(), ValueKind::Null);
    EXPECT_TRUE(Value(0.5f).IsSinglePrecision());
    // The kind is part of equality, so an Int 1 differs from a floating 1.0.
    EXPECT_NE(Value(1), Value(1.0));

    Opaque o;
    Value boxed = Framework::ToValue(&o);
    ASSERT_EQ(boxed.Kind(), ValueKind::Object);
    // The box holds the pointer itself, so it must be asked for as Opaque*; another pointer type
    // gives null.
    ASSERT_NE(boxed.GetObject<Opaque*>(), nullptr);
    EXPECT_EQ(*boxed.GetObject<Opaque*>(), &o);
    EXPECT_EQ(boxed.GetObject<Point*>(), nullptr);
    EXPECT_TRUE(Framework::ToValue(static_cast<Opaque*>(nullptr)).IsNull());
    // Copying a Value keeps the same box, so the two stay equal, while boxing the same pointer
    // again makes a second one.
    Value copy = boxed;
    EXPECT_EQ(copy, boxed);
    EXPECT_NE(Framework::ToValue(&o), boxed);  // objects compare by box

    EXPECT_EQ(Framework::ToValue(Green), Value(5));
    Value bytes = Framework::ToValue(Framework::ByteArray{1, 2, 3});
    ASSERT_EQ(bytes.Kind(), ValueKind::Bytes);
    EXPECT_EQ(bytes.GetBytes()->size(), 3u);
    Value arr(ValueArray{1, "a", ValueArray{true}});
    ASSERT_EQ(arr.Kind(), ValueKind::Array);
    // Arrays compare by content, nested arrays included, although these two were built apart.
    EXPECT_EQ(arr, Value(ValueArray{1, "a", ValueArray{true}}));
    EXPECT_NE(arr, Value(ValueArray{1, "a"}));
}

TEST(Format, Placeholders) {
    struct Case {
        const char* format;
        ValueArray args;
        const char* expected;
    };
    // A positive width pads on the left and a negative one on the right: 42 in width 5 gets three
    // spaces. D4 counts digits without the sign, so -42 gives -0042. An unknown letter such as Q,
    // or a number format on text, is ignored.
    const Case cases[] = {
        {"{0}+{1}={2}", {1, 2, 3}, "1+2=3"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{x}} {0}", {true}, "{x} True"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"{0:F2}", {3.14159}, "3.14"},
        {"{0:F1}", {3}, "3.0"},
        {"{0:D4}", {-42}, "-0042"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {-1234.5}, "-1,234.50"},
        {"{0:Q}", {7}, "7"},
        {"{0:F2}", {"text"}, "text"},
        {"no placeholders", {}, "no placeholders"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(Format, MalformedOrMissingArgumentThrows) {
    // "x {0} {2}" is well formed, but two arguments give the indexes 0 and 1 alone.
    const char* bad[] = {"{", "}", "{a}", "{0", "{0,}", "x {0} {2}", "{0:F2", "a}b"};
    ValueArray args{1, 2};
    for (const char* f : bad) EXPECT_THROW(Format(f, args), FormatException) << f;
    // D takes whole numbers, so 1.5 is an error and not rounded.
    EXPECT_THROW(Format("{0:D}", ValueArray{1.5}), FormatException);
}

TEST(TypeName, JoinsNamespacesWithDots) {
    EXPECT_EQ(Framework::FullClassName<Framework::SM::StateMachine>(), "Framework.SM.StateMachine");
    EXPECT_EQ(Framework::SimpleClassName<Framework::SM::StateMachine>(), "StateMachine");
    EXPECT_EQ(Framework::SimpleClassName<int>(), "int");
}

// Two methods of one signature, so a delegate has to tell them apart by more than their type.
struct Target {
    void A(int) {}
    void B(int) {}
};
void FreeA(int) {}
void FreeB(int) {}

TEST(Delegate, IdentityIsTargetAndMethod) {
    using D = Framework::Delegate<void(int)>;
    Target t1, t2;
    EXPECT_EQ(Framework::MakeHandler<&Target::A>(&t1), Framework::MakeHandler<&Target::A>(&t1));
    EXPECT_NE(Framework::MakeHandler<&Target::A>(&t1), Framework::MakeHandler<&Target::A>(&t2));
    EXPECT_NE(Framework::MakeHandler<&Target::A>(&t1), Framework::MakeHandler<&Target::B>(&t1));
    EXPECT_EQ(D::Bind<&FreeA>(), D::Bind<&FreeA>());
    EXPECT_NE(D::Bind<&FreeA>(), D::Bind<&FreeB>());

    int calls = 0;
    auto f = [&calls](int n) { calls += n; };
    // Both come from the same f, yet each gets an identity of its own; a copy keeps the identity
    // it was copied with.
    D anon1(f), anon2(f);
    D copy = anon1;
    EXPECT_EQ(copy, anon1);
    EXPECT_NE(anon1, anon2);
    copy(3);
    EXPECT_EQ(calls, 3);

    // The two addresses form the key. With equal keys the delegates are equal although each wraps
    // its own copy of f, unlike anon1 and anon2.
    static char script, function;
    D keyed1({&script, &function}, f), keyed2({&script, &function}, f);
    EXPECT_EQ(keyed1, keyed2);
    EXPECT_FALSE(D());
    EXPECT_EQ(D(), D());
}

}  // namespace coretest
