#pragma once
// The asset kinds the engine loads from bundles and built-in resources, as plain records (the
// headless player neither renders nor plays them; later layers and tests read their fields).
// How each kind is stored in a bundle entry: docs/asset-records.md. Moldel (object templates)
// lives in engine/assets/Moldel.h.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/maths/Color.h"
#include "engine/maths/Rect.h"
#include "engine/maths/Vector2.h"
#include "engine/objects/Object.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Texture.h"

namespace OrlaxEngine {

// Any entry that is not of another kind: its bytes as stored.
class TextAsset : public Object {
public:
    TextAsset(std::string name, std::string bytes);

    // The bytes without a leading UTF-8 byte-order mark.
    std::string_view text() const { return std::string_view(m_bytes).substr(m_textStart); }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::size_t m_textStart = 0;
};

class Sprite : public Object {
public:
    using Object::Object;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                  // in texture pixels
    Vector2 pivot{0.5f, 0.5f};  // relative to rect
    float pixelsPerUnit = 100.0f;

    // A sprite over rect of texture (pixels), pivot relative to the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);
    Vector2 textureRectSize() const { return {rect.width, rect.height}; }
    // Size in world units.
    Vector2 boundsSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

class AudioClip : public Object {
public:
    using Object::Object;
    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 2;
    std::int64_t samples() const {
        return static_cast<std::int64_t>(static_cast<double>(length) * frequency);
    }
};

class RuntimeAnimatorController : public Object {
public:
    using Object::Object;
    std::vector<std::string> animationClips;  // clip names
    std::vector<std::string> states;
    std::vector<std::string> layers{"Base Layer"};
    bool HasState(std::string_view name) const;
};

class ShaderVariantCollection : public Object {
public:
    using Object::Object;
    int shaderCount = 0;
    int variantCount = 0;
    bool isWarmedUp() const { return m_warmedUp; }
    void WarmUp() { m_warmedUp = true; }

private:
    bool m_warmedUp = false;
};

}  // namespace OrlaxEngine
