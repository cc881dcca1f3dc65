#pragma once
// Small layout helpers: stretch to the parent, place a tip box beside an item, follow another
// element.
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Camera;
class RectTransform;
class Transform;
}  // namespace OrlaxEngine

namespace UI {

class AutoFixCanvas : public OrlaxEngine::Component {
protected:
    void Start() override;
};

// Puts the tip on the side of the item that faces the frame's origin.
class TipsPosTool : public OrlaxEngine::Component {
public:
    enum class Pos { LTop = 0, LDown = 1, RTop = 2, RDown = 3 };

    static constexpr const char* kCameraName = "UICamera_Front";

    OrlaxEngine::Vector2 defaultGoodsSize{332, 410};
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> frameRect;
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> tips;
    OrlaxEngine::Ref<OrlaxEngine::RectTransform> goods;
    OrlaxEngine::Vector2 goodsSize;
    OrlaxEngine::Ref<OrlaxEngine::Camera> uiCamera;
    Pos tipsPos = Pos::LTop;

    void SetTipsPos(const OrlaxEngine::Transform* goodsTransform, float scale, OrlaxEngine::Vector2 size,
                    OrlaxEngine::Vector3 offset);
    void CheckGoodsPos();
    void SetItemTipsPos(OrlaxEngine::Vector3 offset);

protected:
    void Awake() override;

private:
    OrlaxEngine::Vector3 goodsLocalCenter;
    OrlaxEngine::Vector2 tipsSize;
};

class SimpleFollow : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::Transform> target;
    OrlaxEngine::Vector2 anchorPosiOffset;

protected:
    void LateUpdate() override;
};

}  // namespace UI
