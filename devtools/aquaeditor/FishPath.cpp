/*
 * Builds fish path objects in the editor scene and keeps each one in step with its shared data
 * record. Both factories start from MakePath, which attaches the record to the component, and then
 * point the record's Go back at the object. After creation the data flows from component to
 * record: Update writes placement, loop flag and label, so an edit made only in the record's loop
 * is overwritten.
 */
#include "devtools/aquaeditor/FishPath.h"

#include "devtools/aquaeditor/AquaRoot.h"
#include "devtools/aquaeditor/DebugDrawUtil.h"
#include "engine/rendering/Gizmos.h"

namespace Tools::AquaEditor {

using OrlaxEngine::Color;
using OrlaxEngine::Gizmos;
using OrlaxEngine::Transform;
using OrlaxEngine::Zorvid;

namespace {
FishPath* MakePath(const std::shared_ptr<FishPathData>& data, Transform* root) {
    Zorvid* object = Zorvid::Create("FishPath");
    FishPath* path = object->AddComponent<FishPath>();
    path->data = data;
    EntityObject::PlaceUnder(*object, root);
    return path;
}
}  // namespace

std::shared_ptr<FishPathData> FishPath::CreateNewFishPath(std::int32_t, Transform* root) {
    auto data = std::make_shared<FishPathData>();
    data->Go = MakePath(data, root)->zorvid();
    return data;
}

// Copies loop and Label out of the record before Update can run the other way; otherwise the
// component's default loop of true would replace the stored flag. The record must not be null,
// since it is dereferenced without a check.
FishPath* FishPath::CreateFishPathFromData(std::shared_ptr<FishPathData> data, Transform* root) {
    FishPath* path = MakePath(data, root);
    Zorvid& object = *path->zorvid();
    object.SetName("FishPath_" + std::to_string(data->EntityID));
    // Just the value 1 counts as looping: a record holding 2 gives false here, and Update then
    // stores 0.
    path->loop = data->loop == 1;
    path->Label = data->Label;
    EntityObject::AddPointObjects(object, data->waypoints, path->waypoints);
    data->Go = &object;
    return path;
}

void FishPath::ResetFishPath() {
    EntityObject::CollectPoints(*zorvid(), waypoints);
}

void FishPath::Update() {
    if (!data) return;
    EntityObject::PinToOrigin(*transform());
    EntityObject::MirrorPlacement(*data, *transform());
    data->loop = loop ? 1 : 0;
    // An empty Label is not copied, so clearing it on the component leaves the record's text as it
    // was.
    if (!Label.empty()) data->Label = Label;
}

void FishPath::OnDrawGizmos() {
    if (!AquaRoot::displayFishPath) return;
    const auto points = EntityObject::Positions(waypoints);
    const Color marked = Color::yellow();
    if (points.size() >= 2 && !Label.empty())
        DebugDrawUtil::DrawString("Path:[" + Label + "]", points[0], highlight ? marked : Color::green());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Gizmos::SetColor(highlight ? marked : Color(0, 1, 1, 1));
        Gizmos::DrawSphere(points[i], EntityObject::SphereRadius(highlight));
        Gizmos::SetColor(highlight ? Color::green() : Color::red());
        if (i + 1 < points.size()) Gizmos::DrawLine(points[i], points[i + 1]);
        // Closes the path from the last point to the first; with a single point both ends are the
        // same.
        if (loop && i + 1 == points.size()) Gizmos::DrawLine(points[0], points[i]);
    }
}

void FishPath::OnDestroy() {
    if (data) data->OnDispose();
}

}  // namespace Tools::AquaEditor
