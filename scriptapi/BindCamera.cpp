// Script bindings of cameras: the settings scripts read and write and the point conversions.
#include "engine/rendering/Camera.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

// Registers the camera as a script class derived from Component and then as a component type, both
// under the same name, which has to stay identical in the two calls.
void BindCamera(LuaState& state) {
    using OrlaxEngine::Camera;
    using OrlaxEngine::Vector3;
    // Entries made with Field go straight to the data member, so a write runs no camera code. The
    // aspect differs: its writes go through SetAspect. The pixel sizes are given a getter only.
    // The conversion lambdas fix the call to a single Vector3 argument.
    ClassBuilder<Camera, OrlaxEngine::Component>(state, "OrlaxEngine.Camera")
        .Constant("__typename", std::string("OrlaxEngine.Camera"))
        .Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Property("aspect", &Camera::aspect, &Camera::SetAspect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("WorldToScreenPoint", [](Camera& c, Vector3 p) { return c.WorldToScreenPoint(p); })
        .Method("WorldToViewportPoint", [](Camera& c, Vector3 p) { return c.WorldToViewportPoint(p); })
        .Method("ScreenToWorldPoint", [](Camera& c, Vector3 p) { return c.ScreenToWorldPoint(p); })
        .StaticMethod("GetMain", [] { return Camera::main(); });
    RegisterComponentType<Camera>("OrlaxEngine.Camera");
}

}  // namespace Orvane::Lua::detail
