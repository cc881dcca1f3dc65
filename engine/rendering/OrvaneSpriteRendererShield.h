#pragma once
// Shows a shared SpriteInfo on the object's sprite renderer (added when missing) and holds one
// reference on it while it does, like OrvaneImage.
#include <memory>
#include <string>

#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/SpriteRenderer.h"
#include "engine/ui/UISpriteInfo.h"

namespace OrlaxEngine {

class OrvaneSpriteRendererShield : public Component {
public:
    bool _isBundleSprite = false;  // editing aids, not read at run time
    std::string _spritePath;

    // Takes the object's sprite renderer, or adds one, when none is held.
    void CheckSpriteRenderer() {
        if (_renderer.Get() || !zorvid()) return;
        SpriteRenderer* renderer = GetComponent<SpriteRenderer>();
        _renderer = renderer ? renderer : zorvid()->AddComponent<SpriteRenderer>();
    }
    void SetSprite(std::shared_ptr<UI::SpriteInfo> spriteInfo) {
        CheckSpriteRenderer();
        if (!m_info.Set(std::move(spriteInfo))) return;
        if (SpriteRenderer* renderer = _renderer.Get()) renderer->sprite = m_info.sprite();
    }
    const std::shared_ptr<UI::SpriteInfo>& spriteInfo() const { return m_info.Get(); }
    SpriteRenderer* renderer() const { return _renderer.Get(); }

protected:
    void OnDestroy() override {
        if (!m_info.Get()) return;
        if (SpriteRenderer* renderer = _renderer.Get()) renderer->sprite = nullptr;
        _renderer = nullptr;
        m_info.Set(nullptr);
    }

private:
    Ref<SpriteRenderer> _renderer;
    UI::SpriteInfoHolder m_info;
};

}  // namespace OrlaxEngine
