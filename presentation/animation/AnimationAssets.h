#pragma once
// How the animation player loads and releases clips. Tests install their own loader to decide
// when a clip arrives.
#include "presentation/effects/AssetLoader.h"

namespace Framework::Animation {

struct AnimationAssetsTag;
using IAnimationAssets = Framework::Presentation::IAssetLoader<AnimationAssetsTag>;

}  // namespace Framework::Animation
