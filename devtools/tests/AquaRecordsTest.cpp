/*
 * Checks how scene records are written to XML elements and read back from them. The first tests
 * build records in memory, export them and compare attribute names, child names and values,
 * including what is left in the element when an export throws. Later ones parse small XML snippets
 * into fresh records to pin down defaults, repeated children and failed conversions. A round trip
 * then joins both directions, and the last test covers the heading and scale values computed from
 * the stored vectors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/reflection/Format.h"
#include "devtools/aquaeditor/EntityData.h"
#include "platform/XmlDocument.h"

using namespace Tools::AquaEditor;
using Orvane::Platform::XmlDocument;
using Orvane::Platform::XmlElement;

namespace {

// Keeps the order in which the element holds its attributes, so comparing the result checks order
// as well as presence.
std::vector<std::string> AttributeNames(const XmlElement& e) {
    std::vector<std::string> out;
    for (const auto& [name, value] : e.Attributes()) out.push_back(name);
    return out;
}
// Repeated names are kept, so two points under one parent give two entries.
std::vector<std::string> ChildNames(const XmlElement& e) {
    std::vector<std::string> out;
    for (const XmlElement& c : e.Children()) out.push_back(c.Name());
    return out;
}
VectorRef V(float x, float y, float z) {
    return std::make_shared<SerializableVector3>(x, y, z);
}

// Sets the three vectors that an export writes first. Records with collider vectors or waypoints
// still need those filled in by the caller before exporting.
template <class R>
std::shared_ptr<R> Placed() {
    auto r = std::make_shared<R>();
    r->pos = V(0, 0, 0);
    r->dir = V(0, 0, 1);
    r->scale = V(1, 1, 1);
    return r;
}

TEST(AquaRecordsTest, AttributeSetsAndOrderPerRecord) {
    struct Case {
        const char* what;
        std::shared_ptr<EntityData> record;
        std::vector<std::string> names;
    };
    auto entity = Placed<EntityData>();
    entity->Label = "gate";
    auto building = Placed<BuildingData>();
    building->colliderCenter = V(0, 0, 0);
    building->colliderSize = V(1, 1, 1);
    auto collider = Placed<ColliderData>();
    collider->Label = "wall";
    // Both fields end up sharing one vector object; that is enough here because the test only
    // exports the record.
    collider->colliderCenter = collider->colliderSize = V(1, 2, 3);
    // The path record declares a Label that hides the inherited one, so the base label needs the
    // qualified name.
    const auto path = [](std::string base, std::string own) {
        auto p = Placed<FishPathData>();
        p->EntityData::Label = std::move(base);
        p->Label = std::move(own);
        // Creates an empty list, which is different from an absent one: the export accepts it and
        // simply has no points to write.
        p->waypoints.emplace();
        return p;
    };
    auto graph = Placed<WaypointData>();
    graph->waypoints.emplace();
    // A record's own attributes come before the inherited ones, and an empty label is left out.
    // The place of Label tells which class wrote it first: after loop for the path's own label,
    // after m_Type for the base one.
    const std::vector<Case> cases = {
        {"entity", entity, {"EntityID", "m_Type", "Label", "GroupID"}},
        {"building", building, {"slotId", "previewSkinId", "height", "EntityID", "m_Type", "GroupID"}},
        {"collider", collider, {"EntityID", "m_Type", "Label", "GroupID"}},
        {"path, own label", path("", "own"), {"loop", "Label", "EntityID", "m_Type", "GroupID"}},
        {"path, both labels", path("base", "own"), {"loop", "Label", "EntityID", "m_Type", "GroupID"}},
        {"path, base label", path("base", ""), {"loop", "EntityID", "m_Type", "Label", "GroupID"}},
        {"path, no label", path("", ""), {"loop", "EntityID", "m_Type", "GroupID"}},
        {"waypoint graph", graph, {"dist", "EntityID", "m_Type", "GroupID"}},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        XmlElement e = doc.CreateRoot("Entity");
        c.record->ExportData(e);
        EXPECT_EQ(AttributeNames(e), c.names) << c.what;
    }

    XmlDocument doc;
    XmlElement e = doc.CreateRoot("Building");
    building->ExportData(e);
    // The test never assigns a height, so this is the value a new building starts with.
    EXPECT_EQ(e.Attribute("height"), "3");
    EXPECT_EQ(e.Attribute("slotId"), "0");
    EXPECT_EQ(e.Attribute("previewSkinId"), "0");
    EXPECT_EQ(e.Attribute("m_Type"), "BUILDING");
    // The three ht_ vectors were not set above either, yet they are exported, so a new building
    // already has them.
    EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"pos", "dir", "scale", "colliderCenter",
                                                       "colliderSize", "ht_pos", "ht_dir", "ht_scale"}));
    // A zero vector is written in full.
    EXPECT_EQ(e.Child("pos").Attributes(),
              (std::vector<std::pair<std::string, std::string>>{{"x", "0"}, {"y", "0"}, {"z", "0"}}));
    EXPECT_EQ(e.Child("ht_dir").Attribute("z"), "1");

    XmlDocument pathDoc;
    XmlElement p = pathDoc.CreateRoot("FishPath");
    auto both = path("base", "own");
    // The three numbers cover a fraction, a whole negative number and a value small enough to need
    // an exponent.
    both->waypoints->push_back({1.5f, -2, 1.5e-05f});
    both->waypoints->push_back({4, 5, 6});
    both->ExportData(p);
    // With both labels set there is one attribute: it keeps the position of the path's own label
    // but ends with the base label's value.
    EXPECT_EQ(p.Attribute("Label"), "base");
    EXPECT_EQ(p.Attribute("m_Type"), "FishPath");
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"pos", "dir", "scale", "waypoints"}));
    EXPECT_EQ(ChildNames(p.Child("waypoints")), (std::vector<std::string>{"point", "point"}));
    EXPECT_EQ(
        p.Child("waypoints").Children()[0].Attributes(),
        (std::vector<std::pair<std::string, std::string>>{{"x", "1.5"}, {"y", "-2"}, {"z", "1.5E-05"}}));
}

// Exporting is not all or nothing. Children written before the missing vector stay in the element,
// so after an exception the caller holds a partial one.
TEST(AquaRecordsTest, ExportStopsAtTheFirstAbsentVector) {
    auto b = Placed<BuildingData>();
    b->colliderCenter = V(0, 0, 0);  // colliderSize absent
    XmlDocument doc;
    XmlElement e = doc.CreateRoot("Building");
    EXPECT_THROW(b->ExportData(e), std::logic_error);
    EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"pos", "dir", "scale", "colliderCenter"}));

    auto p = Placed<FishPathData>();  // no waypoints
    XmlDocument pathDoc;
    XmlElement pe = pathDoc.CreateRoot("FishPath");
    // The list is absent here rather than empty, and the export throws before adding a waypoints
    // child.
    EXPECT_THROW(p->ExportData(pe), std::logic_error);
    EXPECT_EQ(ChildNames(pe), (std::vector<std::string>{"pos", "dir", "scale"}));
}

TEST(AquaRecordsTest, LoadRules) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(R"(<B EntityID="7" m_Type="Waypoint" height="" Label="tower">
        <pos x="1" y="2"/><pos x="5"/><other/><dir x="1" y="0" z="0"/><ht_dir z="-1"/></B>)"));
    BuildingData b;
    // Non-zero values set before loading show that a missing attribute resets its field instead of
    // leaving the old value.
    b.slotId = 4;
    b.GroupID = 9;
    b.LoadData(doc.Root());
    EXPECT_EQ(b.EntityID, 7);
    EXPECT_EQ(b.m_Type, e_EntityType::Waypoint);  // the type comes from the file
    EXPECT_EQ(b.slotId, 0);                       // absent: 0
    EXPECT_EQ(b.GroupID, 0);
    EXPECT_EQ(b.height, 0.0f);  // empty: 0
    EXPECT_EQ(b.Label, "tower");
    ASSERT_TRUE(b.pos);
    // Missing components read as 0, and nothing is merged from the replaced child: its y of 2 is
    // gone.
    EXPECT_EQ(*b.pos, SerializableVector3(5, 0, 0));  // the later child replaces the earlier one
    EXPECT_FALSE(b.scale);                            // no child: stays absent
    EXPECT_FALSE(b.colliderSize);
    EXPECT_EQ(*b.ht_dir, SerializableVector3(0, 0, -1));
    // The loaded dir (1, 0, 0) gives 90 degrees, while ht_dir (0, 0, -1) gives 180 through its own
    // getter.
    EXPECT_EQ(b.GetEulerAngleY(), 90.0f);
    EXPECT_EQ(b.GetHtEulerAngleY(), 180.0f);

    // Both labels of a path get the attribute; several "waypoints" children are concatenated.
    XmlDocument pathDoc;
    // The second entry is named any instead of point and still counts, so the list is built from
    // the children whatever their name.
    ASSERT_TRUE(pathDoc.Parse(R"(<P Label="reef" loop="0"><waypoints><point x="1"/><any y="2"/></waypoints>
        <waypoints><point z="3"/></waypoints></P>)"));
    FishPathData p;
    p.LoadData(pathDoc.Root());
    EXPECT_EQ(p.Label, "reef");
    EXPECT_EQ(p.EntityData::Label, "reef");
    EXPECT_EQ(p.loop, 0);
    // Without an m_Type attribute the loaded type is NONE, although a new path exports as
    // FishPath.
    EXPECT_EQ(p.m_Type, e_EntityType::NONE);
    ASSERT_TRUE(p.waypoints);
    EXPECT_EQ(*p.waypoints, (std::vector<SerializableVector3>{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));

    XmlDocument emptyDoc;
    ASSERT_TRUE(emptyDoc.Parse(R"(<W><waypoints/></W>)"));
    WaypointData w;
    w.LoadData(emptyDoc.Root());
    // An empty waypoints element still makes the list present, unlike a missing element would be
    // for a vector field.
    ASSERT_TRUE(w.waypoints);
    EXPECT_TRUE(w.waypoints->empty());
    EXPECT_EQ(w.dist, 0.0f);
}

// Loading fills the record field by field, so a failure leaves the earlier fields changed.
TEST(AquaRecordsTest, FormatErrorsKeepWhatWasReadBefore) {
    struct Case {
        const char* what;
        const char* xml;
        std::function<void(BuildingData&)> check;
        bool format;  // FormatException, else std::invalid_argument
    };
    // Each snippet puts a good value ahead of the bad one where it can: slotId 5 is stored before
    // previewSkinId fails, and height and EntityID are stored before the type name is rejected.
    const std::vector<Case> cases = {
        {"letters in an integer", R"(<B slotId="5" previewSkinId="x1"/>)",
         [](BuildingData& b) { EXPECT_EQ(b.slotId, 5); }, true},
        {"unknown entity type", R"(<B height="2.5" EntityID="3" m_Type="Tower"/>)",
         [](BuildingData& b) {
             EXPECT_EQ(b.height, 2.5f);
             EXPECT_EQ(b.EntityID, 3);
         },
         false},
        {"bad float", R"(<B height="tall"/>)", [](BuildingData& b) { EXPECT_EQ(b.previewSkinId, 0); }, true},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.Parse(c.xml));
        BuildingData b;
        // Malformed number text and an unknown type name are reported by different exceptions, so
        // callers that handle load errors must expect both.
        if (c.format)
            EXPECT_THROW(b.LoadData(doc.Root()), Framework::FormatException) << c.what;
        else
            EXPECT_THROW(b.LoadData(doc.Root()), std::invalid_argument) << c.what;
        // Runs after the exception on the same record, to inspect what the failed load left
        // behind.
        c.check(b);
    }
}

TEST(AquaRecordsTest, RoundTripOfAPathWithItsOwnLabel) {
    auto p = Placed<FishPathData>();
    p->Label = "lagoon";
    p->EntityID = 4;
    p->GroupID = 2;
    p->pos = V(1.25f, -3, 100000);
    p->waypoints = std::vector<SerializableVector3>{{1, 2, 3}};
    XmlDocument doc;
    // The record is loaded back from this same in-memory document, so no XML text is produced or
    // parsed on the way.
    p->ExportData(doc.CreateRoot("FishPath"));
    FishPathData back;
    back.LoadData(doc.Root());
    EXPECT_EQ(back.Label, "lagoon");
    // The base label was empty before the export. Loading fills both labels from the single
    // attribute, so the copy differs from the source in this one field.
    EXPECT_EQ(back.EntityData::Label, "lagoon");
    EXPECT_EQ(back.EntityID, 4);
    EXPECT_EQ(back.GroupID, 2);
    EXPECT_EQ(back.m_Type, e_EntityType::FishPath);
    // Dereferenced to compare components; comparing the pointers would only compare addresses.
    EXPECT_EQ(*back.pos, SerializableVector3(1.25f, -3, 100000));
    EXPECT_EQ(back.waypoints, p->waypoints);
}

TEST(AquaRecordsTest, HeadingAndLargestScale) {
    struct Case {
        SerializableVector3 dir;
        float heading;
    };
    // The heading runs clockwise from +z towards +x within 0 to 360, so -x gives 270 rather than
    // -90. Height is ignored: (1, 5, 1) gives 45. A zero direction gives 0.
    const std::vector<Case> cases = {{{0, 0, 1}, 0},    {{1, 0, 0}, 90}, {{0, 0, -1}, 180},
                                     {{-1, 0, 0}, 270}, {{1, 5, 1}, 45}, {{0, 0, 0}, 0}};
    for (const auto& c : cases) {
        EntityData e;
        e.dir = std::make_shared<SerializableVector3>(c.dir);
        EXPECT_NEAR(e.GetEulerAngleY(), c.heading, 1e-4) << c.dir.ToString();
    }
    EntityData e;
    e.scale = V(1, 3, 2);
    EXPECT_EQ(e.GetMaxScale(), 3.0f);
    // The largest component is taken with its sign, not by magnitude: of -4, -1 and -2 the result
    // is -1.
    e.scale = V(-4, -1, -2);
    EXPECT_EQ(e.GetMaxScale(), -1.0f);
    BuildingData b;
    b.ht_scale = V(0.5f, 0.25f, 0.75f);
    EXPECT_EQ(b.GetHtMaxScale(), 0.75f);
    EXPECT_EQ(SerializableVector3(1.5f, -2, 0).ToString(), "[1.5, -2, 0]");
}

}  // namespace
