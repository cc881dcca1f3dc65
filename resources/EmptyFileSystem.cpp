/*
 * Serves assets straight from the disk and treats updating as nothing to do: both update routines
 * end after one yield, without calling their callbacks.
 */
#include "resources/EmptyFileSystem.h"

#include <filesystem>

namespace Framework::FileSys {

OrlaxEngine::Routine EmptyFileSystem::PreUpdate(UpdateErrorCallback) {
    co_yield nullptr;
}

OrlaxEngine::Routine EmptyFileSystem::DoUpdate(UpdateProgressCallback, UpdateErrorCallback) {
    co_yield nullptr;
}

bool EmptyFileSystem::AssetExists(std::string_view assetPath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(assetPath), ec);
}

// Answers true even when no such file exists; AssetExists is the check for that.
bool EmptyFileSystem::TryGetAssetFileInfo(std::string_view assetPath, std::shared_ptr<AssetFileInfo>& info) {
    info = std::make_shared<AssetFileInfo>();
    info->path = std::string(assetPath);
    info->realPath = std::string(assetPath);
    return true;
}

}  // namespace Framework::FileSys
