/*
 * Fills C++ objects from the records of one loaded file and checks the result member by member.
 * Two schemes are covered: members marked with DataSerializeAttribute take the record's member of
 * the same name, while those marked with DataPoolDStructAttribute take the next entry from the
 * record's primitives or substructs, so their order counts. A type offers its members through a
 * static Reflect() table, which CDataPoolHelper works from, and members without a mark are left
 * alone. The last test reads single text values through DataPoolVariableExtensions, with no target
 * object.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/reflection/DataSerializeAttribute.h"
#include "core/reflection/Format.h"
#include "datapool/CDataPoolHelper.h"
#include "datapool/DataPool.h"
#include "datapool/DataPoolDStructAttribute.h"
#include "datapool/DataPoolVariableExtensions.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FFloat.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt2.h"
#include "testing/datapool/DataFolder.h"

using namespace Framework::Reflection;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace Game {

enum class Kind { None = 0, Small = 1, Big = 2 };
// The parameter has no name because its type alone selects this description. Text can give a value
// by number as well as by name: "2" reads as Big.
const EnumDescription& DescribeEnum(Kind) {
    static const EnumDescription d{{{"None", 0}, {"Small", 1}, {"Big", 2}}, false};
    return d;
}

// Fills itself from the whole record it is handed, so it picks its own member out of it. The
// by-name filler skips a member of such a type, while GetObjectFromDataPoolVarialble ends in
// LoadData().
struct Loader : IDataPoolElement {
    int32_t loaded = 0;
    void LoadData(const DataPoolVariable& v) override { loaded = v["loader"].ToInterger(); }
};

// Covers the kinds of value the by-name filler meets. Several members start away from zero so that
// a write can be told from no write: missing goes from 3 to 0, while untouched stays at 1.
struct Fish {
    int32_t tpId = -5;
    std::string name = "x";
    uint8_t b = 0;
    int16_t s = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    Kind kind = Kind::None;
    CSColor tint{9, 9, 9, 9};
    FIXEDMATH::FInt weight;
    FIXEDMATH::FInt2 pos;
    FIXEDMATH::FFloat speed;
    std::vector<int32_t> list{1};
    Loader loader;
    int32_t untouched = 1;
    int32_t missing = 3;
    int32_t level_ = 0;
    int32_t level() const { return level_; }
    void setLevel(int32_t v) { level_ = v; }

    static const MemberTable& Reflect() {
        const DataSerializeAttribute mark;
        // Built once, on the first call, and returned by reference afterwards. The strings are
        // what is looked up in the record, so they must follow the data and not the C++ names.
        static const auto t = MemberTable::Describe<Fish>()
                                  // A property declared first is still filled after every field.
                                  .Property("level", &Fish::level, &Fish::setLevel, mark)
                                  .Field("tpId", &Fish::tpId, mark)
                                  .Field("name", &Fish::name, mark)
                                  .Field("b", &Fish::b, mark)
                                  .Field("s", &Fish::s, mark)
                                  .Field("u64", &Fish::u64, mark)
                                  .Field("f", &Fish::f, mark)
                                  .Field("d", &Fish::d, mark)
                                  .Field("flag", &Fish::flag, mark)
                                  .Field("kind", &Fish::kind, mark)
                                  .Field("tint", &Fish::tint, mark)
                                  .Field("weight", &Fish::weight, mark)
                                  .Field("pos", &Fish::pos, mark)
                                  .Field("speed", &Fish::speed, mark)
                                  .Field("list", &Fish::list, mark)
                                  .Field("loader", &Fish::loader, mark)
                                  .Field("untouched", &Fish::untouched)
                                  .Field("missing", &Fish::missing, mark)
                                  .Build();
        return t;
    }
};

// The declared element type of Outer::hooks. Those elements are held by pointer because the data
// may name a derived class for one of them.
struct Hook : IDataPoolDStruct {
    int32_t size = 0;
    static const MemberTable& Reflect() {
        static const auto t =
            MemberTable::Describe<Hook>().Field("size", &Hook::size, DataPoolDStructAttribute{}).Build();
        return t;
    }
};

struct BigHook : Hook {
    int32_t weight = 0;
    static const MemberTable& Reflect() {
        // The inherited size is listed again, ahead of weight, and the order fixes which value
        // goes where: 8 to size, then 80 to weight.
        static const auto t = MemberTable::Describe<BigHook>()
                                  .Field("size", &BigHook::size, DataPoolDStructAttribute{})
                                  .Field("weight", &BigHook::weight, DataPoolDStructAttribute{})
                                  .Build();
        return t;
    }
};

struct Inner : IDataPoolDStruct {
    std::string label = "x";
    int32_t n = 0;
    static const MemberTable& Reflect() {
        static const auto t = MemberTable::Describe<Inner>()
                                  .Field("label", &Inner::label, DataPoolDStructAttribute{})
                                  .Field("n", &Inner::n, DataPoolDStructAttribute{})
                                  .Build();
        return t;
    }
};

// Two counters run through the table below, one for primitives and one for substructs, and a
// member that is unmarked, not public or of an unsupported type moves neither. So on takes
// primitives[2] although hooks stands before it, and weight takes primitives[3] although three
// passed-over members lie between. Adding or moving a marked member shifts the later ones of its
// group.
struct Outer : IDataPoolDStruct {
    int32_t a = 0;
    FIXEDMATH::FInt2 p;
    std::vector<std::shared_ptr<Hook>> hooks;
    bool on = true;
    int32_t skipped = 77;
    std::string hidden = "h";
    double notPrimitive = 4.0;
    FIXEDMATH::FInt weight;
    Kind kind = Kind::None;
    CSColor tint;
    float ratio = 0;
    Inner inner;
    std::vector<int32_t> ints{5};

    static const MemberTable& Reflect() {
        const DataPoolDStructAttribute d;
        static const auto t = MemberTable::Describe<Outer>()
                                  .Field("a", &Outer::a, d)
                                  .Field("p", &Outer::p, d)
                                  .Field("hooks", &Outer::hooks, d)
                                  .Field("on", &Outer::on, d)
                                  .Field("skipped", &Outer::skipped)
                                  .Field(NonPublic, "hidden", &Outer::hidden, d)
                                  .Field("notPrimitive", &Outer::notPrimitive, d)
                                  .Field("weight", &Outer::weight, d)
                                  .Field("kind", &Outer::kind, d)
                                  .Field("tint", &Outer::tint, d)
                                  .Field("ratio", &Outer::ratio, d)
                                  .Field("inner", &Outer::inner, d)
                                  .Field("ints", &Outer::ints, d)
                                  .Build();
        return t;
    }
};

}  // namespace Game

namespace {

class RecordFilling : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can query the pool
    // without checking the load again.
    void SetUp() override { ASSERT_TRUE(pool.Load("records.dpc", DataPool::DataPoolLoad::ReadOnly)); }
    void TearDown() override { pool.Release(); }
    DataFolder folder{"records.dpc"};
    DataPool pool;
};

TEST_F(RecordFilling, MarkedMembersByNameAndType) {
    LogCapture log;
    Game::Fish fish;
    CDataPoolHelper::DeserializeObjectFromDataPoolVariable(pool.Query("fish")[0], fish);
    EXPECT_EQ(fish.tpId, 42);
    EXPECT_EQ(fish.name, "Carp");
    EXPECT_EQ(fish.b, 44);  // 300 wraps to 8 bits
    EXPECT_EQ(fish.s, -2);
    // The record holds -1; extending it with zeros would give 4294967295 instead.
    EXPECT_EQ(fish.u64, UINT64_MAX);  // the 32-bit integer sign-extended
    EXPECT_FLOAT_EQ(fish.f, 1.25f);
    EXPECT_DOUBLE_EQ(fish.d, 0.5);
    EXPECT_TRUE(fish.flag);
    EXPECT_EQ(fish.kind, Game::Kind::Big);
    EXPECT_EQ(fish.tint, CSColor(1, 0.5f, 0, 1));
    // The fixed-point values read themselves from the text.
    EXPECT_EQ(fish.weight.i, 1500);
    EXPECT_EQ(fish.pos.x, 3);
    EXPECT_EQ(fish.pos.y, 4);
    EXPECT_EQ(fish.speed.ui, 15);
    EXPECT_EQ(fish.speed.exp, -1);
    EXPECT_EQ(fish.level(), 7);
    EXPECT_EQ(fish.loader.loaded, 0);  // loads itself, so skipped
    EXPECT_EQ(fish.untouched, 1);      // not marked
    EXPECT_EQ(fish.missing, 0);        // absent from the record
    EXPECT_EQ(fish.list, std::vector<int32_t>{1});
    // The vector has no by-name reader, so it keeps its {1} and logs this error. Filling still
    // carries on: level, which is set after the fields, got its 7. Comparing the complete list
    // shows that no other error was logged.
    EXPECT_EQ(log.Texts(LogType::Error), std::vector<std::string>{"Unsupported type."});

    const auto loader = CDataPoolHelper::GetObjectFromDataPoolVarialble<Game::Loader>(pool.Query("fish")[0]);
    EXPECT_EQ(loader.loaded, 5);
}

TEST_F(RecordFilling, ReaderEdges) {
    const DataPoolVariable bad = pool.Query("fish")[1], plain = pool.Query("fish")[2];
    Game::Fish fish;
    // Text that cannot be read is an exception, whereas an absent member gives a default: None,
    // false, black or empty text below.
    EXPECT_THROW(CDataPoolHelper::DeserializeObjectFromDataPoolVariable(bad, fish),
                 Framework::FormatException);
    EXPECT_THROW(CDataPoolHelper::GetAttributeEnum<Game::Kind>(bad, "kind"), std::invalid_argument);
    EXPECT_EQ(CDataPoolHelper::GetAttributeEnum<Game::Kind>(plain, "kind"), Game::Kind::Big);  // "2"
    EXPECT_EQ(CDataPoolHelper::GetAttributeEnum<Game::Kind>(plain, "nope"), Game::Kind::None);
    EXPECT_FALSE(CDataPoolHelper::GetAttributeBool(plain, "flag"));  // empty text
    EXPECT_FALSE(CDataPoolHelper::GetAttributeBool(plain, "nope"));
    EXPECT_EQ(CDataPoolHelper::GetAttributeCSColor(plain, "nope"), CSColor::black);
    EXPECT_EQ(CDataPoolHelper::GetAttributeCSColor(plain, "tint"), CSColor(0, 0, 0, 0));
    EXPECT_EQ(CDataPoolHelper::GetAttributeStr(plain, "nope"), "");
    EXPECT_EQ(CDataPoolHelper::GetAttribute<int32_t>(pool.Query("fish")[0], "level"), 7);

    LogCapture log;
    // Asking for an enum with a type that is not one logs an error and returns that type's default
    // instead of throwing.
    EXPECT_EQ(CDataPoolHelper::GetAttributeEnum(plain, "kind", TypeOf<int32_t>()),
              Framework::Value(0));  // its default
    EXPECT_TRUE(log.Has(LogType::Error, "System.Int32 is not an enum type."));
}

TEST_F(RecordFilling, DStructsTakePrimitivesAndSubstructsInFieldOrder) {
    RegisterType<Game::BigHook>();  // a class named by the data must be known by then
    Game::Outer o;
    CDataPoolHelper::ParseWithDataPoolDStructs(o, pool.Query("dstructs")[0]);
    EXPECT_EQ(o.a, 12);   // primitives[0]
    EXPECT_EQ(o.p.x, 5);  // primitives[1]
    EXPECT_EQ(o.p.y, 6);
    ASSERT_EQ(o.hooks.size(), 2u);  // substructs[0]
    EXPECT_EQ(o.hooks[0]->size, 7);
    // The vector holds pointers to Hook, so the cast is what proves that a BigHook was created
    // from the name in the data.
    auto big = std::dynamic_pointer_cast<Game::BigHook>(o.hooks[1]);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->size, 8);
    EXPECT_EQ(big->weight, 80);
    EXPECT_FALSE(o.on);                             // primitives[2]
    EXPECT_EQ(o.skipped, 77);                       // unmarked, no index
    EXPECT_EQ(o.hidden, "h");                       // not public, no index
    EXPECT_EQ(o.notPrimitive, 4.0);                 // no D-struct primitive, no index
    EXPECT_EQ(o.weight.i, 1500);                    // primitives[3], raw
    EXPECT_EQ(o.kind, Game::Kind::Big);             // primitives[4]
    EXPECT_EQ(o.tint, CSColor(0.5f, 0.25f, 1, 1));  // primitives[5]
    // Stored as a whole number of thousandths: 250 / 1000 = 0.25.
    EXPECT_FLOAT_EQ(o.ratio, 0.25f);                // primitives[6], thousandths
    EXPECT_EQ(o.inner.label, "");                   // substructs[1]: "empty" reads as ""
    EXPECT_EQ(o.inner.n, 33);
    EXPECT_EQ(o.ints, (std::vector<int32_t>{1, 0, -3}));  // substructs[2], refilled

    // An element whose "type" names no class is an error to the caller.
    Game::Outer second;
    EXPECT_THROW(CDataPoolHelper::ParseWithDataPoolDStructs(second, pool.Query("dstructs")[1]),
                 std::runtime_error);
    // No record: nothing happens.
    CDataPoolHelper::ParseWithDataPoolDStructs(&second, Game::Outer::Reflect(), nullptr);

    LogCapture log;
    EXPECT_TRUE(
        CDataPoolHelper::ParseWithDataPoolPrimitive(TypeOf<double>(), pool.Query("texts")[0]).IsNull());
    EXPECT_TRUE(log.Has(LogType::Error, "ParseWithDataPoolParam -> unsupport type : System.Double"));
    // An enum counts as a primitive, which is why kind used up primitives[4] in the test's first
    // half; FFloat does not count.
    EXPECT_TRUE(CDataPoolHelper::IsDStructSupportedPrimitiveType(TypeOf<Game::Kind>()));
    EXPECT_FALSE(CDataPoolHelper::IsDStructSupportedPrimitiveType(TypeOf<FIXEDMATH::FFloat>()));
}

TEST_F(RecordFilling, TextExtensions) {
    using E = DataPoolVariableExtensions;
    const DataPoolVariable t = pool.Query("texts");
    const auto row = [&](int i) { return t[i]["t"]; };
    struct Case {
        int row;
        bool asBool;
        int32_t asInt;
        std::string checkEmpty;
    };
    // FALSE, 0 and f are false; the other rows are true, even yes and 12a, and even rows 0 and 5,
    // whose checked text is empty. The integer reader wants the whole text to be a number in
    // range: surrounding spaces and a sign pass, giving -7 and 5, but 12a, 2.5 and 4294967295 give
    // 0. In the last column, Empty with a capital E stays as it is.
    const Case cases[] = {
        {0, true, 0, ""},      {1, false, 0, "FALSE"}, {2, false, 0, "0"},    {3, false, 0, "f"},
        {4, true, 0, "yes"},   {5, true, 0, ""},       {6, true, 0, "Empty"}, {7, true, 0, "12a"},
        {8, true, -7, " -7 "}, {9, true, 5, "+5"},     {10, true, -1, "-1"},  {11, true, 0, "4294967295"},
        {12, true, 0, "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(E::ToBoolByString(row(c.row)), c.asBool);
        EXPECT_EQ(E::ToIntByString(row(c.row)), c.asInt);
        EXPECT_EQ(E::ToStringCheckEmpty(row(c.row)), c.checkEmpty);
    }
    // Negative text gives 0 in the unsigned readers instead of wrapping round. 4294967295, too
    // large for the signed reader, just fits here.
    EXPECT_EQ(E::ToUIntByString(row(10)), 0u);
    EXPECT_EQ(E::ToUIntByString(row(11)), 4294967295u);
    EXPECT_EQ(E::ToInt64ByString(row(8)), -7);
    EXPECT_EQ(E::ToUInt64ByString(row(10)), 0u);
    EXPECT_FLOAT_EQ(E::ToFloatByString(row(12)), 2.5f);
    EXPECT_EQ(E::ToFFactor(row(13)).nom, 3);
    EXPECT_EQ(E::ToFFactor(row(13)).den, 4);
    // A whole number is a fraction over 1, so 9 reads as 9/1, where the row before gave 3/4.
    EXPECT_EQ(E::ToFFactorByString(row(14)).nom, 9);
    EXPECT_EQ(E::ToFFactorByString(row(14)).den, 1);
    EXPECT_EQ(E::ToFInt(row(14)).i, 9);
    EXPECT_EQ(E::ToFIntByString(row(8)).i, -7);
    EXPECT_EQ(E::ToFFloatByInt(row(8), 2).symbol, -1);
    // A single number fills the first component and leaves the others at 0, alpha too. The 2.5 is
    // not clamped to 1.
    EXPECT_EQ(E::ToCSColor(row(12)), CSColor(2.5f, 0, 0, 0));
}

}  // namespace
