#pragma once
// Lets object templates carry "RodController", "HandInfo", "FishInfo" and "SfxAssetLoader". Value
// fields are text
// as the template stores it (numbers, true/false, vectors as "x y z", the look-at factors
// as a list of numbers); references are object paths below the component's object ("" is the object
// itself), repeated for the lists (handBones, LookAtConstrains), looked up once the instance is
// complete. Main thread only.
namespace Gameplay {

void RegisterTemplateComponents();
void UnregisterTemplateComponents();

}  // namespace Gameplay
