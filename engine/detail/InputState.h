#pragma once
#include <optional>

#include "engine/events/Input.h"

namespace OrlaxEngine::detail {

// Input of one player: the frame being read, the one before it, and a fed frame waiting.
struct InputState {
    InputFrame current;
    InputFrame previous;
    std::optional<InputFrame> fed;
    bool touchSupported = false;
    bool mousePresent = false;
    bool accelerometer = false;
    bool gyroscope = false;
    bool multiTouch = true;

    // At the start of each frame.
    void Latch() {
        previous = current;
        if (fed) {
            current = std::move(*fed);
            fed.reset();
        } else {
            // Held state carries over; per-frame values do not.
            current.touches.clear();
            current.mouseScrollDelta = {};
            current.inputString.clear();
        }
    }
};

}  // namespace OrlaxEngine::detail
