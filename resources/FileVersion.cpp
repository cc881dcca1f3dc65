/*
 * Builds, copies and compares version list entries whose strings are views into one run of text.
 * Make allocates that run and the entry owns it, while InText borrows a run kept alive elsewhere.
 * Copying picks between them: a borrowing entry is rebuilt through Make, and an owning one goes
 * through Share, which only adds a reference to the buffer.
 */
#include "resources/FileVersion.h"

#include <cstring>

namespace Framework::FileSys {

FileVersion FileVersion::Make(std::string_view name, std::string_view md5, std::int64_t size,
                              std::optional<std::string_view> belongDLC) {
    // name|md5|dlc, so the layout matches a list line.
    const std::size_t bytes = name.size() + 1 + md5.size() + 1 + (belongDLC ? belongDLC->size() : 0);
    // The accessors compute positions from lengths, so this order is fixed. Name "a.ab", md5 "ff"
    // and dlc "X" give "a.ab|ff|X": 9 bytes, with m_dlcAt 8.
    std::shared_ptr<char[]> buffer = std::make_shared<char[]>(bytes);
    char* at = buffer.get();
    std::memcpy(at, name.data(), name.size());
    at[name.size()] = '|';
    std::memcpy(at + name.size() + 1, md5.data(), md5.size());
    at[name.size() + 1 + md5.size()] = '|';
    if (belongDLC) std::memcpy(at + name.size() + md5.size() + 2, belongDLC->data(), belongDLC->size());
    FileVersion v;
    v.m_text = at;
    v.m_nameLength = static_cast<std::uint32_t>(name.size());
    v.m_md5Length = static_cast<std::uint32_t>(md5.size());
    // An empty dlc that was passed still gets a nonzero offset, so belongDLC() returns an empty
    // view for it, not nullopt.
    if (belongDLC) {
        v.m_dlcAt = static_cast<std::uint32_t>(name.size() + md5.size() + 2);
        v.m_dlcLength = static_cast<std::uint32_t>(belongDLC->size());
    }
    v.m_size = size;
    v.m_own = std::move(buffer);
    return v;
}

FileVersion FileVersion::InText(std::string_view name, std::string_view md5, std::int64_t size,
                                std::optional<std::string_view> belongDLC) {
    FileVersion v;
    v.m_text = name.data();
    v.m_nameLength = static_cast<std::uint32_t>(name.size());
    v.m_md5Length = static_cast<std::uint32_t>(md5.size());
    if (belongDLC) {
        v.m_dlcAt = static_cast<std::uint32_t>(belongDLC->data() - name.data());
        v.m_dlcLength = static_cast<std::uint32_t>(belongDLC->size());
    }
    v.m_size = size;
    return v;
}

FileVersion FileVersion::Share() const {
    FileVersion v;
    v.m_text = m_text;
    v.m_nameLength = m_nameLength;
    v.m_md5Length = m_md5Length;
    v.m_dlcAt = m_dlcAt;
    v.m_dlcLength = m_dlcLength;
    v.m_size = m_size;
    v.m_own = m_own;
    return v;
}

// A default entry has no buffer and zero lengths, so it takes the Share path and keeps pointing at
// the literal "|".
FileVersion::FileVersion(const FileVersion& other)
    : FileVersion(other.PointsIntoText() ? Make(other.name(), other.md5(), other.m_size, other.belongDLC())
                                         : other.Share()) {}

FileVersion& FileVersion::operator=(const FileVersion& other) {
    if (this != &other) *this = FileVersion(other);
    return *this;
}

std::optional<std::string_view> FileVersion::ExtensionOf(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 < 2) return std::nullopt;
    return name.substr(dot + 1);
}

// True guarantees that belongDLC() holds a value; GatherSessions dereferences it on that ground.
bool FileVersion::isInDLC() const {
    const auto dlc = belongDLC();
    return dlc && !dlc->empty() && *dlc != "__APP" && *dlc != "__FIRST";
}

std::string FileVersion::ToString() const {
    std::string out;
    const auto dlc = belongDLC().value_or(std::string_view());
    // The 24 extra bytes cover three separators and the longest 64-bit number, 20 characters with
    // its sign.
    out.reserve(m_nameLength + m_md5Length + dlc.size() + 24);
    out.append(name())
        .append(1, '|')
        .append(md5())
        .append(1, '|')
        .append(std::to_string(m_size))
        .append(1, '|');
    out.append(dlc);
    return out;
}

// Compares contents, not pointers, so a copy with its own buffer equals its source. An absent dlc
// differs from an empty one here, though ToString writes both alike.
bool FileVersion::operator==(const FileVersion& other) const {
    return name() == other.name() && md5() == other.md5() && m_size == other.m_size &&
           belongDLC() == other.belongDLC();
}

}  // namespace Framework::FileSys
