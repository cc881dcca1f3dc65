#pragma once
// Offers the gameplay scene components to the scripts: their public fields and operations,
// callbacks that take a script function, and class-wide values as functions that read the value
// and set it when given one (`Gameplay.Joystick.HorizontalValue()`). Main thread only.
namespace Gameplay {

// Every script state made afterwards gets the classes; idempotent.
void RegisterScriptBindings();
void UnregisterScriptBindings();

}  // namespace Gameplay
