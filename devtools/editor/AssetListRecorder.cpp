/*
 * Collects asset paths by type and writes them out as a sectioned text file. The Record functions
 * pass non-empty paths to one AssetPathSet per type, which drops repeats and keeps the order of
 * arrival that Save then follows.
 */
#include "devtools/editor/AssetListRecorder.h"

#include <filesystem>
#include <fstream>

namespace Tools {

bool AssetPathSet::Add(std::string_view path) {
    // The set answers whether a path is known and the vector keeps the order, so both must change
    // together.
    if (!m_seen.emplace(path).second) return false;
    m_paths.emplace_back(path);
    return true;
}

AssetListRecorder::AssetListRecorder() {
    // Indexing creates an empty entry per type, which the at() calls elsewhere rely on to not
    // throw. A new AssetType has to be added here and to the sections in Save.
    for (AssetType t : {AssetType::MOLDEL, AssetType::SOUND, AssetType::ANIMATION}) m_dict[t];
}

void AssetListRecorder::RecordMoldel(std::string_view path) {
    if (!path.empty()) m_dict.at(AssetType::MOLDEL).Add(path);
}

void AssetListRecorder::RecordSound(std::string_view path) {
    if (!path.empty()) m_dict.at(AssetType::SOUND).Add(path);
}

void AssetListRecorder::RecordAnimation(std::string_view path) {
    if (!path.empty()) m_dict.at(AssetType::ANIMATION).Add(path);
}

const AssetPathSet& AssetListRecorder::GetRecords(AssetType type) const {
    return m_dict.at(type);
}

void AssetListRecorder::Save(const std::string& filePath) const {
    // Only a file is replaced; a folder of that name stays and the open below fails on it.
    if (std::filesystem::is_regular_file(filePath)) std::filesystem::remove(filePath);
    std::ofstream out;
    // Switched on before the open, so that a failed open throws as well as a failed write.
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.open(filePath, std::ios::binary | std::ios::trunc);
    const std::pair<AssetType, const char*> sections[] = {{AssetType::MOLDEL, "<<MOLDEL"},
                                                          {AssetType::SOUND, "<<SOUND"},
                                                          {AssetType::ANIMATION, "<<ANIMATION"}};
    for (const auto& [type, header] : sections) {
        out << header << '\n';
        for (const std::string& path : m_dict.at(type)) out << path << '\n';
    }
    // Closed explicitly because the destructor would swallow an error from the final flush.
    out.close();
}

}  // namespace Tools
