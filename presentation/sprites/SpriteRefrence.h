#pragma once
// A named table of sprites set in the scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/Component.h"

namespace OrlaxEngine {
class Sprite;
}

namespace UI {

class SpriteRefrence : public OrlaxEngine::Component {
public:
    std::vector<std::shared_ptr<OrlaxEngine::Sprite>> Sprites;

    // By sprite name; a later sprite of the same name replaces an earlier one.
    void Init();
    // None, with the error "Can't get sprite<name>", when no sprite has the name (also before Init).
    std::shared_ptr<OrlaxEngine::Sprite> GetSprite(const std::string& name) const;

private:
    std::map<std::string, std::shared_ptr<OrlaxEngine::Sprite>> _spriteMap;
};

}  // namespace UI
