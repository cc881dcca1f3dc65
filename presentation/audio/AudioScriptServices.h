#pragma once
// Adds the scripts' audio members of Orvane.Lua.Util (PlaySound, StopSound, StopSoundByTag,
// StopAllSounds, PlayBGM, PlayBGMSync, StopBGM, PlayEnvBGM, StopEnvBGM,
// AudioSnapshotTransitionTo) to every state made from then on, bound to the current audio
// manager. While no manager exists they do nothing and answer their neutral value (-1, nil);
// without Install the script API's stand-ins answer the same. Main thread only.
namespace Framework::Audio {

void InstallAudioScriptServices();
void RemoveAudioScriptServices();

}  // namespace Framework::Audio
