#pragma once
// The scripts' view of the material controller and the outline facade:
// "Orvane.Graphics.DynamicMaterialController" (a component type for AddComponent) and the static
// "Orvane.Graphics.OutlineUtil".
namespace Orvane::Graphics {

void RegisterScriptBindings();
void UnregisterScriptBindings();

}  // namespace Orvane::Graphics
