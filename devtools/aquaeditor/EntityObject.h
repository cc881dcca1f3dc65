#pragma once
// What the map editor's components share: placing a record's object, mirroring its transform
// into the record, and the point objects of paths and waypoint graphs.
#include <string>
#include <vector>

#include "devtools/aquaeditor/EntityData.h"
#include "engine/maths/Color.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace Tools::AquaEditor::EntityObject {

using Points = std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>>;

// Under `root` (may be null), keeping the world placement.
void PlaceUnder(OrlaxEngine::Zorvid& object, OrlaxEngine::Transform* root);
// World position from `pos`, forward from `dir`, local scale from `scale`.
void PlaceFromRecord(OrlaxEngine::Transform& t, const EntityData& data);
// The record's pos, dir and scale from the world position, forward and local scale.
void MirrorPlacement(EntityData& data, const OrlaxEngine::Transform& t);
void SetVector(VectorRef& slot, OrlaxEngine::Vector3 v);
// World origin, no rotation, unit local scale.
void PinToOrigin(OrlaxEngine::Transform& t);
// A child "wp" at each point's world position.
void AddPointObjects(OrlaxEngine::Zorvid& object, const PointList& points, Points& out);
// Every active transform below `object`, parent before children, renamed "wp_1", "wp_2", ...
void CollectPoints(OrlaxEngine::Zorvid& object, Points& out);
// Positions of the points still alive.
std::vector<OrlaxEngine::Vector3> Positions(const Points& points);

inline float SphereRadius(bool highlight) {
    return highlight ? 0.1f : 0.05f;
}

}  // namespace Tools::AquaEditor::EntityObject
