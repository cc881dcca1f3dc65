/*
 * Queues closures that turn a camera over several frames and then bring a follower back to its
 * place. Rotate and LookAt differ only in the goal they give Turn, which pushes a turning step and
 * a follower step. Advance runs the front step and removes it once it returns true.
 */
#include "tools/automation/CameraMoves.h"

#include <memory>
#include <optional>

#include "engine/objects/FindObjects.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

void CameraMoves::Push(Step step) {
    std::lock_guard lock(m_mutex);
    m_steps.push_back(std::move(step));
    ++m_queued;
}

void CameraMoves::Turn(Transform* camera, Transform* follower,
                       std::function<Quaternion(const Transform&)> target, float speed) {
    Ref<Transform> cam(camera), fol(follower);
    // Both pointers must be valid here. The offset is measured at queueing time, before the moves
    // ahead have run, and is added back unrotated.
    auto offset = std::make_shared<Vector3>(follower->position() - camera->position());
    auto goal = std::make_shared<std::optional<Quaternion>>();
    Push([cam, goal, target, speed]() {
        Transform* c = cam.Get();
        if (!c) return true;
        // The goal is set on the first run, from the rotation that earlier moves left: two queued
        // turns of 90 degrees about y end at 180. It sits behind a shared_ptr because Advance runs
        // a copy of the step, and the next frame's copy must see the same goal.
        if (!*goal) *goal = target(*c);
        const Quaternion next = speed > 0 ? Quaternion::RotateTowards(c->rotation(), **goal, speed) : **goal;
        c->SetRotation(next);
        return Quaternion::Angle(next, **goal) < 1e-3f;
    });
    Push([cam, fol, offset]() {
        if (cam.Get() && fol.Get()) fol.Get()->SetPosition(cam.Get()->position() + *offset);
        return true;
    });
}

void CameraMoves::Rotate(Transform* camera, Transform* follower, float x, float y, float z, float speed) {
    Turn(
        camera, follower, [x, y, z](const Transform& c) { return c.rotation() * Quaternion::Euler(x, y, z); },
        speed);
}

void CameraMoves::LookAt(Transform* target, Transform* camera, Transform* follower, float speed) {
    Ref<Transform> aim(target);
    Turn(
        camera, follower,
        [aim](const Transform& c) {
            return aim.Get() ? Quaternion::LookRotation(aim.Get()->position() - c.position()) : c.rotation();
        },
        speed);
}

void CameraMoves::Advance() {
    Step step;
    {
        std::lock_guard lock(m_mutex);
        if (m_steps.empty()) return;
        step = m_steps.front();
    }
    // Run outside the lock: a step may touch the scene, and the scene may queue more.
    if (!step()) return;
    std::lock_guard lock(m_mutex);
    // The step may have called Clear, which leaves nothing to pop.
    if (!m_steps.empty()) m_steps.pop_front();
}

void CameraMoves::Clear() {
    std::lock_guard lock(m_mutex);
    // m_queued is left alone, so the count never goes back.
    m_steps.clear();
}

std::size_t CameraMoves::Size() const {
    std::lock_guard lock(m_mutex);
    return m_steps.size();
}

std::uint64_t CameraMoves::Queued() const {
    std::lock_guard lock(m_mutex);
    return m_queued;
}

Transform* CameraMoves::FindAnywhere(std::string_view name) {
    for (Transform* t : FindObjectsOfType<Transform>(true))
        if (t->zorvid()->name() == name) return t;
    return nullptr;
}

}  // namespace Tools::Automation
