#pragma once
// Puts the SDK layer in place for the host: the facade object with its bridge, the internal
// analytics sender, and the SDK members of the scripts' Util. Main thread; repeated calls keep
// what is in place.
namespace SDKFramework::SdkHost {

void Start();
// Takes the analytics sender and the script hooks out again (the facade object stays).
void Stop();

}  // namespace SDKFramework::SdkHost
