/*
 * Publishes one light's colour, direction and on/off keyword as global shader state. Awake claims
 * the _current slot and sets _isValid, which OnEnable, OnDisable and Update test before touching
 * that state. Update then pushes the values while the instance holds the slot.
 */
#include "graphics/CardFakeLight.h"

#include <algorithm>

#include "engine/maths/Vector4.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Shader.h"

namespace Orvane::Graphics {

using namespace OrlaxEngine;

namespace {
constexpr const char* kKeyword = "CARD_FAKE_LIGHT";

void SetKeyword(bool on) {
    if (on)
        Shader::EnableKeyword(kKeyword);
    else
        Shader::DisableKeyword(kKeyword);
}
}  // namespace

CardFakeLight::CardFakeLight()
    : CARD_FAKE_LIGHT_COLOR(Shader::PropertyToID("_CardFakeLightColor")),
      CARD_FAKE_LIGHT_DIR(Shader::PropertyToID("_CardFakeLightDir")) {}

CardFakeLight* CardFakeLight::Create() {
    return Zorvid::Create("CardFakeLight")->AddComponent<CardFakeLight>();
}

// Create does not set _current itself, so this relies on Awake having run before AddComponent
// returns.
CardFakeLight* CardFakeLight::current() {
    if (!_current) Create();
    return _current;
}

void CardFakeLight::Awake() {
    // _isValid stays false on a duplicate, so the OnDisable that deactivation brings leaves the
    // first light's keyword alone.
    if (_current && _current != this) {
        // Removed at the end of the frame; until then it stays inert (never the singleton).
        zorvid()->SetActive(false);
        Object::Destroy(zorvid());
        return;
    }
    _current = this;
    _isValid = true;
    if (!transform()->parent()) Object::DontDestroyOnLoad(zorvid());
}

void CardFakeLight::OnEnable() {
    if (!_isValid) return;
    SetKeyword(enableCardFakeLight);
    _lastEnabledCardFakeLight = enableCardFakeLight;
}

void CardFakeLight::OnDisable() {
    if (_isValid) Shader::DisableKeyword(kKeyword);
}

void CardFakeLight::Start() {
    _transform = transform();
}

void CardFakeLight::Update() {
    if (!_isValid || _current != this) return;
    if (enableCardFakeLight != _lastEnabledCardFakeLight) {
        SetKeyword(enableCardFakeLight);
        _lastEnabledCardFakeLight = enableCardFakeLight;
    }
    cardFakeLightIntensity = std::max(cardFakeLightIntensity, 0.0f);
    const float k = cardFakeLightIntensity;
    const Color c = cardFakeLightColor;
    // Alpha is scaled too: (1, 0.5, 0, 1) at intensity 0.5 goes out as (0.5, 0.25, 0, 0.5).
    Shader::SetGlobalColor(CARD_FAKE_LIGHT_COLOR, Color(c.r * k, c.g * k, c.b * k, c.a * k));
    if (Transform* t = _transform.Get()) {
        const Vector3 f = t->forward();
        Shader::SetGlobalVector(CARD_FAKE_LIGHT_DIR, Vector4(-f.x, -f.y, -f.z, 0));
    }
}

void CardFakeLight::OnDestroy() {
    // A duplicate's destruction must not clear the slot the first light still holds.
    if (_current == this) _current = nullptr;
}

}  // namespace Orvane::Graphics
