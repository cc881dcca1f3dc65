/*
 * Picks one of two local positions by the screen's aspect ratio: 1920 by 1080 (1.78) takes
 * Pos_Greater, 1024 by 768 (1.33) Pos_Smaller.
 */
#include "core/extensions/ResolutionUpdateCamera.h"

#include "engine/objects/Transform.h"
#include "engine/runtime/Screen.h"

namespace Framework::Utils::OrlaxEx {

void ResolutionUpdateCamera::Awake() {
    const float aspect =
        static_cast<float>(OrlaxEngine::Screen::width()) / static_cast<float>(OrlaxEngine::Screen::height());
    transform()->SetLocalPosition(aspect > 1.65f ? Pos_Greater : Pos_Smaller);
}

}  // namespace Framework::Utils::OrlaxEx
