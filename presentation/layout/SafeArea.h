#pragma once
// Keeping UI panels inside the screen's safe area: SafeArea moves a panel by the insets of the
// sides it hugs, SafeAreaV2 sets its offsets inside its parent, SafeAreaShow sets its anchors.
#include "engine/maths/Rect.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/runtime/Screen.h"

namespace OrlaxEngine {
class RectTransform;
}

class SafeArea : public OrlaxEngine::Component {
public:
    bool leftAlign = false, rightAlign = false, topAlign = false, bottomAlign = false;
    // Largest inset per side (left, right, top, bottom); -1 for none.
    OrlaxEngine::Vector4 limit{-1, -1, -1, -1};

    void Refresh();
    static OrlaxEngine::Rect GetSafeArea();
    void ApplySafeArea(OrlaxEngine::Rect r);

protected:
    void Start() override;
    void Update() override;

private:
    float time = 1;
    OrlaxEngine::ScreenOrientation tmp = static_cast<OrlaxEngine::ScreenOrientation>(0);
    OrlaxEngine::Vector3 localPos;
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> Panel;
    OrlaxEngine::Rect LastSafeArea;
};

class SafeAreaV2 : public OrlaxEngine::Component {
public:
    bool _ignoreTop = false, _ignoreBottom = false, _ignoreLeft = false, _ignoreRight = false;

    void UpdateSafeArea(bool force);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnRectTransformDimensionsChange() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> _rectTransform;
    OrlaxEngine::Vector2 _lastMin, _lastMax;
    bool sizeChanged = false;  // handled once, at the end of the frame
};

class SafeAreaShow : public OrlaxEngine::Component {
public:
    void Refresh();
    static OrlaxEngine::Rect GetSafeArea();
    void ApplySafeArea(OrlaxEngine::Rect r);

protected:
    void Awake() override;
    void Update() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> Panel;
    OrlaxEngine::Rect LastSafeArea;
};
