#pragma once
// Puts the SDK layer in place for the host: the facade object with its bridge, the internal
// analytics sender, the SDK members of the scripts' Util, the publisher wrapper's script classes
// and the device side of NativeUtil. Main thread; repeated calls keep what is in place.
namespace SDKFramework::SdkHost {

void Start();
// Takes the analytics sender, the script hooks and classes and the device side out again (the
// facade object stays).
void Stop();

}  // namespace SDKFramework::SdkHost
