#pragma once
// One entry of a version list ("FilesMD5.txt"): name|md5|size[|dlc].
//
// The strings are views into one piece of text laid out as a list line: the name, a "|", the md5,
// and the dlc further on. An entry that a VersionMap parsed points into the list's text, which the
// map keeps alive; every other entry (made, parsed on its own, or copied out of a map) holds its
// strings in one shared buffer, so copies of it share that buffer and allocate nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Framework::FileSys {

class FileVersion {
public:
    FileVersion() = default;
    // A copy of an entry that points into a map's text holds its own strings.
    FileVersion(const FileVersion& other);
    FileVersion& operator=(const FileVersion& other);
    FileVersion(FileVersion&&) noexcept = default;
    FileVersion& operator=(FileVersion&&) noexcept = default;
    ~FileVersion() = default;

    static FileVersion Make(std::string_view name, std::string_view md5, std::int64_t size,
                            std::optional<std::string_view> belongDLC = std::nullopt);
    // Set only when two or more characters follow the last ".".
    static std::optional<std::string_view> ExtensionOf(std::string_view name);

    std::string_view name() const { return {m_text, m_nameLength}; }
    std::string_view md5() const { return {m_text + m_nameLength + 1, m_md5Length}; }
    std::int64_t size() const { return m_size; }
    std::optional<std::string_view> belongDLC() const {
        if (m_dlcAt == 0) return std::nullopt;
        return std::string_view(m_text + m_dlcAt, m_dlcLength);
    }
    std::optional<std::string_view> extension() const { return ExtensionOf(name()); }

    // "__APP" and "__FIRST", like an empty field, mean the base game.
    bool isInDLC() const;
    // name|md5|size|dlc, the last field empty for the base game.
    std::string ToString() const;

    bool operator==(const FileVersion& other) const;

private:
    friend class VersionMap;

    // The entry over one line of a text someone else keeps alive: md5 follows name and a "|",
    // dlc (when there) lies later in the same line.
    static FileVersion InText(std::string_view name, std::string_view md5, std::int64_t size,
                              std::optional<std::string_view> belongDLC);
    // A copy that points where this one does (into the same kept text or shared buffer).
    FileVersion Share() const;
    bool PointsIntoText() const { return !m_own && (m_nameLength | m_md5Length | m_dlcAt) != 0; }

    const char* m_text = "|";
    std::uint32_t m_nameLength = 0;
    std::uint32_t m_md5Length = 0;
    std::uint32_t m_dlcAt = 0;  // offset of the dlc from m_text; 0 is none (a dlc never starts a line)
    std::uint32_t m_dlcLength = 0;
    std::int64_t m_size = 0;
    std::shared_ptr<const char[]> m_own;  // the buffer m_text points into, when the entry owns it
};

}  // namespace Framework::FileSys
