#pragma once
// Fly-to movement along an arc, a constant spin, two-layer progress bars and the parameters of
// a circular cut-out material.
#include <functional>
#include <memory>
#include <random>

#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Material;
class Transform;
namespace UI {
class Image;
class Slider;
}  // namespace UI
}  // namespace OrlaxEngine

namespace Presentation {
// Direction interpolated along the arc between a and b, length linearly; t clamped to [0, 1].
OrlaxEngine::Vector3 SlerpVectors(OrlaxEngine::Vector3 a, OrlaxEngine::Vector3 b, float t);
}  // namespace Presentation

namespace UI {

class ItemMove : public OrlaxEngine::Component {
public:
    // Moves from start to end over longTime seconds, bowed by up to 100 r units in y; false
    // (and nothing changes) for a negative r.
    bool Move(const OrlaxEngine::Transform* start, const OrlaxEngine::Transform* end, float longTime,
              std::function<void()> callBack, int r);
    bool moving() const { return canRun; }
    OrlaxEngine::Vector3 bow() const { return deltaDis; }

protected:
    void Update() override;

private:
    OrlaxEngine::Vector3 startPos, endPos;
    float longTime = 0;
    int R = 0;
    std::function<void()> callBack;
    bool canRun = false;
    OrlaxEngine::Vector3 centerPos;
    std::mt19937 random{std::random_device{}()};
    OrlaxEngine::Vector3 deltaDis;
    float t = 0;
};

// The fill shown in front and a back fill that catches up after a delay. Fill is a bar's own
// read and write of its two layers.
class ProgressBarBase : public OrlaxEngine::Component {
public:
    float tweenSpeed = 1;
    float delayTime = 0;
    bool fixedTweenTime = false;

    void SetValue(float value, bool withMid);
    void TweenMid(float dt);

protected:
    virtual float Mid() const = 0;
    virtual void SetFront(float v) = 0;
    virtual void SetMid(float v) = 0;

private:
    float m_prevValue = -1;
    float m_value = -1;
    float m_delayTimer = 0;
    float m_fixedTweenTimer = 0;
};

// The fill amount of an image, the value of a slider.
float LayerValue(const OrlaxEngine::UI::Image& layer);
void SetLayerValue(OrlaxEngine::UI::Image& layer, float v);
float LayerValue(const OrlaxEngine::UI::Slider& layer);
void SetLayerValue(OrlaxEngine::UI::Slider& layer, float v);

template <class Layer>
class TwoLayerBar : public ProgressBarBase {
public:
    OrlaxEngine::Ref<Layer> front;
    OrlaxEngine::Ref<Layer> mid;

protected:
    float Mid() const override { return mid ? LayerValue(*mid) : 0; }
    void SetFront(float v) override {
        if (front) SetLayerValue(*front, v);
    }
    void SetMid(float v) override {
        if (mid) SetLayerValue(*mid, v);
    }
};

class ProgressBar : public TwoLayerBar<OrlaxEngine::UI::Image> {};
class ProgressBarGroup : public TwoLayerBar<OrlaxEngine::UI::Slider> {};

class CircleMask : public OrlaxEngine::Component {
public:
    std::shared_ptr<OrlaxEngine::Material> mat;
    float x = 0, y = 0, Radius = 0;

    void SetPos(float px, float py);
    void SetRadius(int r);

protected:
    void Awake() override;
    void OnEnable() override { Apply(); }

private:
    void Apply();
};

}  // namespace UI

class SimpleRotate : public OrlaxEngine::Component {
public:
    float speed = 0;
    OrlaxEngine::Vector3 axis{0, 0, 1};

protected:
    void Update() override;

private:
    float _angle = 0;
};
