/*
 * Builds asset objects from the bytes of one bundle entry. DecodeAsset chooses a decoder by file
 * extension; most kinds are first parsed into record nodes, which the matching decoder reads into
 * a new object. A decoder fills its output list only after all its reads have succeeded, so a
 * half-read object never gets out and an empty list means failure. An entry with an unknown
 * extension becomes a TextAsset.
 */
#include "engine/assets/Assets.h"

#include <algorithm>

#include "engine/assets/Moldel.h"
#include "engine/detail/AssetDecoder.h"
#include "engine/detail/AssetRecord.h"

namespace OrlaxEngine {

TextAsset::TextAsset(std::string name, std::string bytes)
    : Object(std::move(name)), m_bytes(std::move(bytes)) {
    // The mark stays in m_bytes and only text() skips it. On content shorter than three bytes,
    // compare looks at what is there and finds no match, so empty input needs no check of its own.
    if (m_bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) m_textStart = 3;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>(texture ? texture->name() : std::string());
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero, negative and NaN values fall back to 100, which keeps boundsSize() from dividing by
    // zero. At 100, a rect 200 pixels wide measures 2 world units.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

bool RuntimeAnimatorController::HasState(std::string_view name) const {
    return std::find(states.begin(), states.end(), name) != states.end();
}

namespace detail {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsOneOf(std::string_view ext, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

using Objects = std::vector<std::shared_ptr<Object>>;

bool DecodeImage(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                 std::string& error) {
    RecordReader r(f, error);
    auto tex = std::make_shared<Texture2D>(name);
    auto sprite = std::make_shared<Sprite>(name);
    if (!r.Int("width", tex->width) || !r.Int("height", tex->height)) return false;
    // Starts as the whole image, which is why width and height are read first: a 64 by 32 texture
    // starts from {0, 0, 64, 32}.
    float rect[4] = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    if (!r.RectFloats("rect", rect) || !r.Vec2("pivot", sprite->pivot) ||
        !r.Float("pixelsPerUnit", sprite->pixelsPerUnit))
        return false;
    sprite->rect = {rect[0], rect[1], rect[2], rect[3]};
    sprite->texture = tex;
    // The texture goes first because LoadAsset returns the first match, so a load that asks for
    // plain Object gets the texture rather than the sprite.
    out = {tex, sprite};
    return true;
}

bool DecodeMaterial(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                    std::string& error) {
    RecordReader r(f, error);
    auto mat = std::make_shared<Material>(name);
    std::vector<std::string> keywords;
    if (!r.Text("shader", mat->shader) || !r.Int("renderQueue", mat->renderQueue) ||
        !r.List("keywords", keywords))
        return false;
    // Keywords go through EnableKeyword one at a time instead of being read straight into the
    // material as the shader name is.
    for (const std::string& k : keywords) mat->EnableKeyword(k);
    if (const RecordNode* n = r.Find("floats"))
        for (const RecordNode& p : n->children) {
            auto v = ReadFloat(p.value);
            // Returning here drops the partly filled material, since out has not been set yet.
            if (!v) return r.Fail(p, "expected a number");
            mat->SetFloat(p.key, *v);
        }
    if (const RecordNode* n = r.Find("colors")) {
        // The reader looks values up by key, so the nested colour nodes need a reader of their
        // own; it shares error, so a bad colour is reported the same way as a bad top-level field.
        RecordReader colors(n->children, error);
        for (const RecordNode& p : n->children) {
            Color c;
            if (!colors.ColorValue(p.key, c)) return false;
            mat->SetColor(p.key, c);
        }
    }
    if (const RecordNode* n = r.Find("textures"))
        for (const RecordNode& p : n->children) mat->SetTexturePath(p.key, p.value);
    out = {mat};
    return true;
}

bool DecodeAudioClip(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                     std::string& error) {
    RecordReader r(f, error);
    auto clip = std::make_shared<AudioClip>(name);
    if (!r.Float("length", clip->length) || !r.Int("frequency", clip->frequency) ||
        !r.Int("channels", clip->channels))
        return false;
    out = {clip};
    return true;
}

bool DecodeAnimationClip(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                         std::string& error) {
    RecordReader r(f, error);
    auto clip = std::make_shared<AnimationClip>(name);
    if (!r.Float("length", clip->length) || !r.Float("frameRate", clip->frameRate) ||
        !r.Bool("loop", clip->isLooping))
        return false;
    out = {clip};
    return true;
}

bool DecodeController(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                      std::string& error) {
    RecordReader r(f, error);
    auto c = std::make_shared<RuntimeAnimatorController>(name);
    if (!r.List("clips", c->animationClips) || !r.List("states", c->states) || !r.List("layers", c->layers))
        return false;
    out = {c};
    return true;
}

bool DecodeMixer(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                 std::string& error) {
    RecordReader r(f, error);
    auto m = std::make_shared<AudioMixer>(name);
    if (!r.List("groups", m->groups) || !r.List("snapshots", m->snapshots)) return false;
    if (const RecordNode* n = r.Find("parameters"))
        for (const RecordNode& p : n->children) {
            auto v = ReadFloat(p.value);
            if (!v) return r.Fail(p, "expected a number");
            // A parameter listed twice keeps its last value.
            m->parameters.insert_or_assign(p.key, *v);
        }
    if (const RecordNode* n = r.Find("snapshotValues"))
        for (const RecordNode& snap : n->children)
            for (const RecordNode& p : snap.children) {
                auto v = ReadFloat(p.value);
                if (!v) return r.Fail(p, "expected a number");
                m->snapshotValues[snap.key].insert_or_assign(p.key, *v);
            }
    // Runs last, when the groups, snapshots and values have all been filled in, and before the
    // mixer is handed out.
    m->Build();
    out = {m};
    return true;
}

bool DecodeVariants(const std::string& name, const std::vector<RecordNode>& f, Objects& out,
                    std::string& error) {
    RecordReader r(f, error);
    auto v = std::make_shared<ShaderVariantCollection>(name);
    if (!r.Int("shaders", v->shaderCount) || !r.Int("variants", v->variantCount)) return false;
    out = {v};
    return true;
}

}  // namespace

std::vector<std::shared_ptr<Object>> DecodeAsset(std::string_view entryName, std::string bytes,
                                                 std::string& error) {
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
    // "ui/icons/star.png" gives the file "star.png", the asset name "star" and the extension
    // ".png". Only the last dot splits, so "a.b.mat" is named "a.b"; without a dot the whole file
    // name is the asset name and the extension is empty.
    std::string_view file = entryName.substr(entryName.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    const std::string name(file.substr(0, dot));
    const std::string ext = dot == std::string_view::npos ? std::string() : Lower(file.substr(dot));

    // Templates have their own parser and return here, before the record parsing below. A null
    // result becomes an empty list, with the reason left in error.
    if (ext == ".moldel") {
        auto m = Moldel::Parse(name, bytes, error);
        return m ? Objects{m} : Objects{};
    }
    // Every branch that reaches the record parsing sets this; the others return first. A new
    // branch must do one or the other, or the call at the end goes through a null pointer.
    bool (*decode)(const std::string&, const std::vector<RecordNode>&, Objects&, std::string&) = nullptr;
    if (IsOneOf(ext, {".png", ".jpg", ".jpeg", ".tga", ".psd", ".exr"})) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // The bytes decide, not the extension: PNG data in an entry named ".jpg" is still loaded
        // as an image, while content that is not PNG is treated as a text record describing the
        // image.
        if (IsPng(data, bytes.size())) {
            auto tex = std::make_shared<Texture2D>(name);
            if (!tex->LoadImage(data, bytes.size())) {
                error = "not a readable PNG image";
                return {};
            }
            // Must follow LoadImage, because the rect uses the size of the loaded image. The pivot
            // is the centre.
            auto sprite = Sprite::Create(
                tex, Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)),
                Vector2{0.5f, 0.5f});
            sprite->SetName(name);
            return {tex, sprite};
        }
        decode = &DecodeImage;
    } else if (ext == ".mat")
        decode = &DecodeMaterial;
    else if (IsOneOf(ext, {".wav", ".ogg", ".mp3", ".aif", ".aiff"}))
        decode = &DecodeAudioClip;
    else if (ext == ".anim")
        decode = &DecodeAnimationClip;
    else if (ext == ".controller")
        decode = &DecodeController;
    else if (ext == ".mixer")
        decode = &DecodeMixer;
    else if (ext == ".shadervariants")
        decode = &DecodeVariants;
    else
        return {std::make_shared<TextAsset>(name, std::move(bytes))};

    std::vector<RecordNode> fields;
    Objects out;
    // Parsing comes first and a failure there skips the decoder, so error keeps the parser's
    // message.
    if (!ParseRecord(bytes, fields, error) || !decode(name, fields, out, error)) return {};
    return out;
}

}  // namespace detail
}  // namespace OrlaxEngine
