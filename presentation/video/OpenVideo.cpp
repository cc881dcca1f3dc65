/*
 * Loops a video until it first reaches its loop point or the skip button is clicked; either way
 * the same handler pauses it and loads the entry scene. The listeners hold a weak life token, so
 * they do nothing once the component has dropped it. Separately, a static switch creates, shows,
 * hides or destroys one shared object.
 */
#include "presentation/video/OpenVideo.h"

#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/objects/SceneManager.h"
#include "engine/runtime/Debug.h"

namespace Orvane {

void OpenVideo::Start() {
    std::weak_ptr<char> life = m_life;
    if (skipButton)
        skipButton->onClick.Add([this, life] {
            if (!life.expired()) OnSkipButtonClick();
        });
    if (!player) return;
    player->isLooping = true;
    player->loopPointReached.Add([this, life](OrlaxEngine::VideoPlayer& source) {
        if (!life.expired()) ReachedEnd(source);
    });
}

void OpenVideo::OnSkipButtonClick() {
    if (player) player->Pause();
    OrlaxEngine::SceneManager::LoadScene(EntryScene, OrlaxEngine::LoadSceneMode::Single);
}

void OpenVideo::ReachedEnd(OrlaxEngine::VideoPlayer&) {
    OrlaxEngine::Debug::Log("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    OnSkipButtonClick();
}

void EntryUpdateSceneUtil::SetEnable(bool enable, bool autodestroy) {
    if (enable) {
        if (!UpdateMoldel) {
            auto moldel = OrlaxEngine::Resources::Load<OrlaxEngine::Moldel>("UpdateMoldel/EntryUpdateScene");
            if (moldel) UpdateMoldel = moldel->Instantiate();
        }
        if (auto* z = UpdateMoldel.Get()) z->SetActive(true);
        return;
    }
    auto* z = UpdateMoldel.Get();
    if (!z) return;
    if (autodestroy) {
        OrlaxEngine::Object::Destroy(z);
        // Clearing the reference makes the next enable load and instantiate a new object.
        UpdateMoldel = {};
    } else {
        z->SetActive(false);
    }
}

}  // namespace Orvane
