#pragma once
// The image widget of the game's UI: shows a shared SpriteInfo and holds one reference on it
// while it does, given back when the sprite changes and when the widget is destroyed. Under a
// parallax material it also tells the shader the sprite's rectangle in its atlas and the wrap rule.
#include <memory>
#include <string>

#include "engine/ui/UIImage.h"
#include "engine/ui/UISpriteInfo.h"

namespace OrlaxEngine::UI {

class OrvaneImage : public Image {
public:
    enum class WRAP_MODE { MIRROR = 1, CLAMP = 2 };

    WRAP_MODE wrapMode = WRAP_MODE::CLAMP;
    bool _isBundleSprite = false;  // editing aids, not read at run time
    std::string _spritePath;

    // The shader property id of "_ParallaxOffset".
    static int PARALLAX_OFFSET();

    // The info already shown: nothing. Otherwise swaps the references and shows the new info's
    // sprite (none for an absent info).
    void SetSprite(std::shared_ptr<SpriteInfo> spriteInfo) {
        if (m_info.Set(std::move(spriteInfo))) sprite = m_info.sprite();
    }
    const std::shared_ptr<SpriteInfo>& spriteInfo() const { return m_info.Get(); }

    // The image's quad; with a parallax material every vertex also carries (u min, v min) in its
    // second channel, (u max, v max) in its third and the wrap rule in its fourth.
    void PopulateMesh(VertexHelper& vh) const override;

protected:
    void OnDestroy() override {
        if (!m_info.Get()) return;
        sprite = nullptr;
        m_info.Set(nullptr);
    }

private:
    SpriteInfoHolder m_info;
};

}  // namespace OrlaxEngine::UI
