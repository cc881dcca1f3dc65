/*
 * Copies the rendered screen into an RGB24 texture at the end of the frame and hands it to a
 * callback. Instance makes the shared component on first use, on an object kept across scene
 * loads, and GetScreenShotAsync queues a one-shot handler on the player's end-of-frame event.
 */
#include "presentation/remote/AsyncScreenShot.h"

#include "engine/objects/Object.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Texture.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"

namespace UI {

AsyncScreenShot& AsyncScreenShot::Instance() {
    if (!_instance) {
        OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Create(OBJECT_NAME);
        OrlaxEngine::Object::DontDestroyOnLoad(go);
        _instance = go->AddComponent<AsyncScreenShot>();
    }
    return *_instance;
}

void AsyncScreenShot::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// The handler needs its own id to unregister, but Add returns it only after taking the handler, so
// the two share it through a heap int.
void AsyncScreenShot::GetScreenShotAsync(Callback callback) {
    // Once, after this frame has rendered; nothing when the component is gone by then.
    auto id = std::make_shared<int>(0);
    OrlaxEngine::Ref<AsyncScreenShot> self(this);
    *id = OrlaxEngine::Player::Current().endOfFrame().Add([id, self, callback = std::move(callback)] {
        OrlaxEngine::Player::Current().endOfFrame().Remove(*id);
        if (!self.Get()) return;
        const int w = OrlaxEngine::Screen::width(), h = OrlaxEngine::Screen::height();
        auto texture =
            std::make_shared<OrlaxEngine::Texture2D>(w, h, OrlaxEngine::TextureFormat::RGB24, false);
        texture->ReadPixels(OrlaxEngine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
        texture->Apply();
        if (callback) callback(std::move(texture));
    });
}

}  // namespace UI
