#pragma once
// Scene-view text for the map editor; the headless editor shows none.
#include <optional>
#include <string_view>

#include "engine/maths/Color.h"
#include "engine/maths/Vector3.h"

namespace Tools::AquaEditor {

class DebugDrawUtil {
public:
    static void DrawString(std::string_view, OrlaxEngine::Vector3,
                           std::optional<OrlaxEngine::Color> = std::nullopt) {}
};

}  // namespace Tools::AquaEditor
