#pragma once
// Lets object templates name the presentation components (effect leftovers and timers, safe
// areas and layout adapters, touch and drag rotation, localized text, widgets, lists, remote
// images and visual helpers) with their fields. Type and field names: docs/asset-records.md.
// Main thread only.
namespace Framework::Presentation {

void RegisterContentComponents();
void UnregisterContentComponents();

}  // namespace Framework::Presentation
