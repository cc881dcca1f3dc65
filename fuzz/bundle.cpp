// The asset-bundle container and the typed asset decoders. An input that starts with
// "entry:<name>\n" is the content of one entry of that name in a well-formed bundle, so the
// decoders see it directly; any other input is a bundle file, opened at offset 0 or, failing
// that, at the 32 bytes the host's bundles start at. Every listed entry must be found by its
// listed name, and its bytes read twice must be the same; an object template that loads is
// instantiated once.
#include "EngineLoop.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleBuilder.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Zorvid.h"

using namespace OrlaxEngine;

namespace {

const std::vector<AssetType>& Types() {
    static const std::vector<AssetType> types{
        AssetType::Of<Object>(),        AssetType::Of<TextAsset>(),
        AssetType::Of<Texture2D>(),     AssetType::Of<Sprite>(),
        AssetType::Of<Material>(),      AssetType::Of<AudioClip>(),
        AssetType::Of<AnimationClip>(), AssetType::Of<RuntimeAnimatorController>(),
        AssetType::Of<AudioMixer>(),    AssetType::Of<ShaderVariantCollection>(),
        AssetType::Of<Moldel>()};
    return types;
}

void Exercise(const std::shared_ptr<AssetBundle>& bundle) {
    const auto names = bundle->GetAllAssetNames();
    for (const std::string& name : names) {
        fuzz::Check(bundle->Contains(name), "a listed entry is not found by its name: " + name);
        const auto bytes = bundle->LoadBytes(name);
        fuzz::Check(bundle->LoadBytes(name) == bytes, "an entry read twice gave other bytes: " + name);
        if (!bytes) continue;
        for (const AssetType& type : Types()) {
            auto asset = bundle->LoadAsset(name, type);
            fuzz::Check(!asset || type.Matches(asset.get()), "a load answered an asset of another type");
            fuzz::Check(bundle->LoadAsset(name, type) == asset, "a second load answered another object");
            if (auto* moldel = dynamic_cast<Moldel*>(asset.get()))
                if (Zorvid* clone = moldel->Instantiate()) Object::DestroyImmediate(clone);
        }
    }
    bundle->Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    (void)fuzz::ThePlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::string path = (fuzz::Scratch() / "input.bundle").string();
    constexpr std::string_view kEntry = "entry:";
    if (input.starts_with(kEntry)) {
        const std::size_t eol = input.find('\n');
        if (eol == std::string_view::npos) return 0;
        AssetBundleBuilder builder;
        if (!builder.Add(input.substr(kEntry.size(), eol - kEntry.size()), input.substr(eol + 1))) return 0;
        fuzz::Check(builder.WriteFile(path), "cannot write the scratch bundle");
        auto bundle = AssetBundle::LoadFromFile(path);
        fuzz::Check(bundle != nullptr, "a bundle the builder wrote does not open");
        fuzz::Check(bundle->GetAllAssetNames().size() == 1, "a bundle of one entry lists another count");
        Exercise(bundle);
        return 0;
    }
    fuzz::WriteFile(path, input);
    auto bundle = AssetBundle::LoadFromFile(path);
    if (!bundle && size > 32) bundle = AssetBundle::LoadFromFile(path, 0, 32);
    if (bundle) Exercise(bundle);
    return 0;
}
