/*
 * Makes the fixed-point number types, the battle helper, the fish entity and the fight recorder
 * usable from Lua. BindBattle registers them class by class on one LuaState: simple members go
 * through typed lambdas, while members whose meaning depends on argument types are raw Lua
 * functions that run inside Raw and pick an overload with Peek. Fixed-point results travel to
 * scripts as boxed copies, so changing a result does not change the object it came from. The
 * recorder reads script fights through ScriptTable, which turns to a process-wide fish reader, set
 * by SetFishModelReader, for fish that are not bound entities.
 */
#include "scriptapi/BattleBindings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "battle/BattleDebugData.h"
#include "battle/CBattleHelper.h"
#include "battle/CFishEntity.h"
#include "core/events/Notification.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaTable.h"
#include "script/binding/StaticFields.h"

using namespace Orvane::Lua;
using FIXEDMATH::FFactor;
using FIXEDMATH::FInt;
using FIXEDMATH::FInt2;
using FIXEDMATH::FInt3;

namespace {

// Copies the value into a heap object of its own that the script can share and keep. A value read
// from a larger object is therefore a snapshot: writing to its fields leaves the source as it was.
template <class T>
std::shared_ptr<T> Box(const T& v) {
    return std::make_shared<T>(v);
}

// Returns 1, the count of Lua results, so a raw function can end with "return PushBox(...)". The
// class the script sees follows from T, which is deduced from the C++ result.
template <class T>
int PushBox(lua_State* L, const T& v) {
    Push(L, Box(v));
    return 1;
}

// The bound T at idx; null for any other value.
template <class T>
T* Peek(lua_State* L, int idx) {
    // A handle whose object is gone counts as no match, just like a plain number or a table, so
    // callers can try one type after another without raising an error.
    const detail::ObjectHandle* h = detail::ToHandle(L, idx);
    if (!h || !h->Alive()) return nullptr;
    return static_cast<T*>(detail::CastTo(*h, detail::ClassOf<T>()));
}

// The strict form of Peek, for operands that have no alternative type. It gives a reference to the
// script's own object and not a copy, which is what lets FInt3Item write through it.
template <class T>
T& Check(lua_State* L, int idx) {
    T* p = Peek<T>(L, idx);
    // ArgError must leave by an exception, as p is dereferenced on the next line.
    if (!p) detail::ArgError(L, idx, detail::DisplayName(detail::ClassOf<T>()));
    return *p;
}

// A Lua number that is whole and fits 32 bits stands for an integer.
std::optional<int32_t> WholeInt32(lua_State* L, int idx) {
    // Tests the exact type because lua_isnumber would also accept a numeric string such as "3".
    if (lua_type(L, idx) != LUA_TNUMBER) return std::nullopt;
    const lua_Number n = lua_tonumber(L, idx);
    // NaN fails the first comparison, as it is unequal to itself, and infinities fail the range
    // tests. The range must be checked before the cast, which is undefined for values outside it:
    // 3 passes, while 2.5 and 2147483648 give nullopt.
    if (n != std::trunc(n) || n < std::numeric_limits<int32_t>::min() ||
        n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(n);
}

int64_t Int64At(lua_State* L, int idx) {
    return Get<int64_t>(L, idx);
}

// Runs a raw function with C++ exceptions turned into script errors.
template <int (*F)(lua_State*)>
int Raw(lua_State* L) {
    // Guard reports a caught exception as a negative count. lua_error is called here, after F has
    // been left, so its jump does not skip the destructors of F's local objects. F is a template
    // argument so that each instance is a plain C function Lua can call.
    const int n = detail::Guard(L, F);
    return n < 0 ? lua_error(L) : n;
}

// Names the types at positions 1 and 2, so it suits binary operators alone. It throws, hence its
// callers must be registered through Raw, and being noreturn it lets them end without a return
// statement.
[[noreturn]] void OperandError(lua_State* L, const char* op) {
    throw LuaArgumentError(std::string("no ") + op + " for " + detail::TypeNameAt(L, 1) + " and " +
                           detail::TypeNameAt(L, 2));
}

// The text form, with a nil empty text kept nil: an empty value gives back emptyStr as it is.
template <class T>
std::optional<std::string> Serialize(const T& v, std::optional<std::string> emptyStr) {
    constexpr std::string_view marker = "\x01";
    const std::string s = v.Serialize(marker);
    if (s == marker) return emptyStr;
    return s;
}

template <class T>
std::string ToText(T& v) {
    return v.ToString();
}

// Equals(any): false for nil, an error for a value of another type.
template <class T>
int EqualsAny(lua_State* L) {
    // Checked before the nil test, so a wrong receiver raises an error even when the argument is
    // nil.
    const T& v = Check<T>(L, 1);
    if (lua_isnoneornil(L, 2)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, v.Equals(Check<T>(L, 2)));
    return 1;
}

// ---- operators shared by the types: both operands of the type

template <class T>
int AddOp(lua_State* L) {
    // Lua calls this when either operand has the metamethod, so a plain number can arrive on
    // either side. Check rejects it: an FInt plus 1 is an argument error, not a silent conversion.
    return PushBox(L, Check<T>(L, 1) + Check<T>(L, 2));
}
template <class T>
int SubOp(lua_State* L) {
    return PushBox(L, Check<T>(L, 1) - Check<T>(L, 2));
}
template <class T>
int UnmOp(lua_State* L) {
    // Lua passes the operand of a unary minus twice; reading the first is enough.
    return PushBox(L, -Check<T>(L, 1));
}
template <class T>
int EqOp(lua_State* L) {
    // Peek and not Check: an operand of another type makes the comparison false instead of raising
    // an error. Two separate boxes are compared by the values they hold, not by identity.
    const T* a = Peek<T>(L, 1);
    const T* b = Peek<T>(L, 2);
    lua_pushboolean(L, a && b && *a == *b);
    return 1;
}

// ---- FInt

// New(number) scales by 1000 (ties to even); New(64-bit integer, such as 1500LL) takes the raw value.
int FIntNew(lua_State* L) {
    detail::Int64Value raw;
    // The 64-bit form is tried first, since reading it as a float would scale it and lose digits
    // beyond 24 bits. New(1.5) and New(1500LL) both end with the raw value 1500.
    if (detail::ToInt64Value(L, 1, raw)) return PushBox(L, FInt(detail::Int64To<int64_t>(L, 1, raw)));
    return PushBox(L, FInt(Get<float>(L, 1)));
}

// The left operand has to be an FInt, so 2 * x fails in Check, and x * 2 ends in OperandError
// because plain numbers have no overload here. With an FFactor on the left, Lua takes that
// operand's own __mul first and this function is not reached.
int FIntMul(lua_State* L) {
    const FInt& a = Check<FInt>(L, 1);
    if (const FInt* b = Peek<FInt>(L, 2)) return PushBox(L, a * *b);
    if (const FFactor* f = Peek<FFactor>(L, 2)) return PushBox(L, a * *f);
    OperandError(L, "multiplication");
}
int FIntDiv(lua_State* L) {
    // As for multiplication, the right operand's class picks the overload, and a plain number is
    // refused.
    const FInt& a = Check<FInt>(L, 1);
    if (const FInt* b = Peek<FInt>(L, 2)) return PushBox(L, a / *b);
    if (const FFactor* f = Peek<FFactor>(L, 2)) return PushBox(L, a / *f);
    OperandError(L, "division");
}

// ---- FFactor: with an FFactor, or an integer on either side

template <class Op>
int FFactorOp(lua_State* L, Op op) {
    const FFactor* a = Peek<FFactor>(L, 1);
    const FFactor* b = Peek<FFactor>(L, 2);
    if (a && b) return PushBox(L, op(*a, *b));
    if (a) return PushBox(L, op(*a, Int64At(L, 2)));
    // Reached when the first operand is not an FFactor. Check then insists on one in second place,
    // so two unsuitable operands raise an error.
    return PushBox(L, op(Int64At(L, 1), Check<FFactor>(L, 2)));
}
int FFactorAdd(lua_State* L) {
    // With the integer on the left the operands are swapped, which leaves a sum unchanged and
    // needs just the FFactor-first operator. if constexpr keeps the other branch from being
    // compiled for that pairing.
    return FFactorOp(L, [](auto x, auto y) {
        if constexpr (std::is_integral_v<decltype(x)>)
            return y + x;
        else
            return x + y;
    });
}
int FFactorSub(lua_State* L) {
    // No swap here, unlike addition: 1 - f and f - 1 differ, so each order needs its own operator.
    return FFactorOp(L, [](auto x, auto y) { return x - y; });
}
// An integer times an FFactor is the integer scaled: an FInt.
int FFactorMul(lua_State* L) {
    // PushBox deduces the class from the result, so the same line gives the script an FInt for
    // integer times FFactor and whatever type the operator returns for the other pairings.
    return FFactorOp(L, [](auto x, auto y) { return x * y; });
}
int FFactorDiv(lua_State* L) {
    return FFactorOp(L, [](auto x, auto y) { return x / y; });
}

// ---- FInt2

int FInt2Mul(lua_State* L) {
    const FInt2& a = Check<FInt2>(L, 1);
    if (const FFactor* f = Peek<FFactor>(L, 2)) return PushBox(L, a * *f);
    // Whole numbers alone are accepted: v * 3 works, while v * 2.5 falls through to the operand
    // error instead of being rounded.
    if (const auto k = WholeInt32(L, 2)) return PushBox(L, a * *k);
    OperandError(L, "multiplication");
}
int FInt2Div(lua_State* L) {
    // Division takes an FFactor and nothing else. A script that wants to divide by 2 passes
    // FFactor.New(2, 1), since a plain 2 is an argument error.
    return PushBox(L, Check<FInt2>(L, 1) / Check<FFactor>(L, 2));
}

int FInt2RotatePoint(lua_State* L) {
    const FInt2& point = Check<FInt2>(L, 1);
    const FInt2& axis = Check<FInt2>(L, 2);
    // The argument's type, not its size, selects the library overload: an FFactor goes to the
    // first form and an integer to the second. A script must not swap one for the other and expect
    // the same angle.
    if (const FFactor* theta = Peek<FFactor>(L, 3))
        return PushBox(L, FInt2::RotatePoint(point, axis, *theta));
    return PushBox(L, FInt2::RotatePoint(point, axis, Get<int32_t>(L, 3)));
}

// ---- FInt3

// New(x, y, z) takes raw values; New(vector) converts an engine vector {x, y, z} from float.
int FInt3New(lua_State* L) {
    // Engine vectors are plain Lua tables, so the table test separates the two forms before any
    // argument is read as an integer.
    if (lua_istable(L, 1)) return PushBox(L, FInt3(Get<OrlaxEngine::Vector3>(L, 1)));
    return PushBox(L, FInt3(Int64At(L, 1), Int64At(L, 2), Int64At(L, 3)));
}

// The tests run from the most specific type to the least. Tables are taken as engine vectors,
// bound types are matched by class, and plain numbers come last, where integer and floating-point
// products are told apart.
int FInt3Mul(lua_State* L) {
    const FInt3& a = Check<FInt3>(L, 1);
    if (lua_istable(L, 2)) return PushBox(L, a * Get<OrlaxEngine::Vector3>(L, 2));
    if (const FInt3* b = Peek<FInt3>(L, 2)) return PushBox(L, a * *b);
    if (const FInt* k = Peek<FInt>(L, 2)) return PushBox(L, a * *k);
    if (const FFactor* f = Peek<FFactor>(L, 2)) return PushBox(L, a * *f);
    // Must stand before the general number case, which would otherwise take every number: v * 3
    // uses the integer overload and v * 0.5 the double one. A whole number beyond 32 bits, such as
    // 3000000000, also goes to the double overload.
    if (const auto k = WholeInt32(L, 2)) return PushBox(L, a * *k);
    if (lua_type(L, 2) == LUA_TNUMBER) return PushBox(L, a * static_cast<double>(lua_tonumber(L, 2)));
    OperandError(L, "multiplication");
}
int FInt3Div(lua_State* L) {
    const FInt3& a = Check<FInt3>(L, 1);
    if (const FFactor* f = Peek<FFactor>(L, 2)) return PushBox(L, a / *f);
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const lua_Number n = lua_tonumber(L, 2);
        // The limit lies below 2^63, about 9.22e18, so the cast stays in range. v / 2 divides by
        // an integer; v / 2.5, v / 1e19 and a NaN or infinite divisor take the double overload.
        if (n == std::trunc(n) && std::abs(n) < 9.0e18) return PushBox(L, a / static_cast<int64_t>(n));
        return PushBox(L, a / static_cast<double>(n));
    }
    OperandError(L, "division");
}

// Item(i) reads a component, Item(i, v) writes it: 0 is x, 1 is y, any other index z.
int FInt3Item(lua_State* L) {
    FInt3& v = Check<FInt3>(L, 1);
    const int32_t index = Get<int32_t>(L, 2);
    // The argument count decides between reading and writing, with the receiver as the first:
    // v:Item(1) has two and reads, v:Item(1, 500) has three and sets y to 500. An explicit nil
    // still counts, so it is treated as a write and not as a read.
    if (lua_gettop(L) >= 3) {
        // Changes the script's own object in place, because Check gave a reference to it.
        v[index] = Int64At(L, 3);
        return 0;
    }
    Push(L, v[index]);
    return 1;
}
int FInt3RotateY(lua_State* L) {
    const FInt3& v = Check<FInt3>(L, 1);
    // An FFactor is passed on as it is; any other argument must convert to a 32-bit integer and
    // uses the integer overload.
    if (const FFactor* radians = Peek<FFactor>(L, 2)) return PushBox(L, v.RotateY(*radians));
    return PushBox(L, v.RotateY(Get<int32_t>(L, 2)));
}
int FInt3Lerp(lua_State* L) {
    const FInt3& a = Check<FInt3>(L, 1);
    const FInt3& b = Check<FInt3>(L, 2);
    // The FFactor form keeps the whole calculation's input exact, where the other form takes the
    // weight as a single-precision float.
    if (const FFactor* f = Peek<FFactor>(L, 3)) return PushBox(L, FInt3::Lerp(a, b, *f));
    return PushBox(L, FInt3::Lerp(a, b, Get<float>(L, 3)));
}

// ---- CBattleHelper: the out parameters come back as extra results

int GetRodForceByPosAngle(lua_State* L) {
    const FInt3& fishPos = Check<FInt3>(L, 1);
    FInt3 dir;
    int32_t value = 0;
    BattleCore::CBattleHelper::GetRodForceByPosAngle(fishPos, Get<int32_t>(L, 2), dir, value);
    PushBox(L, dir);
    Push(L, value);
    return 2;
}
// The four results have the order and types of EncodeCMD's parameters, so a script can pass them
// straight back to it. Changing the order here would break callers that unpack them by position.
int DecodeCMD(lua_State* L) {
    int32_t rod = 0;
    int32_t sign = 0;
    bool hold = false;
    bool ult = false;
    BattleCore::CBattleHelper::DecodeCMD(Get<uint8_t>(L, 1), rod, sign, hold, ult);
    Push(L, rod);
    Push(L, sign);
    Push(L, hold);
    Push(L, ult);
    return 4;
}

// The class-wide values live in the library, one copy for the process: a script reads the
// current value and an assignment changes it for every user, scripts and host alike.
template <class T>
void SharedValue(detail::StaticFields& fields, std::string_view name, T* value) {
    // Reading gives a copy, so setting a field of the value read does not touch the shared one; a
    // script has to assign a whole value to the name. The lambdas keep the raw pointer, so the
    // variable must outlive the state, as the static members passed here do.
    fields.Field(
        name, [value] { return Box(*value); }, [value](const T& v) { *value = v; });
}
template <class T>
void ReadOnlyValue(detail::StaticFields& fields, std::string_view name, const T* value) {
    // Without a setter the name cannot be assigned, and since each read makes a new box, changing
    // that box cannot alter the constant either.
    fields.Field(name, [value] { return Box(*value); });
}

// Adds the members that the four number types share. Equals goes through Raw because it accepts
// nil as well as the type itself, and __tostring makes Lua's own tostring and print show the same
// text as ToString.
template <class T, class B>
B& TextForms(B& b) {
    return b.Method("ToString", &ToText<T>)
        .Method("Serialize", [](T& v, std::optional<std::string> e) { return Serialize(v, std::move(e)); })
        .Method("Deserialize", [](T& v, std::string_view s) { v.Deserialize(s); })
        .Method("GetHashCode", [](T& v) { return v.GetHashCode(); })
        .Method("Equals", &Raw<EqualsAny<T>>)
        .Metamethod("__tostring", [](T& v) { return v.ToString(); });
}

// The inner block ends the builder's life before StaticFields is opened on the same class name;
// the other number types follow the same two steps.
void BindFInt(LuaState& state) {
    {
        // The property i exposes the raw value with no scaling: FInt.New(2).i reads 2000, and
        // writing 2000 to it gives the same number back. Enum results such as type are cast to an
        // integer so that Lua gets a plain number.
        ClassBuilder<FInt> b(state, "FIXEDMATH.FInt");
        b.StaticMethod("New", &Raw<FIntNew>)
            .Property(
                "i", [](FInt& v) { return v.i; }, [](FInt& v, int64_t raw) { v.i = raw; })
            .Property("type", [](FInt& v) { return static_cast<int32_t>(v.type()); })
            .Property("scalar", [](FInt& v) { return v.scalar(); })
            .Property("scalarDouble", [](FInt& v) { return v.scalarDouble(); })
            .Method("CompareTo", [](FInt& v, const FInt& o) { return v.CompareTo(o); })
            .Method("Clamp", [](FInt& v, int32_t min, int32_t max) { return Box(v.Clamp(min, max)); })
            .StaticMethod("Min", [](const FInt& a, const FInt& c) { return Box(FInt::Min(a, c)); })
            .StaticMethod("Max", [](const FInt& a, const FInt& c) { return Box(FInt::Max(a, c)); })
            .Metamethod("__add", &Raw<AddOp<FInt>>)
            .Metamethod("__sub", &Raw<SubOp<FInt>>)
            .Metamethod("__unm", &Raw<UnmOp<FInt>>)
            .Metamethod("__mul", &Raw<FIntMul>)
            .Metamethod("__div", &Raw<FIntDiv>)
            .Metamethod("__eq", &Raw<EqOp<FInt>>);
        TextForms<FInt>(b);
    }
    detail::StaticFields fields(state, "FIXEDMATH.FInt");
    // FInt's two constants cannot be assigned by scripts, unlike those of FFactor and FInt2.
    ReadOnlyValue(fields, "zero", &FInt::zero);
    ReadOnlyValue(fields, "one", &FInt::one);
}

void BindFFactor(LuaState& state) {
    {
        // nom and den are bound as fields, so a script changes them directly in the object it
        // holds. strip also works in place and returns nothing, whereas Inverse hands back a new
        // box.
        ClassBuilder<FFactor> b(state, "FIXEDMATH.FFactor");
        b.StaticMethod("New", [](int64_t nom, int64_t den) { return Box(FFactor(nom, den)); })
            .Field("nom", &FFactor::nom)
            .Field("den", &FFactor::den)
            .Property("type", [](FFactor& v) { return static_cast<int32_t>(v.type()); })
            .Property("roundInt", [](FFactor& v) { return v.roundInt(); })
            .Property("integer", [](FFactor& v) { return v.integer(); })
            .Property("single", [](FFactor& v) { return v.single(); })
            .Property("d", [](FFactor& v) { return v.d(); })
            .Property("IsPositive", [](FFactor& v) { return v.IsPositive(); })
            .Property("IsNegative", [](FFactor& v) { return v.IsNegative(); })
            .Property("IsZero", [](FFactor& v) { return v.IsZero(); })
            .Property("Inverse", [](FFactor& v) { return Box(v.Inverse()); })
            .Method("CompareTo", [](FFactor& v, const FFactor& o) { return v.CompareTo(o); })
            .Method("strip", [](FFactor& v) { v.strip(); })
            .StaticMethod("Parse", [](std::string_view s) { return Box(FFactor::Parse(s)); })
            .Metamethod("__add", &Raw<FFactorAdd>)
            .Metamethod("__sub", &Raw<FFactorSub>)
            .Metamethod("__mul", &Raw<FFactorMul>)
            .Metamethod("__div", &Raw<FFactorDiv>)
            .Metamethod("__unm", &Raw<UnmOp<FFactor>>)
            .Metamethod("__eq", &Raw<EqOp<FFactor>>);
        TextForms<FFactor>(b);
    }
    detail::StaticFields fields(state, "FIXEDMATH.FFactor");
    // These four are registered as assignable, so a script that sets FFactor.pi changes the value
    // used by later calculations in every state of the process.
    SharedValue(fields, "zero", &FFactor::zero);
    SharedValue(fields, "one", &FFactor::one);
    SharedValue(fields, "pi", &FFactor::pi);
    SharedValue(fields, "twoPi", &FFactor::twoPi);
}

void BindFInt2(LuaState& state) {
    {
        // Normalize changes the vector itself and returns nothing, while normalized is boxed as a
        // separate result. RotatePoint, multiplication and division use raw functions because they
        // choose by argument type or reject plain numbers themselves.
        ClassBuilder<FInt2> b(state, "FIXEDMATH.FInt2");
        b.StaticMethod("New", [](int64_t x, int64_t y) { return Box(FInt2(x, y)); })
            .Field("x", &FInt2::x)
            .Field("y", &FInt2::y)
            .Constant("Precision", FInt2::Precision)
            .Constant("FloatPrecision", FInt2::FloatPrecision)
            .Constant("PrecisionFactor", FInt2::PrecisionFactor)
            .Property("vec2", [](FInt2& v) { return v.vec2<OrlaxEngine::Vector2>(); })
            .Property("sqrMagnitude", [](FInt2& v) { return v.sqrMagnitude(); })
            .Property("magnitude", [](FInt2& v) { return v.magnitude(); })
            .Property("normalized", [](FInt2& v) { return Box(v.normalized()); })
            .Method("Normalize", [](FInt2& v) { v.Normalize(); })
            .StaticMethod("Dot", [](const FInt2& a, const FInt2& c) { return FInt2::Dot(a, c); })
            .StaticMethod("Det", [](const FInt2& a, const FInt2& c) { return FInt2::Det(a, c); })
            .StaticMethod("Distance", [](const FInt2& a, const FInt2& c) { return FInt2::Distance(a, c); })
            .StaticMethod("Min", [](const FInt2& a, const FInt2& c) { return Box(FInt2::Min(a, c)); })
            .StaticMethod("Max", [](const FInt2& a, const FInt2& c) { return Box(FInt2::Max(a, c)); })
            .StaticMethod("FromInt3XZ", [](const FInt3& o) { return Box(FInt2::FromInt3XZ(o)); })
            .StaticMethod("ToInt3XZ", [](const FInt2& o) { return Box(FInt2::ToInt3XZ(o)); })
            .StaticMethod("ClampMagnitude",
                          [](const FInt2& v, int32_t m) { return Box(FInt2::ClampMagnitude(v, m)); })
            .StaticMethod("RotatePoint", &Raw<FInt2RotatePoint>)
            .StaticMethod("Parse", [](std::string_view s) { return Box(FInt2::Parse(s)); })
            .Metamethod("__add", &Raw<AddOp<FInt2>>)
            .Metamethod("__sub", &Raw<SubOp<FInt2>>)
            .Metamethod("__unm", &Raw<UnmOp<FInt2>>)
            .Metamethod("__mul", &Raw<FInt2Mul>)
            .Metamethod("__div", &Raw<FInt2Div>)
            .Metamethod("__eq", &Raw<EqOp<FInt2>>);
        TextForms<FInt2>(b);
    }
    detail::StaticFields fields(state, "FIXEDMATH.FInt2");
    SharedValue(fields, "zero", &FInt2::zero);
    SharedValue(fields, "UVinvaild", &FInt2::UVinvaild);
}

void BindFInt3(LuaState& state) {
    {
        // New, Item, RotateY and Lerp are raw functions because one script name covers several C++
        // forms. Methods that give an FInt3, such as DivBy2, return it in a new box, apart from
        // whatever they do to the receiver.
        ClassBuilder<FInt3> b(state, "FIXEDMATH.FInt3");
        b.StaticMethod("New", &Raw<FInt3New>)
            .Field("x", &FInt3::x)
            .Field("y", &FInt3::y)
            .Field("z", &FInt3::z)
            .Constant("Precision", FInt3::Precision)
            .Constant("FloatPrecision", FInt3::FloatPrecision)
            .Constant("PrecisionFactor", FInt3::PrecisionFactor)
            .Property("vec3", [](FInt3& v) { return v.vec3<OrlaxEngine::Vector3>(); })
            .Method("Item", &Raw<FInt3Item>)
            .Method("DivBy2", [](FInt3& v) { return Box(v.DivBy2()); })
            .StaticMethod("Dot", [](const FInt3& l, const FInt3& r) { return FInt3::Dot(l, r); })
            .StaticMethod("DotXZ", [](const FInt3& l, const FInt3& r) { return FInt3::DotXZ(l, r); })
            .StaticMethod("Cross", [](const FInt3& l, const FInt3& r) { return Box(FInt3::Cross(l, r)); })
            .Property("magnitude", [](FInt3& v) { return v.magnitude(); })
            .Property("costMagnitude", [](FInt3& v) { return v.costMagnitude(); })
            .Property("magnitude2D", [](FInt3& v) { return v.magnitude2D(); })
            .Property("sqrMagnitudeLong", [](FInt3& v) { return v.sqrMagnitudeLong(); })
            .Property("unsafeSqrMagnitude", [](FInt3& v) { return v.unsafeSqrMagnitude(); })
            .Property("sqrMagnitudeLong2D", [](FInt3& v) { return v.sqrMagnitudeLong2D(); })
            .Property("sqrMagnitude", [](FInt3& v) { return v.sqrMagnitude(); })
            .Property("worldMagnitude", [](FInt3& v) { return v.worldMagnitude(); })
            .Property("abs", [](FInt3& v) { return Box(v.abs()); })
            .Property("xz", [](FInt3& v) { return Box(v.xz()); })
            .Method("XZSqrMagnitude", [](FInt3& v, const FInt3& r) { return v.XZSqrMagnitude(r); })
            .Method("Normal2D", [](FInt3& v) { return Box(v.Normal2D()); })
            .Method("NormalizeTo", [](FInt3& v, int32_t m) { return Box(v.NormalizeTo(m)); })
            .Method("NormalizeToNoModify", [](FInt3& v, int32_t m) { return Box(v.NormalizeToNoModify(m)); })
            .Method("RotateY", &Raw<FInt3RotateY>)
            .Method("IsEqualXZ", [](FInt3& v, const FInt3& r) { return v.IsEqualXZ(r); })
            .StaticMethod("MoveTowards", [](const FInt3& f, const FInt3& t,
                                            int32_t dt) { return Box(FInt3::MoveTowards(f, t, dt)); })
            .StaticMethod("Angle", [](const FInt3& l, const FInt3& r) { return FInt3::Angle(l, r); })
            .StaticMethod("AngleInt",
                          [](const FInt3& l, const FInt3& r) { return Box(FInt3::AngleInt(l, r)); })
            .StaticMethod("RotationAngleXZ2D",
                          [](const FInt3& a, const FInt3& c) { return FInt3::RotationAngleXZ2D(a, c); })
            .StaticMethod(
                "RotationAngleXZ2DRadians",
                [](const FInt3& a, const FInt3& c) { return Box(FInt3::RotationAngleXZ2DRadians(a, c)); })
            .StaticMethod("Lerp", &Raw<FInt3Lerp>)
            .StaticMethod("Parse", [](std::string_view s) { return Box(FInt3::Parse(s)); })
            .Metamethod("__add", &Raw<AddOp<FInt3>>)
            .Metamethod("__sub", &Raw<SubOp<FInt3>>)
            .Metamethod("__unm", &Raw<UnmOp<FInt3>>)
            .Metamethod("__mul", &Raw<FInt3Mul>)
            .Metamethod("__div", &Raw<FInt3Div>)
            .Metamethod("__eq", &Raw<EqOp<FInt3>>);
        TextForms<FInt3>(b);
    }
    detail::StaticFields fields(state, "FIXEDMATH.FInt3");
    // The pairs must all have the same type for the list to be deduced. std::pair turns the names,
    // literals of different lengths, into const char*, but a constant of another class could not
    // join this list.
    for (const auto& [name, value] : {std::pair{"zero", &FInt3::zero}, std::pair{"one", &FInt3::one},
                                      std::pair{"half", &FInt3::half}, std::pair{"forward", &FInt3::forward},
                                      std::pair{"up", &FInt3::up}, std::pair{"right", &FInt3::right}})
        ReadOnlyValue(fields, name, value);
}

void BindCBattleHelper(LuaState& state) {
    using BattleCore::CBattleHelper;
    // The random functions are static and receive no state or object, so the seeds are not kept
    // per script: seeding from one script affects later draws made by other users of the same
    // generator. SetRandomSeed goes with RandomRange, and SetCRandomSeed with CRandomRange.
    ClassBuilder<CBattleHelper>(state, "BattleCore.CBattleHelper")
        .StaticMethod("New", [] { return std::make_shared<CBattleHelper>(); })
        .StaticMethod("GetDashForceDir", [](int32_t a) { return Box(CBattleHelper::GetDashForceDir(a)); })
        .StaticMethod("GetRodTipPosXY", [](int32_t a) { return Box(CBattleHelper::GetRodTipPosXY(a)); })
        .StaticMethod("GetRodForceByPosAngle", &Raw<GetRodForceByPosAngle>)
        .StaticMethod("SetRandomSeed", [](uint32_t seed) { CBattleHelper::SetRandomSeed(seed); })
        .StaticMethod("RandomRange",
                      [](int32_t min, int32_t max) { return CBattleHelper::RandomRange(min, max); })
        .StaticMethod("SetCRandomSeed", [](uint32_t seed) { CBattleHelper::SetCRandomSeed(seed); })
        .StaticMethod("CRandomRange",
                      [](int32_t min, int32_t max) { return CBattleHelper::CRandomRange(min, max); })
        .StaticMethod("EncodeCMD", [](int32_t rod, int32_t sign, bool hold,
                                      bool ult) { return CBattleHelper::EncodeCMD(rod, sign, hold, ult); })
        .StaticMethod("DecodeCMD", &Raw<DecodeCMD>);
}

// ---- the recorder of script fights

using Tools::BattleDebugger::BattleDebugData;
using Tools::BattleDebugger::FishData;
using Tools::BattleDebugger::IScriptTable;

// A function-local static is built on first use, so setting the reader does not depend on the
// order in which globals are initialised. It starts empty, which is why FishEntity tests it before
// calling, and it is returned by reference so that SetFishModelReader can replace it.
FishModelReader& FishModels() {
    static FishModelReader reader;
    return reader;
}

// Lets the recorder read a Lua table through IScriptTable without handling Lua itself. The shared
// LuaTable keeps the table available for as long as the recorder holds this wrapper, even if the
// script drops its own reference.
class ScriptTable final : public IScriptTable {
public:
    explicit ScriptTable(std::shared_ptr<LuaTable> table) : m_table(std::move(table)) {}

