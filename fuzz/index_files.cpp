// The index files of the installed data ("bundles/InBundleAssetsMap.txt" and
// "bundles/BundleDependency.txt"): the input is the first, a NUL byte, then the second. The maps
// are built over a version list that holds both files and every bundle name the input mentions;
// every path that a record maps to a real file must stay inside the data folder, and every
// dependency must be a listed bundle.
#include "EngineLoop.h"
#include "resources/FileSystem.h"
#include "resources/PathSafety.h"

using namespace Framework::FileSys;

namespace {

// Bundle-looking fields of the input, as the version list will hold them.
std::vector<std::string> BundleNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < text.size() && names.size() < 32) {
        std::size_t end = text.find_first_of("|\n\r", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view field = text.substr(at, end - at);
        if (field.ends_with(".bundle") && PathSafety::IsSafeName(field)) names.emplace_back(field);
        at = end + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    fuzz::UseScratchDataFolder();
    FileSystem::ResetRoots();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const auto [inBundle, dependencies] = fuzz::SplitAtNul(data, size);

    const fs::path root = fs::path(FileSystem::LOCAL_ROOT()).lexically_normal();
    fuzz::WriteFile(root / FileSystem::IN_BUNDLE_ASSETS_MAP, inBundle);
    fuzz::WriteFile(root / FileSystem::BUNDLE_DEPENDENCY, dependencies);
    VersionMap newest;
    newest.Set(FileVersion::Make(std::string(FileSystem::IN_BUNDLE_ASSETS_MAP), "0", 0));
    newest.Set(FileVersion::Make(std::string(FileSystem::BUNDLE_DEPENDENCY), "0", 0));
    for (const std::string& name : BundleNames(input)) newest.Set(FileVersion::Make(name, "0", 0));

    FileSystem fsys;
    bool ok = false;
    fuzz::RunToEnd(fsys.BuildLookupMaps(newest, nullptr, nullptr, &ok));
    const std::string rootText = root.string();
    for (const auto& [name, info] : fsys.AssetInfoMap()) {
        if (!info->realPath) continue;
        const fs::path real = fs::path(*info->realPath).lexically_normal();
        fuzz::Check(
            real.string().starts_with(rootText) && real.lexically_relative(root).begin()->string() != "..",
            "an asset maps outside the data folder: " + name);
    }
    for (const auto& [name, bundle] : fsys.BundleInfoMap()) {
        fuzz::Check(newest.Contains(name), "a bundle record for an unlisted name: " + name);
        if (const BundleList* deps = fsys.GetBundleDependencies(name))
            for (const auto& dep : *deps)
                fuzz::Check(dep && newest.Contains(dep->path), "a dependency on an unlisted bundle");
    }
    return 0;
}
