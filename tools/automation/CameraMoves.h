#pragma once
// The camera-movement queue of the head-mounted-view commands: steps advanced one per frame,
// the first in the queue until it reports done. Guarded by its own lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>

#include "engine/maths/Quaternion.h"

namespace OrlaxEngine {
class Transform;
}

namespace Tools::Automation {

class CameraMoves {
public:
    using Step = std::function<bool()>;  // true when finished

    void Push(Step step);
    // A rotation of the camera by degrees (x, y, z) at `speed` degrees per frame (0: at once),
    // then a step that puts the follower back at its offset from the camera.
    void Rotate(OrlaxEngine::Transform* camera, OrlaxEngine::Transform* follower, float x, float y, float z,
                float speed);
    // The same for turning the camera towards the target.
    void LookAt(OrlaxEngine::Transform* target, OrlaxEngine::Transform* camera,
                OrlaxEngine::Transform* follower, float speed);
    void Advance();
    void Clear();
    std::size_t Size() const;
    // Movements queued so far; a waiting check compares it to see whether one came meanwhile.
    std::uint64_t Queued() const;

    // Any object of the name, inactive ones included; null when none.
    static OrlaxEngine::Transform* FindAnywhere(std::string_view name);

private:
    void Turn(OrlaxEngine::Transform* camera, OrlaxEngine::Transform* follower,
              std::function<OrlaxEngine::Quaternion(const OrlaxEngine::Transform&)> target, float speed);
    mutable std::mutex m_mutex;
    std::deque<Step> m_steps;
    std::uint64_t m_queued = 0;
};

}  // namespace Tools::Automation
