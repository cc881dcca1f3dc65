#pragma once
// A sprite shared by the widgets that show it, with the count of those widgets. The Lua asset
// helper keeps one per asset path and unloads the sprite once nothing shows it.
#include <memory>
#include <string>

#include "engine/assets/Assets.h"

namespace OrlaxEngine::UI {

struct SpriteInfo {
    int reference = 0;
    std::string path;
    std::shared_ptr<Sprite> sprite;
};

// The reference exchange of a widget that shows a SpriteInfo: the new info gains one, the old
// one loses one. Kept by value in the widget.
class SpriteInfoHolder {
public:
    SpriteInfoHolder() = default;
    SpriteInfoHolder(const SpriteInfoHolder&) = delete;
    SpriteInfoHolder& operator=(const SpriteInfoHolder&) = delete;
    ~SpriteInfoHolder() { Set(nullptr); }

    // False when info is the one already held (nothing changes).
    bool Set(std::shared_ptr<SpriteInfo> info) {
        if (info == m_info) return false;
        if (m_info) --m_info->reference;
        if (info) ++info->reference;
        m_info = std::move(info);
        return true;
    }
    const std::shared_ptr<SpriteInfo>& Get() const { return m_info; }
    std::shared_ptr<Sprite> sprite() const { return m_info ? m_info->sprite : nullptr; }

private:
    std::shared_ptr<SpriteInfo> m_info;
};

}  // namespace OrlaxEngine::UI