    std::shared_ptr<IScriptTable> Table(std::string_view key) const override {
        std::shared_ptr<LuaTable> t = m_table->GetTable(key);
        // A missing sub-table comes back as a null pointer and not as an empty wrapper, so a
        // caller has to test the result before reading from it.
        return t ? std::make_shared<ScriptTable>(std::move(t)) : nullptr;
    }
    int32_t Int32(std::string_view key) const override {
        const Framework::Value v = m_table->GetValue(key);
        // A missing member is neither Int nor Float, so it raises an error naming the key instead
        // of passing as 0.
        if (v.Kind() != Framework::ValueKind::Int && v.Kind() != Framework::ValueKind::Float)
            throw LuaArgumentError("the member " + std::string(key) + " is not a number");
        return static_cast<int32_t>(v.AsInt());
    }
    std::shared_ptr<BattleCore::CFishEntity> FishEntity(std::string_view key) const override {
        lua_State* L = m_table->GetLuaState();
        std::shared_ptr<BattleCore::CFishEntity> entity;
        // Without a Lua state there is nothing to read from, so the caller gets a null entity.
        if (!L) return entity;
        // Pushing and indexing can raise Lua errors, for instance from an __index metamethod;
        // Protected keeps such an error from jumping over the C++ objects in this function. The
        // result leaves through the captured entity.
        detail::Protected(L, [&](lua_State* s) {
            m_table->Push(s);
            lua_pushlstring(s, key.data(), key.size());
            lua_gettable(s, -2);
            // A bound entity is shared with the script, so the recorder sees the live object. Any
            // other value, nil included, goes to the reader if one is set; with no reader the
            // entity stays null.
            if (Peek<BattleCore::CFishEntity>(s, -1))
                entity = detail::GetShared<BattleCore::CFishEntity>(s, -1);
            else if (FishModels())
                entity = FishModels()(s, -1);
        });
        return entity;
    }
    const std::shared_ptr<LuaTable>& table() const { return m_table; }

private:
    std::shared_ptr<LuaTable> m_table;
};

// Turns a nil argument into a script error here, so the recorder and FishData::Create can rely on
// having a table. Each call makes a new wrapper around the same Lua table.
std::shared_ptr<ScriptTable> TableArg(const std::shared_ptr<LuaTable>& t) {
    if (!t) throw LuaArgumentError("a table expected");
    return std::make_shared<ScriptTable>(t);
}

// Init(luabattle): a script fight's table; Init(battle) is the host's and has no script form.
void RecorderInit(BattleDebugData& recorder, std::shared_ptr<LuaTable> luabattle) {
    recorder.Init(TableArg(luabattle));
}

// RecordFrame(tick [, text]): the sample notification a tool would dispatch.
void RecorderRecordFrame(BattleDebugData& recorder, int64_t tick, std::optional<std::string> text) {
    // A missing text is recorded as an empty one. The notification goes straight to this recorder
    // and is not dispatched; noti owns it for the length of the call, and RecordFrame receives a
    // borrowed pointer.
    const auto noti = Framework::Noti::Notification<int64_t, std::string>::Create(
        "TAKE_BATTLE_DATA_SAMPLE", tick, text.value_or(""), false);
    recorder.RecordFrame(noti.get());
}

void BindFishEntity(LuaState& state) {
    using BattleCore::CFishEntity;
    // Getters that return fixed-point values are wrapped to box a copy. Changing the vector from
    // Logic_GetPos therefore does not move the fish; a script has to go through the entity's own
    // methods.
    ClassBuilder<CFishEntity>(state, "BattleCore.CFishEntity")
        .StaticMethod("New", [] { return std::make_shared<CFishEntity>(); })
        .Method("InitMode", &CFishEntity::InitMode)
        .Method("TickPhysic", &CFishEntity::TickPhysic)
        .Method("Logic_ResetValue", &CFishEntity::Logic_ResetValue)
        .Method("Logic_SetMass", &CFishEntity::Logic_SetMass)
        .Method("Logic_SetDrag", &CFishEntity::Logic_SetDrag)
        .Method("Logic_SetFishForce", &CFishEntity::Logic_SetFishForce)
        .Method("Logic_SetRodForce", &CFishEntity::Logic_SetRodForce)
        .Method("Logic_SetMinMaxXPos", &CFishEntity::Logic_SetMinMaxXPos)
        .Method("Logic_GetPos", [](CFishEntity& e, bool xz) { return Box(e.Logic_GetPos(xz)); })
        .Method("Logic_GetVelocity", [](CFishEntity& e) { return Box(e.Logic_GetVelocity()); })
        .Method("Logic_GetFishForceDir", [](CFishEntity& e) { return Box(e.Logic_GetFishForceDir()); })
        .Method("Logic_GetRodForceDir", [](CFishEntity& e) { return Box(e.Logic_GetRodForceDir()); })
        .Method("Logic_GetFishForceValue", [](CFishEntity& e) { return Box(e.Logic_GetFishForceValue()); })
        .Method("Logic_GetRodForceValue", [](CFishEntity& e) { return Box(e.Logic_GetRodForceValue()); })
        .Method("Logic_GetMaxXByY", &CFishEntity::Logic_GetMaxXByY);
}

void BindRecorder(LuaState& state) {
    ClassBuilder<FishData>(state, "Tools.BattleDebugger.FishData")
        .StaticMethod("Create",
                      [](std::shared_ptr<LuaTable> fish) {
                          // The temporary wrapper lasts until the end of this expression, long
                          // enough for Create to read the table. A nil fish raises an error before
                          // Create is entered.
                          return std::make_shared<FishData>(FishData::Create(*TableArg(fish)));
                      })
        .Field("AI", &FishData::AI)
        .Property("FishForceDir", [](FishData& d) { return Box(d.FishForceDir); })
        .Property("FishForceSize", [](FishData& d) { return Box(d.FishForceSize); });
    using Tools::BattleDebugger::FrameData;
    // fishdata is handed out as a copy, so setting AI on it does not alter the frame it was read
    // from.
    ClassBuilder<FrameData>(state, "Tools.BattleDebugger.FrameData")
        .Field("tick", &FrameData::tick)
        .Property("fishdata", [](FrameData& f) { return std::make_shared<FishData>(f.fishdata); });
    ClassBuilder<BattleDebugData>(state, "Tools.BattleDebugger.BattleDebugData")
        .StaticMethod("New", [] { return std::make_shared<BattleDebugData>(); })
        .Method("Init", &RecorderInit)
        .Method("RecordFrame", &RecorderRecordFrame)
        .Method("GetFrame",
                [](BattleDebugData& r, int32_t offset) {
                    const std::optional<FrameData> f = r.GetFrame(offset);
                    // An offset with no frame gives a null pointer instead of a frame, so scripts
                    // must test the result. A found frame is copied, which keeps it valid after
                    // the recorder is cleared or records more.
                    return f ? std::make_shared<FrameData>(*f) : nullptr;
                })
        .Method("GetBufferLength", &BattleDebugData::GetBufferLength)
        .Method("Clear", &BattleDebugData::Clear)
        .Field("randSeed", &BattleDebugData::randSeed)
        .Field("isLuaBattle", &BattleDebugData::isLuaBattle)
        .Field("finished", &BattleDebugData::finished)
        .Property("_luabattle", [](BattleDebugData& r) -> std::shared_ptr<LuaTable> {
            // The recorder holds its table as an IScriptTable, and the Lua table can be recovered
            // just when that is a ScriptTable. Before a script fight is set, or with another
            // implementation, the cast gives null and so does the property.
            const auto* t = dynamic_cast<const ScriptTable*>(r._luabattle.get());
            return t ? t->table() : nullptr;
        });
}

}  // namespace

// Replaces the reader for every Lua state in the process. It is looked up at each FishEntity call,
// so the change applies from the next fish read, and an empty reader turns the conversion off.
void SetFishModelReader(FishModelReader reader) {
    FishModels() = std::move(reader);
}

// To be run for each LuaState that needs these classes, as registrations belong to the state. The
// assignable constants and the fish reader do not: a second state sees whatever a script in the
// first has assigned to them.
void BindBattle(LuaState& state) {
    // Bound before the classes whose members take or give them.
    BindFInt(state);
    BindFFactor(state);
    BindFInt2(state);
    BindFInt3(state);
    BindCBattleHelper(state);
    BindFishEntity(state);
    BindRecorder(state);
}
