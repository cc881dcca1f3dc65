/*
 * Reads and writes the screen settings in the current player's app state, looked up again on each
 * call, except for the full-screen flag, which is one file-level variable shared by all players.
 */
#include "engine/runtime/Screen.h"

#include "engine/detail/AppState.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {
detail::AppState& A() {
    return Player::Current().app();
}
}  // namespace

int Screen::width() {
    return A().screenWidth;
}
int Screen::height() {
    return A().screenHeight;
}
namespace {
bool g_fullScreen = true;
}  // namespace

bool Screen::fullScreen() {
    return g_fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    g_fullScreen = fullScreen;
    SetResolution(width, height);
}

void Screen::SetResolution(int width, int height) {
    A().screenWidth = width;
    A().screenHeight = height;
}
Rect Screen::safeArea() {
    auto& a = A();
    // Until an area is set, the result follows the resolution: 1920 by 1080 gives Rect(0, 0, 1920,
    // 1080). Once set, the area stays as it is when SetResolution runs.
    return a.safeArea.value_or(
        Rect(0, 0, static_cast<float>(a.screenWidth), static_cast<float>(a.screenHeight)));
}
void Screen::SetSafeArea(Rect area) {
    A().safeArea = area;
}
ScreenOrientation Screen::orientation() {
    return A().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
    A().orientation = o;
}
float Screen::dpi() {
    return A().dpi;
}
void Screen::SetDpi(float dpi) {
    A().dpi = dpi;
}
int Screen::sleepTimeout() {
    return A().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    A().sleepTimeout = timeout;
}

}  // namespace OrlaxEngine
