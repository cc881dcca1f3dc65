#pragma once
// Offers the advertising items to the scripts: Admob.AdmobFactory (Instance and the four create
// operations) and the four item classes (New, Load, Show, LoadAd, DestroyAd,
// RegisterReloadHandler and the script-replaceable callbacks). A script callback runs on the
// main thread at the frame after the SDK raised it. Main thread only.
namespace Admob {

// Every script state made afterwards gets the classes; idempotent.
void RegisterScriptBindings();
void UnregisterScriptBindings();

}  // namespace Admob
