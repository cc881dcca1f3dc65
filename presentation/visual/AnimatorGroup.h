#pragma once
// Animator-driven UI pieces: a group of animators played in sequence or together, a proxy that
// hides objects and plays a state, the "open"/"close" tween trigger of a panel, a toggle that
// drives an animator parameter and toggle colour states.
#include <functional>
#include <string>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UIToggle.h"

namespace OrlaxEngine {
class Animator;
class AnimatorController;
}  // namespace OrlaxEngine

namespace UI {

class AnimatorGroup : public OrlaxEngine::Component {
public:
    using Callback = std::function<void()>;
    using ItemCallback = std::function<void(int)>;

    std::vector<OrlaxEngine::Ref<OrlaxEngine::Animator>> animators;
    float intervalTime = 0;
    std::string aniName;
    bool isRuning = false;
    Callback callBack;
    ItemCallback itemStarCallBack;
    ItemCallback itemEndCallBack;

    // The direct children that are active and carry an animator, in child order.
    void Init();
    void PlaySequence(float interval, std::string name, Callback done, ItemCallback itemEnd,
                      ItemCallback itemStart);
    void PlayTogether(std::string name, float endTime, Callback endCallBack, Callback starCallBack);
    void PlayItems(const std::string& name, const std::vector<int>& itemIndexs);
    // Pauses the sequence; ReStart goes on with the next item without an end call for this one.
    void Stop() { canRun = false; }
    void ReStart();

protected:
    void Update() override;

private:
    void Reset();
    void PlayAt(int i, const std::string& name);

    bool canRun = false;
    bool isReStart = false;
    int index = 0;
    float startTime = 0;
};

}  // namespace UI

class UIAnimProxy : public OrlaxEngine::Component {
public:
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Zorvid>> needCloseList;

    void Play(const std::string& stateName);
    void PlayByHash(int stateHash);
    // Takes the animator of the object again.
    void Awake() override;

private:
    void CloseList();
    OrlaxEngine::Ref<OrlaxEngine::Animator> _animator;
};

class PlivetHelper : public OrlaxEngine::Component {
public:
    static constexpr const char* kOpenId = "open";
    static constexpr const char* kCloseId = "close";

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> tweenerTarget;
    float durationClose = 0;

    // true: the "open" tweens at the end of this frame; false: the "close" tweens now.
    void PopPanel(bool open);

protected:
    void Start() override;

private:
    void RestartTweens(const char* id);
};

namespace UI {

class AnimationToggle : public OrlaxEngine::UI::Toggle {
public:
    OrlaxEngine::Ref<OrlaxEngine::Object> toggleAnim;  // the designer's controller, not read

protected:
    void Start() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::Animator> m_animator;
};

}  // namespace UI

class ToggleHelper : public OrlaxEngine::Component {
public:
    struct HelperElement {
        OrlaxEngine::Color selected{1, 1, 1, 1};
        OrlaxEngine::Color unselect{0, 0, 0, 1};
        OrlaxEngine::Ref<OrlaxEngine::Zorvid> target;
    };

    std::vector<HelperElement> targetList;

    void SetToggleSelectColor(bool on);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::UI::Toggle> toggle;
    int m_listener = 0;
};
