#pragma once
// A fish path in the editor scene: an object pinned at the origin whose children are the path's
// points, drawn in the scene view as spheres joined by lines.
#include <cstdint>
#include <memory>
#include <string>

#include "devtools/aquaeditor/EntityData.h"
#include "devtools/aquaeditor/EntityObject.h"
#include "engine/objects/Component.h"

namespace Tools::AquaEditor {

class FishPath : public OrlaxEngine::Component {
public:
    // The id is not stored: the record keeps EntityID 0 and no component reference, and the
    // object keeps the name "FishPath"; the caller sets the id.
    static std::shared_ptr<FishPathData> CreateNewFishPath(std::int32_t id, OrlaxEngine::Transform* root);
    static FishPath* CreateFishPathFromData(std::shared_ptr<FishPathData> data, OrlaxEngine::Transform* root);

    // The points become the active objects below this one, renamed "wp_1", "wp_2", ...
    void ResetFishPath();

    std::shared_ptr<FishPathData> data;
    EntityObject::Points waypoints;
    bool loop = true;
    bool highlight = false;
    std::string Label;

protected:
    void Update() override;
    void OnDrawGizmos() override;
    void OnDestroy() override;
};

}  // namespace Tools::AquaEditor
