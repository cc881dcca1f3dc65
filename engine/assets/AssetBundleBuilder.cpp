/*
 * Gathers named byte blocks and lays them out as one bundle: zero prefix, header, index, then
 * data. The map keeps the folded names sorted, which gives the index the name order AssetBundle
 * has in its entries. Build leaves the entries as they are, so it can be called again with another
 * prefix.
 */
#include "engine/assets/AssetBundleBuilder.h"

#include <fstream>

#include "engine/detail/BundleFormat.h"
#include "engine/detail/Crc32.h"

namespace OrlaxEngine {

namespace bundle = detail::bundle;

bool AssetBundleBuilder::Add(std::string_view name, std::string_view bytes) {
    if (name.empty() || name.size() > bundle::kMaxNameLength) return false;
    return m_entries.emplace(bundle::FoldName(name), std::string(bytes)).second;
}

std::string AssetBundleBuilder::Build(std::size_t prefixBytes) const {
    std::string index, data;
    for (auto& [name, bytes] : m_entries) {
        bundle::PutU16(index, static_cast<std::uint16_t>(name.size()));
        index += name;
        // Offsets count from the start of the data region, so this must run before the bytes are
        // appended: entries of 5 and 3 bytes get offsets 0 and 5.
        bundle::PutU64(index, data.size());
        bundle::PutU64(index, bytes.size());
        bundle::PutU32(index, detail::Crc32(bytes.data(), bytes.size()));
        data += bytes;
    }
    std::string out(prefixBytes, '\0');
    out.append(bundle::kMagic, sizeof bundle::kMagic);
    bundle::PutU32(out, bundle::kVersion);
    bundle::PutU32(out, static_cast<std::uint32_t>(m_entries.size()));
    bundle::PutU32(out, static_cast<std::uint32_t>(index.size()));
    bundle::PutU32(out, detail::Crc32(index.data(), index.size()));
    bundle::PutU64(out, data.size());
    out += index;
    out += data;
    return out;
}

bool AssetBundleBuilder::WriteFile(const std::string& path, std::size_t prefixBytes) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = Build(prefixBytes);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets a late write error show in the result; a failed open ends up false here
    // too.
    return static_cast<bool>(f.flush());
}

}  // namespace OrlaxEngine
