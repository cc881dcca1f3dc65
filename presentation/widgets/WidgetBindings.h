#pragma once
// The scripts' view of the touch and widget components: "UI.VirtualButton", "UI.DragDir",
// "UI.GamePadBtn", "TransimButton", "OrlaxEngine.UI.Empty4Raycast" and
// "Framework.Utils.OrlaxEx.GentlyRotation", each a component type for AddComponent. Their events
// follow detail/ScriptEvents.h; the pointer event data reaches the scripts as a copy.
namespace UI {

void RegisterWidgetBindings();
void UnregisterWidgetBindings();

}  // namespace UI
