#pragma once
// Connects the scripts' audio members of Util to the audio manager. While no manager exists
// they do nothing and answer their neutral value.
namespace Framework::Audio {

void InstallAudioScriptServices();
void RemoveAudioScriptServices();

}  // namespace Framework::Audio
