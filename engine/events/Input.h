#pragma once
// Input of the current player, latched once per frame at its start. The headless client has
// no devices, so nothing arrives unless a test feeds frames: Input::Feed(frame) sets what the
// next frame sees. "Down" and "up" compare a frame's held keys and buttons with the previous
// frame's; a frame without a feed keeps holding what was held and reports no changes.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 1;
};

// Key codes as the engine numbers them (letters are their lower-case ASCII codes).
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
};

struct Gyroscope {
    bool enabled = false;
    Quaternion attitude;
    Vector3 rotationRate;
    Vector3 gravity;
    Vector3 userAcceleration;
};

// One frame of device input, as a test feeds it.
struct InputFrame {
    std::vector<Touch> touches;
    Vector3 mousePosition;
    Vector2 mouseScrollDelta;
    std::set<int> mouseButtonsHeld;  // 0 left, 1 right, 2 middle
    std::set<KeyCode> keysHeld;
    std::set<std::string, std::less<>> buttonsHeld;  // named virtual buttons ("Fire1", "Submit")
    std::map<std::string, float, std::less<>> axes;  // named axes ("Horizontal"), -1..1
    std::string inputString;                         // characters typed this frame
    Vector3 acceleration;
    Gyroscope gyro;
};

class Input {
public:
    // What the next frame reads.
    static void Feed(InputFrame frame);
    // Device facts (none on the headless client).
    static void SetDeviceSupport(bool touch, bool mouse, bool accelerometer, bool gyroscope);

    static int touchCount();
    static Touch GetTouch(int index);  // throws std::out_of_range past touchCount
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    static bool mousePresent();
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static const std::string& inputString();

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // 0 for an axis the frame does not name.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    static bool supportsAccelerometer();
    static bool supportsGyroscope();
    static Vector3 acceleration();  // zero without an accelerometer
    static Gyroscope gyro();        // all zero and disabled without a gyroscope
    // The gyroscope's switch, for this frame and the fed one; a frame fed later brings its own.
    static void SetGyroEnabled(bool enabled);
};

}  // namespace OrlaxEngine
