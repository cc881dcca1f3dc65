#pragma once
// Captures the rendered screen at the end of the frame into a new texture the caller owns.
#include <functional>
#include <memory>

#include "engine/objects/Component.h"

namespace OrlaxEngine {
class Texture2D;
}

namespace UI {

class AsyncScreenShot : public OrlaxEngine::Component {
public:
    static constexpr const char* OBJECT_NAME = "AsyncScreenShot";
    using Callback = std::function<void(std::shared_ptr<OrlaxEngine::Texture2D>)>;

    static AsyncScreenShot& Instance();
    void GetScreenShotAsync(Callback callback);

protected:
    void OnDestroy() override;

private:
    static inline AsyncScreenShot* _instance = nullptr;
};

}  // namespace UI
