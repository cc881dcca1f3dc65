#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace OrlaxEngine {

// The lead-in the game's bundle files carry ahead of the bundle itself: the offset the client
// opens them at, and the tools' default.
inline constexpr std::size_t kShippedBundleOffset = 32;

// Writes bundles that AssetBundle opens. Names are stored in lower case.
class AssetBundleBuilder {
public:
    // False when the name is empty, too long, or already present (case folded).
    bool Add(std::string_view name, std::string_view bytes);
    std::size_t Count() const { return m_entries.size(); }
    // The bundle bytes, preceded by prefixBytes zero bytes (open it at that offset).
    std::string Build(std::size_t prefixBytes = 0) const;
    // Writes Build(prefixBytes) to path; false on an I/O error.
    bool WriteFile(const std::string& path, std::size_t prefixBytes = 0) const;

private:
    std::map<std::string, std::string> m_entries;
};

}  // namespace OrlaxEngine
