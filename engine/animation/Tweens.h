#pragma once
// The running tweens of the process and the shortcuts that make them. New tweens start
// playing at once and are advanced by a hidden runner object each frame (created on first use
// in the current player; when that player goes, its tweens are dropped without callbacks).
// Step advances them by hand.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/maths/Color.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {
class Transform;
class RectTransform;
namespace UI {
class Graphic;
class CanvasGroup;
class Image;
}  // namespace UI
}  // namespace OrlaxEngine

namespace OrlaxEngine::Tweening {

enum class RotateMode { Fast, FastBeyond360 };

class Tweens {
public:
    // Registers a new top-level tween (the shortcuts do this).
    template <class T>
    static std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        Register(tween);
        return tween;
    }
    static std::shared_ptr<Sequence> NewSequence();
    static std::shared_ptr<Tweener<float>> To(std::function<float()> get,
                                              std::function<void(const float&)> set, float end,
                                              float duration);
    // Integer values round half to even on the way.
    static std::shared_ptr<Tweener<int>> To(std::function<int()> get, std::function<void(const int&)> set,
                                            int end, float duration);
    static std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> get,
                                                std::function<void(const Vector3&)> set, Vector3 end,
                                                float duration);

    static std::shared_ptr<Tweener<Vector3>> DOMove(Transform* t, Vector3 end, float duration);
    static std::shared_ptr<Tweener<Vector3>> DOLocalMove(Transform* t, Vector3 end, float duration);
    static std::shared_ptr<Tweener<Vector3>> DOScale(Transform* t, Vector3 end, float duration);
    static std::shared_ptr<Tweener<Vector3>> DOScale(Transform* t, float end, float duration);
    // Fast turns the short way to the end rotation; FastBeyond360 runs the Euler angles as given.
    static std::shared_ptr<Tween> DORotate(Transform* t, Vector3 endEuler, float duration,
                                           RotateMode mode = RotateMode::Fast);
    static std::shared_ptr<Tween> DOLocalRotate(Transform* t, Vector3 endEuler, float duration,
                                                RotateMode mode = RotateMode::Fast);
    static std::shared_ptr<Tweener<Vector2>> DOAnchorPos(RectTransform* r, Vector2 end, float duration);
    static std::shared_ptr<Tweener<Vector2>> DOSizeDelta(RectTransform* r, Vector2 end, float duration);
    static std::shared_ptr<Tweener<float>> DOFade(UI::Graphic* g, float endAlpha, float duration);
    static std::shared_ptr<Tweener<float>> DOFade(UI::CanvasGroup* g, float endAlpha, float duration);
    static std::shared_ptr<Tweener<Color>> DOColor(UI::Graphic* g, Color end, float duration);
    static std::shared_ptr<Tweener<float>> DOFillAmount(UI::Image* image, float end, float duration);

    // Advances every playing tween (unscaled ones by the unscaled delta).
    static void Step(float deltaTime, float unscaledDeltaTime);
    // The number killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static void KillAll(bool complete = false);
    static std::vector<std::shared_ptr<Tween>> TweensById(std::string_view id);
    static std::vector<std::shared_ptr<Tween>> TweensByTarget(const Object* target);
    static bool IsTweening(const Object* target);
    static int TotalPlayingTweens();
    // Drops every tween without callbacks.
    static void Clear();

private:
    static void Register(std::shared_ptr<Tween> tween);
};

}  // namespace OrlaxEngine::Tweening
