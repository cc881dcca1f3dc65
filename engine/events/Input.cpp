/*
 * Answers input queries from the current player's InputState, which holds the current frame, the
 * previous frame and possibly a fed frame still waiting. Feed only stores that waiting frame, so
 * queries do not change until it is latched. Held queries read the current frame, while down and
 * up queries compare it with the previous one. The device flags are kept apart from the frames,
 * and those for the accelerometer and gyroscope decide whether their readings are passed on.
 */
#include "engine/events/Input.h"

#include <stdexcept>

#include "engine/detail/InputState.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {

detail::InputState& I() {
    return Player::Current().input();
}

// Key may differ from the set's element type: buttonsHeld has a transparent comparator, so a
// string_view is looked up without a temporary string.
template <class Set, class Key>
bool Held(const Set& s, const Key& k) {
    return s.find(k) != s.end();
}

template <class Set, class Key>
bool Down(const Set& now, const Set& before, const Key& k) {
    return Held(now, k) && !Held(before, k);
}

}  // namespace

void Input::Feed(InputFrame frame) {
    // A second feed before the next frame replaces the first, so a press and its release need two
    // separate frames to be seen.
    I().fed = std::move(frame);
}

void Input::SetDeviceSupport(bool touch, bool mouse, bool accelerometer, bool gyroscope) {
    auto& i = I();
    i.touchSupported = touch;
    i.mousePresent = mouse;
    i.accelerometer = accelerometer;
    i.gyroscope = gyroscope;
}

int Input::touchCount() {
    return static_cast<int>(I().current.touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = I().current.touches;
    // Both bounds are checked before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Index out of bounds.");
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    // Refers to the live frame; copy the list to keep it beyond this frame. GetTouch returns a
    // copy.
    return I().current.touches;
}
bool Input::touchSupported() {
    return I().touchSupported;
}
bool Input::multiTouchEnabled() {
    return I().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    I().multiTouch = enabled;
}

bool Input::mousePresent() {
    return I().mousePresent;
}
Vector3 Input::mousePosition() {
    return I().current.mousePosition;
}
Vector2 Input::mouseScrollDelta() {
    return I().current.mouseScrollDelta;
}
bool Input::GetMouseButton(int b) {
    return Held(I().current.mouseButtonsHeld, b);
}
bool Input::GetMouseButtonDown(int b) {
    return Down(I().current.mouseButtonsHeld, I().previous.mouseButtonsHeld, b);
}
bool Input::GetMouseButtonUp(int b) {
    // The frames are swapped, which turns the test into "held before, not now": previous {0} and
    // current {} report button 0 as up.
    return Down(I().previous.mouseButtonsHeld, I().current.mouseButtonsHeld, b);
}

bool Input::GetKey(KeyCode k) {
    return Held(I().current.keysHeld, k);
}
bool Input::GetKeyDown(KeyCode k) {
    return Down(I().current.keysHeld, I().previous.keysHeld, k);
}
bool Input::GetKeyUp(KeyCode k) {
    return Down(I().previous.keysHeld, I().current.keysHeld, k);
}

bool Input::anyKey() {
    const auto& c = I().current;
    return !c.keysHeld.empty() || !c.mouseButtonsHeld.empty();
}

bool Input::anyKeyDown() {
    const auto& c = I().current;
    const auto& p = I().previous;
    // Compared key by key, so a new key counts even while another stays held: {A} then {A, B} is
    // true, {A} then {A} is false.
    for (KeyCode k : c.keysHeld)
        if (!Held(p.keysHeld, k)) return true;
    for (int b : c.mouseButtonsHeld)
        if (!Held(p.mouseButtonsHeld, b)) return true;
    return false;
}

const std::string& Input::inputString() {
    return I().current.inputString;
}

bool Input::GetButton(std::string_view name) {
    return Held(I().current.buttonsHeld, name);
}
bool Input::GetButtonDown(std::string_view name) {
    return Down(I().current.buttonsHeld, I().previous.buttonsHeld, name);
}
bool Input::GetButtonUp(std::string_view name) {
    return Down(I().previous.buttonsHeld, I().current.buttonsHeld, name);
}

float Input::GetAxis(std::string_view name) {
    const auto& axes = I().current.axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

float Input::GetAxisRaw(std::string_view name) {
    const float v = GetAxis(name);
    // Keeps only the sign, with no dead zone: 0.2 gives 1 and -0.7 gives -1.
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

bool Input::supportsAccelerometer() {
    return I().accelerometer;
}
bool Input::supportsGyroscope() {
    return I().gyroscope;
}
Vector3 Input::acceleration() {
    return I().accelerometer ? I().current.acceleration : Vector3();
}
void Input::SetGyroEnabled(bool enabled) {
    auto& i = I();
    i.current.gyro.enabled = enabled;
    // The waiting frame carries its own switch, which would undo this change once it became
    // current.
    if (i.fed) i.fed->gyro.enabled = enabled;
}

Gyroscope Input::gyro() {
    return I().gyroscope ? I().current.gyro : Gyroscope{false, Quaternion(0, 0, 0, 0), {}, {}, {}};
}

}  // namespace OrlaxEngine
