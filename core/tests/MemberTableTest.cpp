/*
 * Checks run-time reflection over plain structs: describing members, reading and writing them
 * through Value, and comparing values with the help of those descriptions. Structs describe
 * themselves in a static Reflect function; TypeOf leads from a C++ type to its TypeInfo and on to
 * that table, while FindType starts from a name. TypeInfo also converts whole lists, creates
 * objects and finds the run-time type behind a reference. ObjectExtensiton builds on this to
 * compare objects field by field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/extensions/ObjectExtensiton.h"
#include "core/reflection/DataSerializeAttribute.h"
#include "core/reflection/ICustomSerializer.h"
#include "core/reflection/MemberTable.h"
#include "fixedmath/FInt.h"

using Framework::Value;
using Framework::ValueArray;
using namespace Framework::Reflection;

namespace membertest {

struct Point {
    float x = 0;
    float y = 0;
    static const MemberTable& Reflect() {
        // Built on the first call and shared from then on, so the table's address can serve as its
        // identity.
        static const auto t =
            MemberTable::Describe<Point>().Field("x", &Point::x).Field("y", &Point::y).Build();
        return t;
    }
};

struct Shape {
    // Makes Shape polymorphic, which the dynamic_cast in the tests needs and which lets a Circle
    // be destroyed through a Shape pointer.
    virtual ~Shape() = default;
    std::string name;
    static const MemberTable& Reflect() {
        static const auto t = MemberTable::Describe<Shape>().Field("name", &Shape::name).Build();
        return t;
    }
};
struct Circle : Shape {
    float radius = 0;
    static const MemberTable& Reflect() {
        // The inherited name is listed again next to radius, so this table by itself covers the
        // fields of a Circle.
        static const auto t = MemberTable::Describe<Circle>()
                                  .Field("name", &Circle::name)
                                  .Field("radius", &Circle::radius)
                                  .Build();
        return t;
    }
};

// Carries one member for each kind of mark the tests tell apart. The level field is left out of
// the table and can be reached there only through the Level property.
struct Node {
    std::string label;
    std::vector<Point> points;
    std::shared_ptr<Shape> shape;
    int shown = 0;
    int notStored = 0;
    int hiddenInInspector = 0;
    int privateStored = 0;
    int privateNotShown = 0;
    int level = 0;

    int Level() const { return level; }
    void SetLevel(int v) { level = v; }

    static const MemberTable& Reflect() {
        // Level is described first although the finished table places it after the fields; the
        // first test checks that reordering.
        static const auto t =
            MemberTable::Describe<Node>()
                .Property("Level", &Node::Level, &Node::SetLevel)
                .Field("label", &Node::label, DataSerializeAttribute{})
                .Field("points", &Node::points)
                .Field("shape", &Node::shape)
                .Field("shown", &Node::shown)
                .Field("notStored", &Node::notStored, NonSerializedAttribute{})
                .Field("hiddenInInspector", &Node::hiddenInInspector, HideInInspectorAttribute{})
                .Field(NonPublic, "privateStored", &Node::privateStored, SerializeFieldAttribute{})
                .Field(NonPublic, "privateNotShown", &Node::privateNotShown)
                .Build();
        return t;
    }
};

struct Tag : ICustomSerializer {
    std::string text;
    // An empty text is written as the placeholder chosen by the caller.
    std::string Serialize(std::string_view emptyStr) const override {
        return text.empty() ? std::string(emptyStr) : text;
    }
    // The added mark shows in the result that the text went through this method: a is stored as
    // a!.
    void Deserialize(std::string_view str) override { text = std::string(str) + "!"; }
};

TEST(MemberTableTest, DescribesMembersInOrderWithMarks) {
    const MemberTable& t = Node::Reflect();
    // Eight fields and one property.
    ASSERT_EQ(t.Members().size(), 9u);
    EXPECT_EQ(t.Fields().size(), 8u);
    EXPECT_EQ(t.Fields()[0].Name(), "label");  // fields first, then properties
    EXPECT_EQ(t.Properties()[0].Name(), "Level");
    EXPECT_TRUE(t.Properties()[0].IsProperty());
    // The index counts across the whole table: the fields take 0 to 7, so the property comes at 8.
    EXPECT_EQ(t.Properties()[0].Index(), 8u);
    EXPECT_TRUE(t.Find("label")->HasMark<DataSerializeAttribute>());
    EXPECT_FALSE(t.Find("shown")->HasMark<DataSerializeAttribute>());
    EXPECT_FALSE(t.Find("privateStored")->IsPublic());
    EXPECT_EQ(t.Find("missing"), nullptr);
    EXPECT_EQ(&t.Type(), &TypeOf<Node>());
    // Compared by address: the type and Reflect must lead to the same table, not to equal copies.
    EXPECT_EQ(TypeOf<Node>().Members(), &t);
    EXPECT_EQ(TypeOf<Node>().FullName(), "membertest.Node");

    EXPECT_EQ(TypeOf<int32_t>().Name(), "Int32");
    EXPECT_EQ(TypeOf<uint8_t>().Name(), "Byte");
    EXPECT_EQ(TypeOf<float>().Name(), "Single");
    EXPECT_EQ(TypeOf<std::string>().FullName(), "System.String");
    EXPECT_EQ(TypeOf<FIXEDMATH::FInt>().Name(), "FInt");
    EXPECT_TRUE(TypeOf<FIXEDMATH::FInt>().IsCustomSerializer());
    // A shared pointer is described by what it points to, here as a custom serializer and below
    // under the name Shape.
    EXPECT_TRUE(TypeOf<std::shared_ptr<Tag>>().IsCustomSerializer());
    EXPECT_EQ(TypeOf<std::shared_ptr<Shape>>().Name(), "Shape");
    EXPECT_EQ(TypeOf<std::vector<Point>>().ElementType(), &TypeOf<Point>());
    EXPECT_EQ(FindType("membertest.Node"), &TypeOf<Node>());
}

TEST(MemberTableTest, GetsAndSetsThroughValues) {
    const MemberTable& t = Node::Reflect();
    Node n;
    // Goes through SetLevel, and the read further down through Level().
    t.Find("Level")->SetValue(&n, Value(5));
    EXPECT_EQ(n.level, 5);
    EXPECT_EQ(t.Find("Level")->GetValue(&n).AsInt(), 5);

    t.Find("points")->SetValue(&n,
                               Value(ValueArray{Value::FromObject(Point{}), Value::FromObject(Point{1, 2})}));
    ASSERT_EQ(n.points.size(), 2u);
    EXPECT_EQ(n.points[1].y, 2.0f);
    // A text cannot become a Point. Setting through a member throws in this case, whereas
    // TypeInfo::Set in the list tests returns false.
    EXPECT_THROW(t.Find("points")->SetValue(&n, Value(ValueArray{Value("text")})), std::invalid_argument);
    EXPECT_EQ(n.points.size(), 2u);  // unchanged by a failed set

    // The static type is Shape on purpose: the set must keep the Circle behind it.
    const Value shape = Value::FromObject(std::shared_ptr<Shape>(std::make_shared<Circle>()));
    t.Find("shape")->SetValue(&n, shape);
    EXPECT_NE(dynamic_cast<Circle*>(n.shape.get()), nullptr);
    // A null Value clears the reference, and an empty reference reads back as null.
    t.Find("shape")->SetValue(&n, Value());
    EXPECT_EQ(n.shape, nullptr);
    EXPECT_TRUE(t.Find("shape")->GetValue(&n).IsNull());

    // A custom serializer changes a copy of a value type, a referenced object in place.
    const TypeInfo& fint = TypeOf<FIXEDMATH::FInt>();
    const Value read = fint.Deserialize(fint.Zero(), "1500");
    // The text is taken as the raw inner number, without scaling.
    EXPECT_EQ(read.GetObject<FIXEDMATH::FInt>()->i, 1500);
    // A zero value is written as the placeholder.
    EXPECT_EQ(fint.Serialize(fint.Zero(), "-"), "-");
    auto tag = std::make_shared<Tag>();
    const Value ref = Value::FromObject(tag);
    // The returned value can be dropped because tag refers to the same object that was changed.
    TypeOf<std::shared_ptr<Tag>>().Deserialize(ref, "a");
    EXPECT_EQ(tag->text, "a!");
    // An int has no custom serializer, so asking for one is an error and not a fallback to plain
    // text.
    EXPECT_THROW(TypeOf<int>().Serialize(Value(1), ""), std::logic_error);

    // New() makes a shared object whose members can be filled through its table.
    const Value made = TypeOf<Circle>().New();
    // Resolve follows the reference and gives the run-time type together with the address of the
    // object itself, which is what the members of that type expect.
    const auto [type, object] = TypeOf<std::shared_ptr<Circle>>().Resolve(made);
    ASSERT_EQ(type, &TypeOf<Circle>());
    // Resolve hands out a read-only address while SetValue needs a writable one. The write lands
    // in the shared object, so it is visible through made.
    type->Members()->Find("radius")->SetValue(const_cast<void*>(object), Value(2.5f));
    EXPECT_EQ((*made.GetObject<std::shared_ptr<Circle>>())->radius, 2.5f);
}

TEST(ObjectExtensitonTest, PrimitivesTextsAndSequences) {
    using O = ObjectExtensiton;
    EXPECT_TRUE(O::IsSameAs(Value(""), Value()));
    // The comparison is not symmetric: an empty text or list on the left matches null on the
    // right, but null on the left does not match an empty text.
    EXPECT_FALSE(O::IsSameAs(Value(), Value("")));
    EXPECT_TRUE(O::IsSameAs(Value(ValueArray{}), Value()));
    EXPECT_FALSE(O::IsSameAs(Value("a"), Value()));
    EXPECT_TRUE(O::IsSameAs(Value(), Value()));
    EXPECT_FALSE(O::IsSameAs(Value(ValueArray{1, 2}), Value(ValueArray{1, 2, 3})));
    EXPECT_FALSE(O::IsSameAs(Value(ValueArray{1, 2, 3}), Value(ValueArray{1, 2})));
    EXPECT_TRUE(O::IsSameAs(Value(ValueArray{1, "x"}), Value(ValueArray{1, "x"})));
    // Unlike with ==, NaN counts as the same as NaN here.
    EXPECT_TRUE(O::IsSameAs(Value(std::nanf("")), Value(std::nanf(""))));
    EXPECT_FALSE(O::IsSameAs(Value(1.0f), Value(1.0)));  // different run-time types
    EXPECT_FALSE(O::IsSameAs(Value(1), Value(1.0f)));
    EXPECT_TRUE(O::IsSameAs(std::vector<int>{1, 2}, std::vector<int>{1, 2}));
}

// Lists of flags and numbers travel unboxed; every comparison and conversion must read them as
// the element-wise Array the same list would otherwise be.
enum class Mood : std::uint8_t { calm, busy };

template <class E>
Value ListOf(std::vector<E> list) {
    // The list is a local that ends with this call, so the Value returned must stand on its own.
    return TypeOf<std::vector<E>>().Get(&list);
}

TEST(ObjectExtensitonTest, PlainListsCompareAsTheirBoxedElements) {
    using O = ObjectExtensiton;
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Value a, b;
        // The expected results of IsSameAs and of ==. They part in one row: NaN matches itself for
        // IsSameAs but not for ==. Whole numbers compare across widths and with enums, but not
        // with floating-point numbers or flags.
        bool same, equal;
    } cases[] = {
        {"equal ints", ListOf<int>({1, 2, 3}), ListOf<int>({1, 2, 3}), true, true},
        {"last int differs", ListOf<int>({1, 2, 3}), ListOf<int>({1, 2, 4}), false, false},
        {"longer", ListOf<int>({1, 2}), ListOf<int>({1, 2, 3}), false, false},
        {"empty lists of other elements", ListOf<int>({}), ListOf<float>({}), true, true},
        {"int widths", ListOf<int>({-1}), ListOf<long long>({-1}), true, true},
        {"enum and int", ListOf<Mood>({Mood::busy}), ListOf<int>({1}), true, true},
        {"int and float", ListOf<int>({1}), ListOf<float>({1}), false, false},
        {"single and double", ListOf<float>({1}), ListOf<double>({1}), false, false},
        {"bool and int", ListOf<bool>({true}), ListOf<int>({1}), false, false},
        {"NaN and signed zero", ListOf<float>({nan, -0.0f}), ListOf<float>({nan, 0.0f}), true, false},
        {"flags", ListOf<bool>({true, false}), ListOf<bool>({true, false}), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.a.GetPacked(), nullptr);
        // Rebuilding a Value from the element array gives the same list in boxed form, as the next
        // check confirms.
        const Value boxedA(*c.a.GetArray()), boxedB(*c.b.GetArray());
        EXPECT_EQ(boxedA.GetPacked(), nullptr);
        // Covers packed and boxed lists in the four pairings, and the body swaps the sides, so an
        // answer that depends on the form or the order of the operands shows up.
        for (const auto& [x, y] :
             {std::pair{&c.a, &c.b}, {&c.a, &boxedB}, {&boxedA, &c.b}, {&boxedA, &boxedB}}) {
            EXPECT_EQ(O::IsSameAs(*x, *y), c.same);
            EXPECT_EQ(O::IsSameAs(*y, *x), c.same);
            EXPECT_EQ(*x == *y, c.equal);
            EXPECT_EQ(*y == *x, c.equal);
        }
    }
    const Value list = ListOf<int>({4, 5});
    EXPECT_EQ(list.Kind(), Framework::ValueKind::Array);
    // The packed form must not show in the text: it prints as an array of objects.
    EXPECT_EQ(list.ToString(), "Object[2]");
    EXPECT_EQ((*list.GetArray())[1], Value(5));
    // An empty packed list follows the same rule for null as an empty boxed one.
    EXPECT_TRUE(O::IsSameAs(ListOf<int>({}), Value()));
    EXPECT_FALSE(O::IsSameAs(ListOf<int>({1}), Value()));
}

TEST(MemberTableTest, PlainListsSetAsTheirElementsDo) {
    std::vector<float> floats;
    ASSERT_TRUE(TypeOf<std::vector<float>>().Set(&floats, ListOf<int>({1, -2})));
    EXPECT_EQ(floats, (std::vector<float>{1, -2}));
    std::vector<int> ints{9};
    // The old content, 9, is replaced and not added to.
    ASSERT_TRUE(TypeOf<std::vector<int>>().Set(&ints, ListOf<double>({2.7, -3.2})));
    EXPECT_EQ(ints, (std::vector<int>{2, -3}));  // cut towards zero, as a single number is
    ASSERT_TRUE(TypeOf<std::vector<int>>().Set(&ints, ListOf<float>({})));
    EXPECT_TRUE(ints.empty());
    std::vector<bool> flags{true};
    // Numbers are not accepted as flags, not even 0. The failed call leaves the target as it was.
    EXPECT_FALSE(TypeOf<std::vector<bool>>().Set(&flags, ListOf<int>({0})));
    EXPECT_EQ(flags, std::vector<bool>{true});
    ASSERT_TRUE(TypeOf<std::vector<bool>>().Set(&flags, ListOf<bool>({false, true})));
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));
    std::vector<std::uint64_t> big;
    // The largest unsigned 64-bit value fits neither a signed 64-bit integer nor a double exactly,
    // so a conversion through either would change it.
    ASSERT_TRUE(TypeOf<std::vector<std::uint64_t>>().Set(&big, ListOf<std::uint64_t>({UINT64_MAX, 0})));
    EXPECT_EQ(big, (std::vector<std::uint64_t>{UINT64_MAX, 0}));
    std::vector<Mood> moods;
    ASSERT_TRUE(TypeOf<std::vector<Mood>>().Set(&moods, ListOf<Mood>({Mood::busy, Mood::calm})));
    EXPECT_EQ(moods, (std::vector<Mood>{Mood::busy, Mood::calm}));
    std::vector<double> reals;
    // A boxed list may mix number types; each element is converted by itself.
    ASSERT_TRUE(TypeOf<std::vector<double>>().Set(&reals, Value(ValueArray{Value(1), Value(0.5)})));
    EXPECT_EQ(reals, (std::vector<double>{1, 0.5}));
}

TEST(ObjectExtensitonTest, ObjectsCompareByTheirInspectorFields) {
    RegisterType<Circle>();  // a reference compares by its run-time type only once that type is known
    Node a, b;
    // Both nodes start with equal but separate lists, so a match has to come from the contents.
    a.points = b.points = {{1, 2}};
    a.notStored = 1;  // not shown or stored: ignored
    a.hiddenInInspector = 2;
    a.privateNotShown = 3;
    a.level = 4;  // properties are not fields
    EXPECT_TRUE(ObjectExtensiton::IsSameAs(a, b));
    // This field is not public either, but its SerializeFieldAttribute makes it count, unlike
    // privateNotShown above.
    a.privateStored = 1;
    EXPECT_FALSE(ObjectExtensiton::IsSameAs(a, b));
    a.privateStored = 0;
    // The comparison goes into list elements and looks at their fields too.
    a.points[0].y = 3;
    EXPECT_FALSE(ObjectExtensiton::IsSameAs(a, b));
    a.points[0].y = 2;

    // References: by the referenced objects' fields, of their run-time types.
    auto c1 = std::make_shared<Circle>();
    auto c2 = std::make_shared<Circle>();
    c1->radius = c2->radius = 1;
    a.shape = c1;
    b.shape = c2;
    EXPECT_TRUE(ObjectExtensiton::IsSameAs(a, b));
    // Radius is listed in the table of Circle and not in that of Shape, so this difference is
    // found only by going through the run-time type.
    c2->radius = 2;
    EXPECT_FALSE(ObjectExtensiton::IsSameAs(a, b));
    // The run-time types now differ, Circle against Shape, which is enough to make the nodes
    // unequal.
    b.shape = std::make_shared<Shape>();
    EXPECT_FALSE(ObjectExtensiton::IsSameAs(a, b));
    b.shape = nullptr;
    EXPECT_FALSE(ObjectExtensiton::IsSameAs(a, b));

    // Classes without a table use their operator==.
    EXPECT_TRUE(ObjectExtensiton::IsSameAs(FIXEDMATH::FInt(3), FIXEDMATH::FInt(3)));
    EXPECT_FALSE(ObjectExtensiton::IsSameAs(FIXEDMATH::FInt(3), FIXEDMATH::FInt(4)));

    std::vector<std::string> names;
    // The list follows table order. Left out are the fields marked as not serialized or hidden,
    // the unmarked non-public one, and the property.
    for (const MemberInfo* f : ObjectExtensiton::FindInspectorFields(Node::Reflect()))
        names.push_back(f->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"label", "points", "shape", "shown", "privateStored"}));
}

}  // namespace membertest

// The script module's D-struct interface, as far as the table needs it.
class IDataPoolDStruct {
public:
    // Polymorphic, so objects can be destroyed through this interface. The class is global because
    // one declared inside membertest would be a different type.
    virtual ~IDataPoolDStruct() = default;
};

namespace membertest {

struct Hook : IDataPoolDStruct {
    // Hook has no table of its own; BigHook lists this inherited field in its table.
    int size = 0;
};
struct BigHook : Hook {
    static const MemberTable& Reflect() {
        static const auto t = MemberTable::Describe<BigHook>().Field("size", &BigHook::size).Build();
        return t;
    }
};
// Implements the same interface but is no Hook, which makes it the wrong element in the last
// check.
struct Line : IDataPoolDStruct {};

TEST(MemberTableTest, DStructsMadeByNameFillListsOfTheirBases) {
    // Comes before the lookup so that the class can be found by its name.
    RegisterType<BigHook>();
    const TypeInfo* type = FindType("membertest.BigHook");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->Implements(TypeInterface::DataPoolDStruct));
    const Value made = type->New();
    // Starts from the type held in the box rather than from BigHook, as code that knows only the
    // Value would have to, and must arrive at the same TypeInfo.
    const auto [runtime, object] = FindType(made.GetBox()->Type())->Resolve(made);
    ASSERT_EQ(runtime, type);
    runtime->Members()->Find("size")->SetValue(const_cast<void*>(object), Value(3));

    std::vector<std::shared_ptr<Hook>> hooks;
    // The BigHook is taken into a list of its base Hook, and the size of 3 set through the table
    // is read back through the base pointer.
    ASSERT_TRUE(TypeOf<std::vector<std::shared_ptr<Hook>>>().Set(&hooks, Value(ValueArray{made})));
    ASSERT_EQ(hooks.size(), 1u);
    EXPECT_EQ(hooks[0]->size, 3);
    std::vector<std::shared_ptr<Hook>> wrong;
    // Sharing the interface is not enough: the element must derive from Hook, otherwise Set
    // returns false.
    EXPECT_FALSE(
        TypeOf<std::vector<std::shared_ptr<Hook>>>().Set(&wrong, Value(ValueArray{TypeOf<Line>().New()})));
}

}  // namespace membertest
