#pragma once
// The scripts' view of the touch and widget components: "UI.VirtualButton", "UI.DragDir",
// "UI.GamePadBtn", "TransimButton", "OrlaxEngine.UI.Empty4Raycast" and
// "Framework.Utils.OrlaxEx.GentlyRotation", each a component type for AddComponent. An event
// member set to a function makes that function its only subscriber; nil clears it; reading it
// gives the number of subscribers.
namespace UI {

void RegisterWidgetBindings();
void UnregisterWidgetBindings();

}  // namespace UI
