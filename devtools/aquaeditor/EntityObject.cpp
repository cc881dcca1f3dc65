/*
 * Moves placement between records and transforms, and manages the point objects of path-like
 * records. A record's dir stands for the whole rotation: MirrorPlacement stores the forward vector
 * and PlaceFromRecord rebuilds the rotation from it, so roll about that axis is not kept. Vectors
 * are required when a record is read but created on demand when it is written.
 */
#include "devtools/aquaeditor/EntityObject.h"

#include <stdexcept>

#include "engine/maths/Quaternion.h"

namespace Tools::AquaEditor::EntityObject {

using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {
Vector3 Need(const VectorRef& v, const char* name) {
    if (!v) throw std::logic_error(std::string("the record's vector ") + name + " is absent");
    return *v;
}
}  // namespace

void PlaceUnder(Zorvid& object, Transform* root) {
    object.transform()->SetParent(root, true);
}

void PlaceFromRecord(Transform& t, const EntityData& data) {
    t.SetPosition(Need(data.pos, "pos"));
    t.SetRotation(Quaternion::LookRotation(Need(data.dir, "dir")));
    t.SetLocalScale(Need(data.scale, "scale"));
}

void SetVector(VectorRef& slot, Vector3 v) {
    // Writes into the existing vector, so holders of the same pointer see the change and repeated
    // mirroring does not allocate again.
    if (slot)
        *slot = SerializableVector3(v);
    else
        slot = std::make_shared<SerializableVector3>(v);
}

void MirrorPlacement(EntityData& data, const Transform& t) {
    SetVector(data.pos, t.position());
    SetVector(data.dir, t.forward());
    SetVector(data.scale, t.localScale());
}

void PinToOrigin(Transform& t) {
    t.SetPosition(Vector3());
    t.SetRotation(Quaternion());
    t.SetLocalScale(Vector3::one());
}

void AddPointObjects(Zorvid& object, const PointList& points, Points& out) {
    if (!points) throw std::logic_error("the record's waypoints are absent");
    // Appends to out, while CollectPoints clears it first.
    for (const SerializableVector3& p : *points) {
        Zorvid* wp = Zorvid::Create("wp");
        wp->transform()->SetParent(object.transform(), true);
        wp->transform()->SetPosition(p);
        out.emplace_back(wp->transform());
    }
}

void CollectPoints(Zorvid& object, Points& out) {
    out.clear();
    int n = 0;
    for (Transform* t : object.GetComponentsInChildren<Transform>(false)) {
        // The search returns the object's own transform as well; skipping it makes the first point
        // below it "wp_1".
        if (t == object.transform()) continue;
        t->zorvid()->SetName("wp_" + std::to_string(++n));
        out.emplace_back(t);
    }
}

std::vector<Vector3> Positions(const Points& points) {
    std::vector<Vector3> out;
    out.reserve(points.size());
    // Points whose object is gone are left out, so the result can be shorter and its indexes need
    // not match those of the input.
    for (const auto& p : points)
        if (Transform* t = p.Get()) out.push_back(t->position());
    return out;
}

}  // namespace Tools::AquaEditor::EntityObject
