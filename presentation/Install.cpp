/*
 * Starts and stops the presentation layer in two phases. Install and Uninstall choose a helper by
 * phase: one pair handles the component factories, the other the script services and script
 * bindings. Each uninstall helper makes the calls of its partner in exactly the opposite order, so
 * a step added to one needs its counterpart at the mirrored place in the other.
 */
#include "presentation/Install.h"

#include "presentation/ContentComponents.h"
#include "presentation/animation/AnimationBindings.h"
#include "presentation/animation/AnimationComponents.h"
#include "presentation/audio/AudioComponents.h"
#include "presentation/audio/AudioScriptServices.h"
#include "presentation/effects/ParticleHelpers.h"
#include "presentation/layout/LayoutBindings.h"
#include "presentation/lists/ListBindings.h"
#include "presentation/remote/RemoteBindings.h"
#include "presentation/scene/SceneBindings.h"
#include "presentation/text/TextBindings.h"
#include "presentation/visual/VisualBindings.h"
#include "presentation/widgets/SmallComponents.h"
#include "presentation/widgets/WidgetBindings.h"

namespace Presentation {

namespace {

void InstallBeforeScripts() {
    Framework::Audio::RegisterAudioComponents();
    Framework::Presentation::RegisterContentComponents();
}

// The content components were registered last, so they go first.
void UninstallBeforeScripts() {
    Framework::Presentation::UnregisterContentComponents();
    Framework::Audio::UnregisterAudioComponents();
}

// The services of audio, effects, animation and widgets go in before the first class binding. A
// new binding belongs after them, with its removal mirrored in UninstallScriptBindings.
void InstallScriptBindings() {
    Framework::Audio::InstallAudioScriptServices();
    Framework::Sfx::InstallEffectScriptServices();
    Framework::Animation::InstallAnimationScriptServices();
    Framework::Utils::OrlaxEx::InstallWidgetScriptServices();
    UI::RegisterRemoteBindings();
    Framework::SceneMgr::RegisterSceneScriptBindings();
    Framework::Animation::RegisterAnimationScriptBindings();
    UI::RegisterWidgetBindings();
    RegisterListBindings();
    RegisterTextBindings();
    RegisterLayoutBindings();
    RegisterVisualBindings();
}

void UninstallScriptBindings() {
    UnregisterVisualBindings();
    UnregisterLayoutBindings();
    UnregisterTextBindings();
    UnregisterListBindings();
    UI::UnregisterWidgetBindings();
    Framework::Animation::UnregisterAnimationScriptBindings();
    Framework::SceneMgr::UnregisterSceneScriptBindings();
    UI::UnregisterRemoteBindings();
    Framework::Utils::OrlaxEx::RemoveWidgetScriptServices();
    Framework::Animation::RemoveAnimationScriptServices();
    Framework::Sfx::RemoveEffectScriptServices();
    Framework::Audio::RemoveAudioScriptServices();
}

}  // namespace

// Handles one phase per call, so a full start takes two calls. The switch has no default: a value
// other than these two does nothing, and the same holds for Uninstall.
void Install(Framework::InstallPhase phase) {
    switch (phase) {
        case Framework::InstallPhase::BeforeScripts:
            InstallBeforeScripts();
            break;
        case Framework::InstallPhase::ScriptBindings:
            InstallScriptBindings();
            break;
    }
}

void Uninstall(Framework::InstallPhase phase) {
    switch (phase) {
        case Framework::InstallPhase::BeforeScripts:
            UninstallBeforeScripts();
            break;
        case Framework::InstallPhase::ScriptBindings:
            UninstallScriptBindings();
            break;
    }
}

}  // namespace Presentation
