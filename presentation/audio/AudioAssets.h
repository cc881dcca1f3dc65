#pragma once
// How the audio classes load and release clips and the mixer. Tests install their own loader to
// decide when a clip arrives.
#include "presentation/effects/AssetLoader.h"

namespace Framework::Audio {

struct AudioAssetsTag;
using IAudioAssets = Framework::Presentation::IAssetLoader<AudioAssetsTag>;

}  // namespace Framework::Audio
