#pragma once
// Offers the publisher wrapper to the scripts: QVSDK.LoginSDK, QVSDK.BanShuSDK, QVSDK.PaySDK and
// QVSDK.NotifySDK (New, and the shared instance through Instance), QVSDK.AIHelpUtil and
// QVSDK.AggregationSDKRequest. Class-wide texts are functions that read the value and set it
// when given one (`QVSDK.NotifySDK.FirebaseToken()`). Main thread only.
namespace QVSDK {

// Every script state made afterwards gets the classes; idempotent.
void RegisterScriptBindings();
void UnregisterScriptBindings();

}  // namespace QVSDK
