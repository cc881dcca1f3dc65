/*
 * Keeps the focused control's id in one process-wide variable, initially 0.
 */
#include "engine/ui/GUIUtility.h"

namespace OrlaxEngine {
namespace {
int g_keyboardControl = 0;
}

int GUIUtility::keyboardControl() {
    return g_keyboardControl;
}
void GUIUtility::SetKeyboardControl(int id) {
    g_keyboardControl = id;
}

}  // namespace OrlaxEngine
