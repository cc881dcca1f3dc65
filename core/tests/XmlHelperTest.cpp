/*
 * Runs the XML helpers on small records whose Reflect tables list the members to carry, and checks
 * the attributes written and the values read back. Full holds the supported types next to members
 * that must be passed over, and Basic covers defaults. Bad text and numbers out of range throw,
 * while unsupported types are logged and skipped, so tests either expect an exception or read a
 * LogCapture. The CDataHelper tests swap the text source for a map in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/reflection/CSColor.h"
#include "core/reflection/DataSerializeAttribute.h"
#include "core/reflection/NumberText.h"
#include "core/xml/CDataHelper.h"
#include "core/xml/CXmlHelper.h"
#include "core/xml/CXmlHelperFixedMath.h"
#include "core/xml/IXmlElement.h"
#include "core/xml/XmlElementExtensions.h"
#include "engine/runtime/Debug.h"
#include "fixedmath/FFloat.h"
#include "platform/XmlDocument.h"

using Framework::Reflection::EnumDescription;
using Framework::Reflection::MemberTable;
using Framework::Reflection::TypeInfo;
using Framework::Reflection::TypeOf;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;
using Orvane::Platform::XmlDocument;
using Orvane::Platform::XmlElement;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace xmltest {

enum class Kind { Small = 0, Big = 1 };
// Chosen by the type of its parameter, whose value is not used. The table is static, so the
// returned reference stays valid.
const EnumDescription& DescribeEnum(Kind) {
    static const EnumDescription d{{{"Small", 0}, {"Big", 1}}, false};
    return d;
}
// The next three enums have no names described; they serve to test the number ranges of their
// underlying types.
enum class Small8 : uint8_t { A = 0 };
enum class Signed16 : int16_t { A = 0 };
enum class Wide : uint64_t { A = 0 };
enum class Parts : uint32_t { None = 0, Head = 1, Fin = 2, Tail = 4 };
// Unlike Kind this passes true, and its values are single bits, so they can be combined: 5 is 1 +
// 4 and is written as "Head, Tail".
const EnumDescription& DescribeEnum(Parts) {
    static const EnumDescription d{{{"None", 0}, {"Head", 1}, {"Fin", 2}, {"Tail", 4}}, true};
    return d;
}

// A child record that writes itself; the generic helper must leave it alone.
struct Child : IXmlElement {
    int32_t n = 0;
    // Adding 1000 marks a value that came through LoadData: n="5" gives 1005, while a plain
    // attribute read would give 5.
    void LoadData(XmlElement elem) override { n = CXmlHelper::GetAttributeI32(elem, "n") + 1000; }
    void ExportData(XmlElement elem) override { elem.SetAttribute("n", std::to_string(n)); }
};

struct Basic {
    int32_t count = 0;
    std::string label;
    FIXEDMATH::FInt speed;
    bool on = false;
    static const MemberTable& Reflect() {
        // Built on the first call and kept, so each caller shares one table.
        static const auto t = MemberTable::Describe<Basic>()
                                  .Field("count", &Basic::count, DataSerializeAttribute{})
                                  .Field("label", &Basic::label, DataSerializeAttribute{})
                                  .Field("speed", &Basic::speed, DataSerializeAttribute{})
                                  .Field("on", &Basic::on, DataSerializeAttribute{})
                                  .Build();
        return t;
    }
};

// One member for each supported form, and some that must stay untouched: notMarked has no
// attribute, hidden is registered as non-public, child and childRef write themselves, and list is
// not in the table. The defaults 7 and 8 differ from 0, so a stray read into those two would show.
struct Full {
    uint8_t b = 0;
    int16_t i16 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    Kind kind = Kind::Small;
    Parts parts = Parts::None;
    CSColor color = CSColor::white;
    FIXEDMATH::FInt2 pos;
    FIXEDMATH::FFactor ratio;
    FIXEDMATH::FFloat soft;
    int32_t notMarked = 7;
    int32_t hidden = 8;
    Child child;
    std::shared_ptr<Child> childRef = std::make_shared<Child>();
    std::vector<int> list;
    int32_t weight = 0;

    static const MemberTable& Reflect() {
        // Weight is registered first but expected last in the output, which shows that fields go
        // before properties whatever the order here.
        static const auto t =
            MemberTable::Describe<Full>()
                .Property(
                    "Weight", [](const Full& x) { return x.weight; },
                    [](Full& x, int32_t v) { x.weight = v; }, DataSerializeAttribute{})
                .Field("b", &Full::b, DataSerializeAttribute{})
                .Field("i16", &Full::i16, DataSerializeAttribute{})
                .Field("u64", &Full::u64, DataSerializeAttribute{})
                .Field("f", &Full::f, DataSerializeAttribute{})
                .Field("d", &Full::d, DataSerializeAttribute{})
                .Field("kind", &Full::kind, DataSerializeAttribute{})
                .Field("parts", &Full::parts, DataSerializeAttribute{})
                .Field("color", &Full::color, DataSerializeAttribute{})
                .Field("pos", &Full::pos, DataSerializeAttribute{})
                .Field("ratio", &Full::ratio, DataSerializeAttribute{})
                .Field("soft", &Full::soft, DataSerializeAttribute{})
                .Field("notMarked", &Full::notMarked)
                .Field(Framework::Reflection::NonPublic, "hidden", &Full::hidden, DataSerializeAttribute{})
                .Field("child", &Full::child, DataSerializeAttribute{})
                .Field("childRef", &Full::childRef, DataSerializeAttribute{})
                .Build();
        return t;
    }
};

// Offers one vector both as a field and as a property without a setter. Its type has no text form,
// so reading has to report it and leave the starting {1} in place.
struct WithList {
    std::vector<int> list{1};
    static const MemberTable& Reflect() {
        static const auto t =
            MemberTable::Describe<WithList>()
                .Field("list", &WithList::list, DataSerializeAttribute{})
                .Property(
                    "List", [](const WithList& x) { return x.list; }, nullptr, DataSerializeAttribute{})
                .Build();
        return t;
    }
};

class XmlHelperTest : public ::testing::Test {
protected:
    XmlHelperTest() {
        OrlaxEngine::Debug::SetEcho(false);
        root = doc.CreateRoot("record");
    }
    // Loads the text into the fixture's own document, so tests go on with the returned element and
    // not with root. A parse failure is recorded by EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    XmlElement Parse(const std::string& text) {
        EXPECT_TRUE(doc.Parse(text));
        return doc.Root();
    }
    XmlDocument doc;
    XmlElement root;
};

TEST_F(XmlHelperTest, WritesOnlyMembersWithAText) {
    Basic r;
    r.count = 5;
    CXmlHelper::SerializeObjectDataToXml(root, r);
    // The empty label and the zero speed give no attribute, while a false bool is still written.
    EXPECT_THAT(root.Attributes(), ElementsAre(Pair("count", "5"), Pair("on", "False")));

    // An empty text leaves an attribute already there alone.
    root.SetAttribute("label", "old");
    CXmlHelper::SerializeObjectDataToXml(root, r);
    EXPECT_EQ(root.Attribute("label"), "old");
}

TEST_F(XmlHelperTest, EmptyElementReadsDefaults) {
    // Each member starts with a value other than its default, so the checks show that a missing
    // attribute resets the member instead of leaving it.
    Basic r{9, "x", FIXEDMATH::FInt(3), true};
    CXmlHelper::DeserializeObjectFromXml(root, r);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.label, "");
    EXPECT_EQ(r.speed.i, 0);
    EXPECT_FALSE(r.on);
}

TEST_F(XmlHelperTest, TextForms) {
    Full r;
    // 255, -32768 and UINT64_MAX are limits of their types and must survive the way out and back.
    r.b = 255;
    r.i16 = -32768;
    r.u64 = UINT64_MAX;
    r.f = 0.1f;
    // A double is written with 15 digits, so 1/3 does not come back exactly; d is checked as text
    // and not after reading.
    r.d = 1.0 / 3.0;
    r.kind = Kind::Big;
    // 5 has no enumerator of its own; it is Head and Tail together.
    r.parts = static_cast<Parts>(5);
    r.color = CSColor(0.5f, 1, 0, 1);
    r.pos = {1500, -2};
    r.ratio = {1, 3};
    r.soft = FIXEDMATH::FFloat(15, -1);
    // Set so that a child written by mistake would add an attribute to the exact list below.
    r.child.n = 3;
    r.weight = 12;
    CXmlHelper::SerializeObjectDataToXml(root, r);
    // Fields first, then properties; IXmlElement members, unmarked and non-public ones are skipped.
    EXPECT_THAT(root.Attributes(),
                ElementsAre(Pair("b", "255"), Pair("i16", "-32768"), Pair("u64", "18446744073709551615"),
                            Pair("f", "0.1"), Pair("d", "0.333333333333333"), Pair("kind", "Big"),
                            Pair("parts", "Head, Tail"), Pair("color", "0.5|1|0|1"), Pair("pos", "1500|-2"),
                            Pair("ratio", "1:3"), Pair("soft", "15^-1"), Pair("Weight", "12")));

    Full back;
    // A call to LoadData would add 1000, so finding 4 afterwards proves that the referenced child
    // was left alone.
    back.childRef->n = 4;
    CXmlHelper::DeserializeObjectFromXml(root, back);
    EXPECT_EQ(back.b, 255);
    EXPECT_EQ(back.i16, -32768);
    EXPECT_EQ(back.u64, UINT64_MAX);
    EXPECT_EQ(back.f, 0.1f);
    EXPECT_EQ(back.kind, Kind::Big);
    EXPECT_EQ(back.parts, static_cast<Parts>(5));
    EXPECT_EQ(back.color, r.color);
    EXPECT_EQ(back.pos, r.pos);
    EXPECT_EQ(back.ratio.nom, 1);
    EXPECT_EQ(back.ratio.den, 3);
    EXPECT_EQ(back.soft.ui, 15);
    EXPECT_EQ(back.soft.exp, -1);
    EXPECT_EQ(back.weight, 12);
    EXPECT_EQ(back.child.n, 0);
    EXPECT_EQ(back.childRef->n, 4);
    // Being marked is not enough: the non-public member keeps its default.
    EXPECT_EQ(back.hidden, 8);
}

TEST_F(XmlHelperTest, ReadsThroughTypedReadersAndCustomSerializers) {
    // The texts vary what the writer produces: a number for an enum, names in another order with
    // spaces, an exponent. "-25^2" splits into sign -1, digits 25 and exponent 2, and " Fin ,
    // Head" gives 2 + 1 = 3.
    XmlElement e =
        Parse(R"(<r speed="1500" soft="-25^2" pos="" kind="1" parts=" Fin , Head" color="" f=" 2.5E1 "/>)");
    Basic basic;
    CXmlHelper::DeserializeObjectFromXml(e, basic);
    EXPECT_EQ(basic.speed.i, 1500);  // the raw value, not scaled

    Full r;
    // Starts away from zero, so the check shows that an empty attribute resets pos.
    r.pos = {4, 4};
    CXmlHelper::DeserializeObjectFromXml(e, r);
    EXPECT_EQ(r.soft.ui, 25);
    EXPECT_EQ(r.soft.symbol, -1);
    EXPECT_EQ(r.soft.exp, 2);
    EXPECT_EQ(r.pos, FIXEDMATH::FInt2(0, 0));
    EXPECT_EQ(r.kind, Kind::Big);
    EXPECT_EQ(r.parts, static_cast<Parts>(3));
    EXPECT_EQ(r.color, CSColor(0, 0, 0, 0));  // present but empty
    EXPECT_EQ(r.f, 25.0f);
    // The element has no ratio; the denominator then reads as 1, not 0.
    EXPECT_EQ(r.ratio.den, 1);

    // A missing colour is black with alpha 1, whereas the present but empty one above has alpha 0.
    EXPECT_EQ(CXmlHelper::GetAttributeCSColor(e, "missing"), CSColor(0, 0, 0, 1));
    EXPECT_EQ(CXmlHelper::GetAttributeFFactor(e, "missing").den, 1);
    EXPECT_EQ(CXmlHelper::GetAttributeFInt(e, "speed").i, 1500);
    EXPECT_EQ(CXmlHelper::GetAttribute<Kind>(e, "kind"), Kind::Big);
    EXPECT_EQ(CXmlHelper::GetAttributeEnum<Kind>(e, "missing"), Kind::Small);
}

TEST_F(XmlHelperTest, ConversionErrorsReachTheCallerAfterEarlierMembers) {
    // The flag tells whether the read must fail. The member b comes before i16, kind and pos in
    // the table of Full, so it is read before each of them.
    const std::pair<std::string, bool> cases[] = {
        {R"(<r b="255" i16="40000"/>)", true},  // out of range
        {R"(<r b="1" i16="12a"/>)", true},      // not a number
        {R"(<r b="1" kind="Huge"/>)", true},    // no such name
        {R"(<r b="1" kind="big"/>)", true},     // names are case-sensitive
        {R"(<r b="1" pos="5"/>)", true},        // a missing part
        {R"(<r b="1" i16=" +12 "/>)", false},
    };
    for (const auto& [text, fails] : cases) {
        SCOPED_TRACE(text);
        Full r;
        XmlElement e = Parse(text);
        if (fails)
            EXPECT_ANY_THROW(CXmlHelper::DeserializeObjectFromXml(e, r));
        else
            EXPECT_NO_THROW(CXmlHelper::DeserializeObjectFromXml(e, r));
        // Nothing is rolled back: a caller that catches the error holds a record that is partly
        // read.
        EXPECT_NE(r.b, 0);  // stored before the failing member
    }
    // The exception tells the two errors apart: a proper number that does not fit overflows, while
    // a text that is no value of the type is a format error.
    EXPECT_THROW(CXmlHelper::GetAttributeI16(Parse(R"(<r v="40000"/>)"), "v"), Framework::OverflowException);
    EXPECT_THROW(CXmlHelper::GetAttributeBool(Parse(R"(<r v="yes"/>)"), "v"), Framework::FormatException);
    // Case and surrounding spaces do not matter for a bool, unlike enum names, where case counts.
    EXPECT_TRUE(CXmlHelper::GetAttributeBool(Parse(R"(<r v=" tRUE "/>)"), "v"));
}

// A number is taken only within the enum's underlying type: outside it the value would wrap
// into another member (300 into a byte enum reads as 44).
TEST_F(XmlHelperTest, EnumNumbersOutsideTheUnderlyingTypeOverflow) {
    // Reads through the type description instead of a template argument, so the result is a Value
    // with a 64-bit signed number for each of the enums.
    const auto read = [&](const TypeInfo& type, const char* text) {
        return CXmlHelper::GetAttributeEnum(Parse(std::string("<r v=\"") + text + "\"/>"), "v", type);
    };
    EXPECT_EQ(read(TypeOf<Small8>(), "255"), Framework::Value(std::int64_t{255}));
    EXPECT_EQ(read(TypeOf<Signed16>(), "-32768"), Framework::Value(std::int64_t{-32768}));
    EXPECT_EQ(read(TypeOf<Parts>(), "4294967295"), Framework::Value(std::int64_t{4294967295}));
    // The largest unsigned 64-bit number is in range, but the signed result shows the same bits as
    // -1.
    EXPECT_EQ(read(TypeOf<Wide>(), "18446744073709551615"), Framework::Value(std::int64_t{-1}));
    EXPECT_EQ(read(TypeOf<Parts>(), "Head, Tail"), Framework::Value(std::int64_t{5}));
    // 256, 32768 and 2147483648 are one past the top of uint8_t, int16_t and int. The text "-1" is
    // refused for Wide even though its largest number reads as -1 above, because the check is made
    // on the number and not on the bits. The last row does not fit 64 bits at all.
    const std::pair<const TypeInfo*, const char*> overflowing[] = {
        {&TypeOf<Small8>(), "256"},     {&TypeOf<Small8>(), "-1"},
        {&TypeOf<Signed16>(), "32768"}, {&TypeOf<Kind>(), "2147483648"},
        {&TypeOf<Parts>(), "-1"},       {&TypeOf<Kind>(), "18446744073709551615"},
        {&TypeOf<Wide>(), "-1"},        {&TypeOf<Wide>(), "99999999999999999999"},
    };
    for (const auto& [type, text] : overflowing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(read(*type, text), Framework::OverflowException);
    }
    Full r;
    // 4294967297 is 2 to the power 32 plus 1; cut to 32 bits it would be 1 and pass for Big, so
    // kind has to stay Small.
    EXPECT_THROW(CXmlHelper::DeserializeObjectFromXml(Parse(R"(<r kind="4294967297"/>)"), r),
                 Framework::OverflowException);
    EXPECT_EQ(r.kind, Kind::Small);
}

TEST_F(XmlHelperTest, UnsupportedTypesAreLoggedAndSkipped) {
    WithList r;
    LogCapture log;
    CXmlHelper::DeserializeObjectFromXml(Parse(R"(<r list="1"/>)"), r);
    // The list of messages is compared whole, so an extra or a missing line fails as well.
    EXPECT_EQ(log.Texts(LogType::Error),
              (std::vector<std::string>{"Unsupported type: List`1", "Unsupported type."}));
    EXPECT_EQ(r.list, std::vector<int>{1});

    log.Clear();
    XmlElement e = Parse("<r x=\"1\"/>");
    // Read by type, an unsupported attribute gives an empty value, as there is no member whose old
    // content could stay.
    EXPECT_EQ(CXmlHelper::GetAttribute<std::vector<int>>(e, "x"), std::vector<int>{});
    EXPECT_EQ(CXmlHelper::GetAttributeEnum<int>(e, "x"), 0);
    EXPECT_EQ(log.Texts(LogType::Error),
              (std::vector<std::string>{"Unsupported type : List`1", "System.Int32 is not an enum type."}));
}

TEST(CSColorTest, ParseAndText) {
    // Parts are split at "|" and start from 0, so a missing, empty or unreadable part such as x
    // stays 0. A fifth part is ignored, and the word "empty" reads like no text.
    const std::pair<std::string, CSColor> cases[] = {
        {"0.5| 1 |x", {0.5f, 1, 0, 0}}, {"empty", {0, 0, 0, 0}},          {"", {0, 0, 0, 0}},
        {"1|0|0", {1, 0, 0, 0}},        {"||0.25|1|9", {0, 0, 0.25f, 1}}, {"2", {2, 0, 0, 0}},
    };
    for (const auto& [text, color] : cases) EXPECT_EQ(CSColor::Parse(text), color) << text;

    CSColor c(0.1f, 0.2f, 0.3f, 0.4f);
    // Works on the existing colour where Parse starts from zeros: "9" changes the first component,
    // and "empty" changes nothing.
    c.Deserialize("9");
    EXPECT_EQ(c, CSColor(9, 0.2f, 0.3f, 0.4f));  // components without a part keep their values
    c.Deserialize("empty");
    EXPECT_EQ(c, CSColor(9, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(CSColor::white.ToString(), "1|1|1|1");
    // A float keeps seven digits here, so 123456789 becomes 1.234568E+08; the argument does not
    // show in the text.
    EXPECT_EQ(CSColor(-1.5f, 1e-7f, 123456789.0f, 0).Serialize("unused"), "-1.5|1E-07|1.234568E+08|0");
    // Bytes are scaled by 255: 51 / 255 is 0.2.
    EXPECT_EQ(CSColor::GetBy32(255, 0, 51, 255), CSColor(1, 0, 0.2f, 1));
    EXPECT_NE(CSColor::black, CSColor::white);
}

TEST(XmlElementExtensionsTest, LenientReaders) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(R"(<r e="empty" t="TRUE" n=" 42 " bad="4x" f="1.5"/>)"));
    XmlElement e = doc.Root();
    // The word "empty" stands for no text and reads like a missing attribute.
    EXPECT_EQ(XmlElementExtensions::GetAttributeCheckEmpty(e, "e"), "");
    EXPECT_EQ(XmlElementExtensions::GetAttributeCheckEmpty(e, "missing"), "");
    EXPECT_EQ(XmlElementExtensions::GetAttributeCheckEmpty(e, "bad"), "4x");
    EXPECT_TRUE(XmlElementExtensions::GetAttributeToBool(e, "t"));
    EXPECT_FALSE(XmlElementExtensions::GetAttributeToBool(e, "bad"));
    EXPECT_EQ(XmlElementExtensions::GetAttributeToInteger(e, "n"), 42);
    // Unreadable text gives 0 here, where the CXmlHelper readers throw.
    EXPECT_EQ(XmlElementExtensions::GetAttributeToInteger(e, "bad"), 0);
    EXPECT_EQ(XmlElementExtensions::GetAttributeToFloat(e, "f"), 1.5f);
    EXPECT_EQ(XmlElementExtensions::GetAttributeToFloat(e, "bad"), 0.0f);
}

class CDataHelperTest : public ::testing::Test {
protected:
    CDataHelperTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // The first callback supplies the text of a path, or nothing for an unknown one; the
        // second records which paths were released. Both capture this.
        CDataHelper::SetTextSource({[this](std::string_view path) -> std::optional<std::string> {
                                        auto it = files.find(std::string(path));
                                        if (it == files.end()) return std::nullopt;
                                        return it->second;
                                    },
                                    [this](std::string_view path) { unloaded.emplace_back(path); }});
    }
    // Replaces the callbacks while files and unloaded still exist, since members are destroyed
    // after this body. Left in place, they would point into a dead fixture.
    ~CDataHelperTest() override { CDataHelper::SetTextSource({}); }
    // Two fish match id 0, one without the attribute and one with it, and a comment node comes
    // before them.
    std::map<std::string, std::string> files{
        {"fish.xml", R"(<all><!-- c --><fish name="a"/><fish id="0" name="b"/><fish id="7" n="5"/></all>)"},
        {"bad.xml", "<all><fish></all>"}};
    std::vector<std::string> unloaded;
};

TEST_F(CDataHelperTest, FindsElementsById) {
    // Of the two matches the first in document order is taken.
    auto first = CDataHelper::GetXmlElementByID("fish.xml", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.element.Attribute("name"), "a");  // no "id" reads as 0
    EXPECT_EQ(unloaded, std::vector<std::string>{"fish.xml"});

    Child child;
    CDataHelper::GetXmlElementByID("fish.xml", 7, &child);
    // The record is filled through LoadData, hence 5 + 1000.
    EXPECT_EQ(child.n, 1005);

    LogCapture log;
    child.n = 1;
    // An unknown id is logged and not thrown, and the record passed in keeps its content.
    CDataHelper::GetXmlElementByID("fish.xml", 8, &child);
    EXPECT_EQ(child.n, 1);
    EXPECT_TRUE(log.Has(LogType::Error, "Failed to find xml element by id: 8"));
    EXPECT_EQ(CDataHelper::GetXmlRoot("fish.xml").element.Name(), "all");
}

TEST_F(CDataHelperTest, MissingOrMalformedTextFails) {
    // A path without text and a text with mismatched tags end in the same exception, so a caller
    // needs one handler.
    EXPECT_THROW(CDataHelper::GetXmlDocument("none.xml"), XmlException);
    EXPECT_THROW(CDataHelper::GetXmlDocument("bad.xml"), XmlException);
}

}  // namespace xmltest
