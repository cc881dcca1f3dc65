#pragma once
#include "engine/maths/Rect.h"

namespace OrlaxEngine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    // The part of the screen free of notches and rounded corners, in pixels.
    static Rect safeArea();
    static void SetSafeArea(Rect area);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static float dpi();  // 0 when unknown
    static void SetDpi(float dpi);
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);  // seconds, or a SleepTimeout value
};

}  // namespace OrlaxEngine
