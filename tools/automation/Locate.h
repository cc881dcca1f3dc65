#pragma once
// Element lookup for the automation commands: '>'-separated locator paths walked from a scene
// object, or instance ids with a path below them, and the readers and writers of the located
// elements. Main thread. Readers throw std::runtime_error where an element lacks what is read.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {
class Camera;
class Transform;
class Zorvid;
}  // namespace OrlaxEngine

namespace Tools::Automation {

using Element = OrlaxEngine::Transform*;
using ElementList = std::vector<Element>;

class Locate {
public:
    static constexpr std::string_view DEFAULT_CAMERA = "UICamera_Front";

    // Empty segments are kept: "A>>B" has three, "A>" ends with an empty one.
    static std::vector<std::string> Split(std::string_view path);

    // "locator" (child walk) wins over "offspring_locator" (descendant walk); neither: empty.
    static ElementList LocateTransform(const nlohmann::ordered_json& locator);
    static ElementList GetTransformListByInstanceID(const std::vector<int>& ids, std::string_view path);
    // The first descendant of that name: a direct child first at every level, then depth first.
    static Element FindChildRecursively(Element parent, std::string_view name);

    static std::vector<std::string> GetTextList(const ElementList& list);
    static void SetTextList(const ElementList& list, const std::string& text);
    static std::vector<float> GetSliderValueList(const ElementList& list);
    static std::vector<std::string> GetImgNameList(const ElementList& list);
    static std::vector<std::string> GetNameList(const ElementList& list);
    static std::vector<std::array<float, 2>> GetPositionList(const ElementList& list,
                                                             std::array<int, 2> screenSize,
                                                             const OrlaxEngine::Camera* camera);
    static std::vector<std::array<float, 2>> GetSizeList(const ElementList& list);
    static std::vector<std::int32_t> GetInstanceIDList(const ElementList& list);
    static std::vector<bool> GetToggleIsOnList(const ElementList& list);
    static ElementList GetParentTransformList(const ElementList& list);

    static OrlaxEngine::Vector2 UIPointToScreenPoint(const OrlaxEngine::Camera* camera,
                                                     OrlaxEngine::Vector3 world);
    static std::array<int, 2> GetScreenSize();
    // Of the canvas scaler on "UICanvas"; fails without one.
    static OrlaxEngine::Vector2 GetCanvasReferenceResolution();
    // The camera of the active object of that name, or null.
    static const OrlaxEngine::Camera* FindCamera(std::string_view name);

private:
    static ElementList Walk(ElementList list, const std::vector<std::string>& segments, std::size_t from,
                            bool descendants);
};

}  // namespace Tools::Automation
