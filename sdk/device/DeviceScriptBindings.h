#pragma once
// Offers sharing and vibration to the scripts: ThirdSDK.NativeShareUtil (ShareImage,
// ShareTexture, ShareText; a script callback gets (shared, target) on the main thread) and
// ThirdSDK.VibrationUtil (the static taps, IsInit read and set, New with the pattern and cancel
// operations). Main thread only.
namespace ThirdSDK {

// Every script state made afterwards gets the classes; idempotent.
void RegisterScriptBindings();
void UnregisterScriptBindings();

}  // namespace ThirdSDK
