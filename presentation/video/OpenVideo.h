#pragma once
// The opening video: plays, and leaves for the entry scene when skipped or at the end of its
// first play. Also the switch of the entry-update screen's built-in object. Main thread only.
#include <memory>
#include <string>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/VideoPlayer.h"
#include "engine/ui/UIButton.h"

namespace Orvane {

class OpenVideo : public OrlaxEngine::Component {
public:
    static constexpr const char* EntryScene = "Scenes/Entry";

    OrlaxEngine::VideoPlayer* player = nullptr;
    std::string url;
    OrlaxEngine::UI::Button* skipButton = nullptr;

    void OnSkipButtonClick();
    void ReachedEnd(OrlaxEngine::VideoPlayer& source);

protected:
    void Start() override;
    void OnDestroy() override { m_life.reset(); }

private:
    // The button and the video may outlive the intro; their listeners then do nothing.
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

class EntryUpdateSceneUtil {
public:
    static inline OrlaxEngine::Ref<OrlaxEngine::Zorvid> UpdateMoldel;
    static void SetEnable(bool enable, bool autodestroy);
};

}  // namespace Orvane
