#pragma once
// Keyboard focus of the immediate-mode GUI: the id of the control that has it, 0 for none.
// Main thread only.
namespace OrlaxEngine {

class GUIUtility {
public:
    static int keyboardControl();
    static void SetKeyboardControl(int id);
};

}  // namespace OrlaxEngine
