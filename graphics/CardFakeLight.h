#pragma once
// A fake directional light for card-like objects, through global shader values: the keyword
// "CARD_FAKE_LIGHT", the colour times the intensity, and the direction toward the light from the
// object's transform. One per process: a second instance removes its own object when created.
#include "engine/maths/Color.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"

namespace Orvane::Graphics {

class CardFakeLight : public OrlaxEngine::Component {
public:
    CardFakeLight();

    OrlaxEngine::Color cardFakeLightColor = OrlaxEngine::Color(1, 1, 1, 1);
    float cardFakeLightIntensity = 0.5f;  // kept at 0 or above
    bool enableCardFakeLight = false;

    // The singleton; made on a new object "CardFakeLight" when there is none.
    static CardFakeLight* current();
    static void SetCurrent(CardFakeLight* light) { _current = light; }
    static CardFakeLight* Create();
    bool isValid() const { return _isValid; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    const int CARD_FAKE_LIGHT_COLOR;
    const int CARD_FAKE_LIGHT_DIR;
    OrlaxEngine::Ref<OrlaxEngine::Transform> _transform;
    bool _lastEnabledCardFakeLight = false;
    bool _isValid = false;
    static inline CardFakeLight* _current = nullptr;
};

}  // namespace Orvane::Graphics
