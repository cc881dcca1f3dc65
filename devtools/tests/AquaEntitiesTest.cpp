/*
 * Tests the aquarium editor's entities: buildings, colliders, fish paths and waypoint graphs, each
 * a component on a scene object paired with a data record. The tests make entities through the
 * factories, either new or from a filled record, then change the component or its transform, step
 * the player a frame and check what reached the record. Others read the recorded gizmo calls or
 * collect the records announced when objects are destroyed. The gizmo record, the display flag,
 * the notification dispatcher and the data pool outlive a single test, so the fixture and the
 * tests clear or restore what they touch.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datapool/DataPoolProxy.h"
#include "devtools/aquaeditor/AquaRoot.h"
#include "devtools/aquaeditor/Building.h"
#include "devtools/aquaeditor/Collider.h"
#include "devtools/aquaeditor/FishPath.h"
#include "devtools/aquaeditor/Waypoint.h"
#include "devtools/editor/NotiDispatcher.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Gizmos.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "varnhold/DpcWriter.h"

using namespace Tools::AquaEditor;
using OrlaxEngine::Color;
using OrlaxEngine::Gizmos;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

// Gives each test its own player and a root standing away from the origin, and listens for
// destroyed entities. Objects are changed directly, and nothing is mirrored into a record until
// Frame is called.
class AquaEntitiesTest : public ::testing::Test {
protected:
    AquaEntitiesTest() {
        OrlaxEngine::Debug::SetEcho(false);
        Gizmos::ClearCalls();
        root = Zorvid::Create("Root")->transform();
        // Off the origin on purpose: an entity that kept its world place and one that kept its
        // local place would otherwise end up at the same point.
        root->SetPosition({10, 0, 0});
        Tools::NotiDispatcher::AddListener(Notis_Editor::DestroyEntity, m_listener);
    }
    ~AquaEntitiesTest() override {
        // The listener captures this fixture, so it must be gone from the dispatcher before the
        // fixture is.
        Tools::NotiDispatcher::RemoveListener(Notis_Editor::DestroyEntity, m_listener);
    }

    // One player step runs the per-frame mirroring and also carries out destructions that were put
    // off to the end of the frame.
    void Frame() { player.Step(0.02f); }
    static Vector3 V(const VectorRef& v) { return *v; }
    // A loaded record's placement and collider box.
    template <class R>
    static void Fill(R& r, Vector3 pos, Vector3 dir, Vector3 scale, Vector3 center, Vector3 size) {
        // Every field gets a vector object of its own, so a later write to one cannot show up in
        // another field or in the test's arguments.
        r.pos = std::make_shared<SerializableVector3>(pos);
        r.dir = std::make_shared<SerializableVector3>(dir);
        r.scale = std::make_shared<SerializableVector3>(scale);
        r.colliderCenter = std::make_shared<SerializableVector3>(center);
        r.colliderSize = std::make_shared<SerializableVector3>(size);
    }
    // For places and directions that pass through transform arithmetic; values that are stored or
    // reset outright are compared exactly instead.
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-5);
        EXPECT_NEAR(a.y, b.y, 1e-5);
        EXPECT_NEAR(a.z, b.z, 1e-5);
    }
    // The place is set after parenting and in world space, so it does not depend on where the
    // parent stands. Under an unrotated, unscaled parent at (1, 1, 1), a child given (4, 4, 4)
    // gets the local place (3, 3, 3).
    Zorvid* Child(Transform* parent, const char* name, Vector3 worldPos) {
        Zorvid* z = Zorvid::Create(name);
        z->transform()->SetParent(parent, true);
        z->transform()->SetPosition(worldPos);
        return z;
    }

    // Declared before the player because members are initialised in this order and the player is
    // built from the clock.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
    Transform* root = nullptr;
    // Plain pointers used only for identity, in the order the announcements came in.
    std::vector<EntityData*> destroyed;

private:
    Tools::NotiAction m_listener{[this](const Tools::Notification& n) {
        // The payload is a shared pointer to the base record type. Any other payload is stored as
        // null, so a wrong one fails the comparison instead of going unnoticed.
        const auto* r = n.notiData.GetObject<std::shared_ptr<EntityData>>();
        destroyed.push_back(r ? r->get() : nullptr);
    }};
};

// Checks the defaults of a new building and that record and component refer to each other. With
// the root at x = 10, staying at the world origin means a local x of -10.
TEST_F(AquaEntitiesTest, ANewBuilding) {
    auto data = Building::CreateNewBuilding(12, root);
    Zorvid* go = data->Go.Get();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "building_12");
    EXPECT_EQ(go->transform()->parent(), root);
    ExpectNear(go->transform()->position(), Vector3());  // its world place is kept
    auto* b = go->GetComponent<Building>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(data->component.Get(), b);
    EXPECT_EQ(data->EntityID, 12);
    EXPECT_EQ(b->data, data);
    Transform* hang = go->transform()->Find("HangPoint");
    ASSERT_NE(hang, nullptr);
    EXPECT_EQ(b->HangGo.Get(), hang->zorvid());
    ASSERT_TRUE(b->collider);
    EXPECT_EQ(b->collider->size, Vector3::one());
    EXPECT_EQ(data->height, 3.0f);
    EXPECT_EQ(V(data->colliderCenter), Vector3());
    EXPECT_EQ(V(data->colliderSize), Vector3::one());
    EXPECT_EQ(V(data->ht_dir), Vector3(0, 0, 1));
    // Directions are stored as forward vectors, not angles, so an unrotated object gives (0, 0,
    // 1).
    EXPECT_EQ(V(data->dir), Vector3(0, 0, 1));
    EXPECT_EQ(V(data->scale), Vector3::one());
}

// Follows the values both ways: the factory copies the record into the object, and from then on
// each frame copies the object's state back into the record.
TEST_F(AquaEntitiesTest, ABuildingFromItsRecordAndThePerFrameMirror) {
    auto data = std::make_shared<BuildingData>();
    data->EntityID = 3;
    data->Label = "tower";
    data->GroupID = 2;
    data->previewSkinId = 8;
    data->height = 5;
    // All five vectors differ, so a mix-up between placement and collider fields would show.
    Fill(*data, {1, 2, 3}, {1, 0, 0}, {2, 2, 2}, {0, 1, 0}, {4, 5, 6});
    data->ht_pos = std::make_shared<SerializableVector3>(0, 3, 0);
    // The data pool is not open: a slot id of 0 must not look anything up.
    Building* b = Building::CreateBuildingFromData(data, root);
    Zorvid* go = b->zorvid();
    EXPECT_EQ(go->name(), "building_3");
    EXPECT_EQ(data->Go.Get(), go);
    ExpectNear(go->transform()->position(), {1, 2, 3});
    ExpectNear(go->transform()->forward(), {1, 0, 0});
    EXPECT_EQ(b->Label, "tower");
    EXPECT_EQ(b->groupID, e_EntityGroupName::ID_2);
    EXPECT_EQ(b->previewSkinId(), 8);
    EXPECT_EQ(b->height, 5.0f);
    EXPECT_TRUE(b->AllSkinID.empty());
    EXPECT_EQ(b->collider->center, Vector3(0, 1, 0));
    EXPECT_EQ(b->collider->size, Vector3(4, 5, 6));
    // The hang point's record is local to the building: (0, 3, 0) is expected although the
    // building stands at (1, 2, 3) with scale 2.
    ExpectNear(b->HangGo->transform()->localPosition(), {0, 3, 0});

    go->transform()->SetPosition({7, 0, 0});
    b->collider->size = {1, 1, 9};
    b->groupID = e_EntityGroupName::ID_5;
    b->height = 6;
    b->HangGo->transform()->SetLocalScale({3, 3, 3});
    b->Label.clear();  // does not clear the record's label
    Frame();
    // The record now holds the object's values: the group enum went back to the number 5, while
    // the emptied label left "tower" in place.
    ExpectNear(V(data->pos), {7, 0, 0});
    EXPECT_EQ(V(data->colliderSize), Vector3(1, 1, 9));
    EXPECT_EQ(data->GroupID, 5);
    EXPECT_EQ(data->height, 6.0f);
    EXPECT_EQ(V(data->ht_scale), Vector3(3, 3, 3));
    EXPECT_EQ(data->Label, "tower");
    // Only an empty label is held back; a filled one replaces the record's on the next frame.
    b->Label = "keep";
    Frame();
    EXPECT_EQ(data->Label, "keep");
}

TEST_F(AquaEntitiesTest, SlotSkinsComeFromTheDataPool) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("aquaslots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        varnhold::DpcWriter w;
        // One row is an id and its skins as comma-separated text, so slot 5 with "3,7,9" should
        // give three numbers and slot 6 with "11" a single one.
        const auto row = w.Record({{"id", w.Scalar(varnhold::Category::SDWORD)},
                                   {"slotSkin", w.Scalar(varnhold::Category::STRING)}});
        w.AddTable("aquarium_slot", row,
                   {varnhold::DpcValue::List({varnhold::DpcValue::Int(5), varnhold::DpcValue::Text("3,7,9")}),
                    varnhold::DpcValue::List({varnhold::DpcValue::Int(6), varnhold::DpcValue::Text("11")})},
                   {});
        const auto bytes = w.Build();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the pool is initialised.
        std::ofstream(dir / "elementdata.dpc", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The data path is process-wide, so the old value is kept and put back at the end.
    const std::string previous = OrlaxEngine::Application::persistentDataPath();
    OrlaxEngine::Application::SetPersistentDataPath(dir.string());
    DataPoolProxy::Instance().Init();
    // The proxy keys only the tables it knows; the editor keys this one by its id column.
    ASSERT_GE(
        DataPoolProxy::Instance().SetKeyOfArray(E_DATA_POOL::MAIN, "aquarium_slot", "aquarium_slot", "id"),
        0);

    auto data = Building::CreateNewBuilding(1, root);
    Building* b = data->Go->GetComponent<Building>();
    b->SetSlotId(5);
    EXPECT_EQ(b->AllSkinID, (std::vector<std::int32_t>{3, 7, 9}));
    EXPECT_EQ(data->slotId, 5);
    b->SetSlotId(40);  // no row: the skins stay
    EXPECT_EQ(b->AllSkinID, (std::vector<std::int32_t>{3, 7, 9}));
    // The id is taken over even when no row matches; only the skin list depends on the lookup.
    EXPECT_EQ(b->slotId(), 40);
    b->SetSlotId(6);
    EXPECT_EQ(b->AllSkinID, (std::vector<std::int32_t>{11}));

    // The pool is closed before its folder is removed and the old path comes back.
    DataPoolProxy::Instance().Dispose();
    OrlaxEngine::Application::SetPersistentDataPath(previous);
    std::filesystem::remove_all(dir);
}

// A frame resets a collider's rotation and scale but keeps its position, so the record's direction
// is (0, 0, 1) in spite of the 45 degree turn.
TEST_F(AquaEntitiesTest, CollidersStayAxisAligned) {
    auto data = Collider::CreateNewCollider(4, root);
    Zorvid* go = data->Go.Get();
    EXPECT_EQ(go->name(), "collider_4");
    auto* c = go->GetComponent<Collider>();
    EXPECT_EQ(c->boxcollider->size, Vector3::one());
    EXPECT_EQ(data->EntityID, 4);
    go->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    go->transform()->SetLocalScale({2, 2, 2});
    go->transform()->SetPosition({0, 5, 0});
    Frame();
    EXPECT_EQ(go->transform()->rotation(), Quaternion());
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());
    ExpectNear(V(data->pos), {0, 5, 0});
    EXPECT_EQ(V(data->dir), Vector3(0, 0, 1));

    // Even a collider without a record is put straight.
    Zorvid* bare = Zorvid::Create("bare");
    bare->AddComponent<Collider>();
    bare->transform()->SetRotation(Quaternion::Euler(10, 0, 0));
    Frame();
    EXPECT_EQ(bare->transform()->rotation(), Quaternion());

    // From a record: the component's label stays empty, the record keeps its own.
    auto loaded = std::make_shared<ColliderData>();
    loaded->EntityID = 9;
    loaded->Label = "rock";
    Fill(*loaded, {1, 1, 1}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, {2, 3, 4});
    Collider* fromData = Collider::CreateColliderFromData(loaded, root);
    EXPECT_EQ(fromData->zorvid()->name(), "collider_9");
    EXPECT_TRUE(fromData->Label.empty());
    EXPECT_EQ(fromData->boxcollider->size, Vector3(2, 3, 4));
    // The component's label is empty, so this frame must not wipe the one in the record.
    Frame();
    EXPECT_EQ(loaded->Label, "rock");
}

// Covers both ways of making paths and graphs. A path made from a record carries the id in its
// name, as in FishPath_8, while a graph is named plainly Waypoint either way.
TEST_F(AquaEntitiesTest, PathsAndGraphsFromRecordsAndNewOnes) {
    auto fresh = FishPath::CreateNewFishPath(21, root);
    EXPECT_EQ(fresh->Go->name(), "FishPath");  // the id is not stored
    EXPECT_EQ(fresh->EntityID, 0);
    EXPECT_FALSE(fresh->component);
    auto graph = Waypoint::CreateNewWaypoint(22, root);
    EXPECT_EQ(graph->Go->name(), "Waypoint");
    EXPECT_EQ(graph->EntityID, 0);
    EXPECT_EQ(graph->dist, 3.0f);
    EXPECT_EQ(graph->m_Type, e_EntityType::Waypoint);

    auto data = std::make_shared<FishPathData>();
    data->EntityID = 8;
    // The record keeps the flag as a number: 0 becomes false on the component, and mirroring
    // writes 0 or 1 back.
    data->loop = 0;
    data->Label = "reef";
    data->waypoints = std::vector<SerializableVector3>{{1, 0, 0}, {2, 0, 0}};
    FishPath* path = FishPath::CreateFishPathFromData(data, root);
    EXPECT_EQ(path->zorvid()->name(), "FishPath_8");
    EXPECT_FALSE(path->loop);
    EXPECT_EQ(path->Label, "reef");
    ASSERT_EQ(path->waypoints.size(), 2u);
    EXPECT_EQ(path->waypoints[1]->zorvid()->name(), "wp");
    // Record points are world places: the second is at x = 2 although the path hangs under a root
    // at x = 10.
    ExpectNear(path->waypoints[1]->position(), {2, 0, 0});
    EXPECT_EQ(path->waypoints[1]->parent(), path->transform());

    auto wdata = std::make_shared<WaypointData>();
    wdata->EntityID = 5;
    wdata->dist = 7;
    wdata->waypoints = std::vector<SerializableVector3>{{0, 1, 0}};
    Waypoint* w = Waypoint::CreateWaypointFromData(wdata, root);
    EXPECT_EQ(w->zorvid()->name(), "Waypoint");
    EXPECT_EQ(w->dist, 7.0f);
    EXPECT_EQ(wdata->Go.Get(), w->zorvid());
    ASSERT_EQ(w->waypoints.size(), 1u);
    ExpectNear(w->waypoints[0]->position(), {0, 1, 0});
}

// Each frame puts the path object itself back to the origin without rotation, while its points
// remain free to move.
TEST_F(AquaEntitiesTest, PathsArePinnedAtTheOriginButTheirPointsMove) {
    auto data = FishPath::CreateNewFishPath(1, nullptr);
    Zorvid* go = data->Go.Get();
    auto* path = go->GetComponent<FishPath>();
    Zorvid* a = Child(go->transform(), "A", {1, 0, 0});
    path->ResetFishPath();
    path->loop = false;
    path->Label = "mine";
    go->transform()->SetPosition({5, 0, 0});  // carries A to (6, 0, 0)
    Frame();
    ExpectNear(go->transform()->position(), Vector3());
    // A kept its local place (1, 0, 0) while its parent went to x = 5 and back, so it ends where
    // it started.
    ExpectNear(a->transform()->position(), {1, 0, 0});
    EXPECT_EQ(data->loop, 0);
    EXPECT_EQ(data->Label, "mine");
    // The path record has a label of its own that hides the base record's, and only the path's own
    // is written.
    EXPECT_TRUE(data->EntityData::Label.empty());
    // Moving the point instead of the path is a real edit, so it survives the frame.
    a->transform()->SetPosition({3, 0, 0});
    Frame();
    ExpectNear(a->transform()->position(), {3, 0, 0});

    auto gdata = Waypoint::CreateNewWaypoint(1, nullptr);
    auto* graph = gdata->Go->GetComponent<Waypoint>();
    graph->dist = 4;
    gdata->Go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Frame();
    EXPECT_EQ(gdata->Go->transform()->rotation(), Quaternion());
    EXPECT_EQ(gdata->dist, 4.0f);
}

// Collection goes depth first: X, then Y, then Y's child Z, before any later sibling of Y. The
// graph object itself is not among the points, and the inactive Off is neither collected nor
// renamed. Names count from 1, so the point at index 0 is wp_1.
TEST_F(AquaEntitiesTest, ResetTakesTheActiveSubtreeInHierarchyOrder) {
    auto data = Waypoint::CreateNewWaypoint(1, nullptr);
    Zorvid* go = data->Go.Get();
    Zorvid* x = Child(go->transform(), "X", {0, 0, 0});
    Zorvid* y = Child(go->transform(), "Y", {0, 0, 0});
    Zorvid* z = Child(y->transform(), "Z", {0, 0, 0});
    Zorvid* off = Child(go->transform(), "Off", {0, 0, 0});
    off->SetActive(false);
    auto* graph = go->GetComponent<Waypoint>();
    graph->ResetWaypoints();
    ASSERT_EQ(graph->waypoints.size(), 3u);
    EXPECT_EQ(graph->waypoints[0].Get(), x->transform());
    EXPECT_EQ(graph->waypoints[1].Get(), y->transform());
    EXPECT_EQ(graph->waypoints[2].Get(), z->transform());
    EXPECT_EQ(x->name(), "wp_1");
    EXPECT_EQ(y->name(), "wp_2");
    EXPECT_EQ(z->name(), "wp_3");
    EXPECT_EQ(off->name(), "Off");
}

// Checks shapes, colours and order of a path's gizmos for an open, a closed, a highlighted and a
// hidden path.
TEST_F(AquaEntitiesTest, FishPathGizmos) {
    auto data = FishPath::CreateNewFishPath(1, nullptr);
    auto* path = data->Go->GetComponent<FishPath>();
    const Vector3 A{1, 0, 0}, B{2, 0, 0}, C{3, 0, 0};
    for (auto [name, p] : {std::pair{"A", A}, std::pair{"B", B}, std::pair{"C", C}})
        Child(path->transform(), name, p);
    path->ResetFishPath();

    struct Line {
        Vector3 from, to;
        bool operator==(const Line&) const = default;
    };
    // Reads the recorded calls afresh each time and skips the spheres, so only the links and their
    // order are compared.
    const auto lines = [] {
        std::vector<Line> out;
        for (const auto& c : Gizmos::calls())
            if (c.kind == "DrawLine") out.push_back({c.from, c.to});
        return out;
    };
    player.DrawGizmos();
    // The closing link of a loop is drawn last and runs from the first point to the last, hence A
    // to C and not C to A.
    EXPECT_EQ(lines(), (std::vector<Line>{{A, B}, {B, C}, {A, C}}));
    // Three spheres and three lines, starting with a sphere and then a line.
    ASSERT_EQ(Gizmos::calls().size(), 6u);
    EXPECT_EQ(Gizmos::calls()[0].kind, "DrawSphere");
    EXPECT_EQ(Gizmos::calls()[0].radius, 0.05f);
    EXPECT_EQ(Gizmos::calls()[0].color, Color(0, 1, 1, 1));
    EXPECT_EQ(Gizmos::calls()[1].color, Color::red());

    // Calls add up over draws, so the record is emptied before each new case.
    Gizmos::ClearCalls();
    path->loop = false;
    // Highlighting doubles the sphere radius from 0.05 to 0.1 and changes both colours.
    path->highlight = true;
    player.DrawGizmos();
    EXPECT_EQ(lines(), (std::vector<Line>{{A, B}, {B, C}}));
    EXPECT_EQ(Gizmos::calls()[0].radius, 0.1f);
    EXPECT_EQ(Gizmos::calls()[0].color, Color::yellow());
    EXPECT_EQ(Gizmos::calls()[1].color, Color::green());

    // Hidden paths draw nothing but are still mirrored.
    Gizmos::ClearCalls();
    AquaRoot::displayFishPath = false;
    path->loop = true;
    player.DrawGizmos();
    Frame();
    // The flag is static, so it is set back before the checks and does not reach other tests.
    AquaRoot::displayFishPath = true;
    EXPECT_TRUE(Gizmos::calls().empty());
    EXPECT_EQ(data->loop, 1);
}

// The new graph keeps its default distance of 3. P and Q are 2.5 apart and get linked; a gap of
// exactly 3 is already too far, so the comparison is strict.
TEST_F(AquaEntitiesTest, WaypointGizmosLinkPointsCloserThanDist) {
    auto data = Waypoint::CreateNewWaypoint(1, nullptr);
    auto* graph = data->Go->GetComponent<Waypoint>();
    Child(graph->transform(), "P", {0, 0, 0});
    Child(graph->transform(), "Q", {2.5f, 0, 0});
    Child(graph->transform(), "R", {2.5f, 0, 3});  // 3 from Q: not linked
    graph->ResetWaypoints();
    player.DrawGizmos();
    std::vector<std::pair<Vector3, Vector3>> lines;
    int spheres = 0;
    for (const auto& c : Gizmos::calls()) {
        if (c.kind == "DrawSphere") {
            ++spheres;
            // Spheres and lines share one colour here, unlike those of a fish path.
            EXPECT_EQ(c.color, Color::gray());
        } else {
            lines.emplace_back(c.from, c.to);
            EXPECT_EQ(c.color, Color::gray());
        }
    }
    EXPECT_EQ(spheres, 3);
    // P-Q from both ends; P-R is 3.9 apart, Q-R exactly 3.
    EXPECT_EQ(lines, (std::vector<std::pair<Vector3, Vector3>>{{{0, 0, 0}, {2.5f, 0, 0}},
                                                               {{2.5f, 0, 0}, {0, 0, 0}}}));
}

// Covers both kinds of destruction, deferred and immediate, and what becomes of a building's
// preview in each.
TEST_F(AquaEntitiesTest, DestroyedObjectsAnnounceTheirRecords) {
    auto building = Building::CreateNewBuilding(1, root);
    Zorvid* preview = Zorvid::Create("preview");
    building->Go->GetComponent<Building>()->SetPreviewMoldel(preview);
    // A reference turns empty once its object is destroyed, which a plain pointer could not show.
    OrlaxEngine::Ref<Zorvid> previewRef(preview);
    // A second building whose preview hangs below it goes at the end of the frame, with its child.
    auto second = Building::CreateNewBuilding(5, root);
    Zorvid* childPreview = Child(second->Go->transform(), "childPreview", {});
    second->Go->GetComponent<Building>()->SetPreviewMoldel(childPreview);
    OrlaxEngine::Ref<Zorvid> childPreviewRef(childPreview);
    OrlaxEngine::Object::Destroy(second->Go.Get());
    Frame();
    EXPECT_FALSE(childPreviewRef);
    // One entry only: the preview below the building goes along with it but announces nothing of
    // its own. The record outlives the object because the test still holds it.
    ASSERT_EQ(destroyed, std::vector<EntityData*>{second.get()});
    destroyed.clear();
    auto collider = Collider::CreateNewCollider(2, root);
    auto path = FishPath::CreateNewFishPath(3, root);
    auto graph = Waypoint::CreateNewWaypoint(4, root);
    // Immediate destruction needs no frame, and the announcements follow the order of this list.
    for (const auto& go : {building->Go, collider->Go, path->Go, graph->Go})
        OrlaxEngine::Object::DestroyImmediate(go.Get());
    // Four objects go but three records are announced: a waypoint graph sends no notification.
    EXPECT_EQ(destroyed, (std::vector<EntityData*>{building.get(), collider.get(), path.get()}));
    // This preview was never a child of the building, so it went because the building destroyed
    // it.
    EXPECT_FALSE(previewRef);
}

// The group objects are made after the component, so it must find them later than its own
// creation. One frame then moves them to the world origin, clearing the locator's scale and the
// building group's rotation as well.
TEST_F(AquaEntitiesTest, TheRootPinsItsGroupObjects) {
    Zorvid* top = Zorvid::Create("AquaRoot");
    top->transform()->SetPosition({1, 1, 1});
    auto* aqua = top->AddComponent<AquaRoot>();
    Zorvid* locator = Child(top->transform(), "Locator", {4, 4, 4});
    locator->transform()->SetLocalScale({2, 2, 2});
    Zorvid* building = Child(top->transform(), "Building", {0, 9, 0});
    building->transform()->SetEulerAngles({0, 30, 0});
    Frame();
    EXPECT_EQ(aqua->LocatorRoot.Get(), locator->transform());
    ExpectNear(locator->transform()->position(), Vector3());
    EXPECT_EQ(locator->transform()->localScale(), Vector3::one());
    ExpectNear(building->transform()->position(), Vector3());
    ExpectNear(building->transform()->eulerAngles(), Vector3());
}

}  // namespace
