#pragma once
// The asset paths (object templates, sounds, animations) that a tool has seen, saved as a text
// file in three sections. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tools {

enum class AssetType { MOLDEL = 0, SOUND = 1, ANIMATION = 2 };

// Paths in the order they were first recorded, each once.
class AssetPathSet {
public:
    bool Add(std::string_view path);
    bool Contains(std::string_view path) const { return m_seen.contains(std::string(path)); }
    std::size_t size() const { return m_paths.size(); }
    const std::vector<std::string>& paths() const { return m_paths; }
    auto begin() const { return m_paths.begin(); }
    auto end() const { return m_paths.end(); }

private:
    std::vector<std::string> m_paths;
    std::unordered_set<std::string> m_seen;
};

class AssetListRecorder {
public:
    AssetListRecorder();

    // An empty path is ignored, a known one not added again.
    void RecordMoldel(std::string_view path);
    void RecordSound(std::string_view path);
    void RecordAnimation(std::string_view path);
    const AssetPathSet& GetRecords(AssetType type) const;

    // Replaces the file: "<<MOLDEL", "<<SOUND" and "<<ANIMATION" each followed by its paths, one
    // per line. File-system errors reach the caller as std::ios_base::failure or
    // std::filesystem::filesystem_error.
    void Save(const std::string& filePath) const;

private:
    std::map<AssetType, AssetPathSet> m_dict;
};

}  // namespace Tools
