#pragma once
// A version list by name that keeps its entries in insertion order: a name written over keeps
// its place, a new name goes to the end.
//
// Entries sit in one vector; the index is an open-addressing table of entry numbers and name
// hashes, so a lookup costs one probe sequence and no node. A parsed list's entries point into
// its text, which the map keeps (and so does every map copied or merged from it); copying a map
// or merging one into another shares those texts and copies no string.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/FileVersion.h"

namespace Framework::FileSys {

class VersionMap {
public:
    using const_iterator = std::vector<FileVersion>::const_iterator;

    VersionMap() = default;
    VersionMap(const VersionMap& other);
    VersionMap& operator=(const VersionMap& other);
    VersionMap(VersionMap&&) noexcept = default;
    VersionMap& operator=(VersionMap&&) noexcept = default;
    ~VersionMap() = default;

    // Drops the entries and the texts they pointed into.
    void Clear();
    // Room for count entries without growing the storage or the index.
    void Reserve(std::size_t count);
    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    // Holds text for as long as any entry may point into it.
    void KeepText(std::shared_ptr<const void> text);
    // A name's place in the index, looked up ahead: its slot is fetched into the cache, so an
    // add a few names later does not wait on memory.
    struct Key {
        std::uint32_t hash = 0;
    };
    Key Prepare(std::string_view name) const;
    // Add over one line of a kept text: name, "|", md5 in a row, the dlc (when given) later on
    // that line; key is Prepare(name). Nothing is copied.
    bool AddInText(Key key, std::string_view name, std::string_view md5, std::int64_t size,
                   std::optional<std::string_view> belongDLC);

    // Adds the entry or replaces the one of that name in place.
    void Set(FileVersion&& entry);
    void Set(const FileVersion& entry);
    // False (and nothing changes) when the name is already there.
    bool Add(FileVersion entry);
    const FileVersion* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    // Sets every entry of other, in its order, except those whose name unless (if given) holds.
    // The entries are shared with other, not copied.
    void OverlayWith(const VersionMap& other, const VersionMap* unless = nullptr);

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const FileVersion& operator[](std::size_t i) const { return m_entries[i]; }

    // The most slots any lookup of a present name looks at (diagnostics).
    std::size_t LongestProbe() const;

    // One entry per line in the ToString form, "\n" line ends.
    std::string ToText() const;

private:
    struct Slot {
        std::uint32_t entry = 0;  // entry number + 1; 0 is free
        std::uint32_t hash = 0;
    };

    static std::uint32_t Hash(std::string_view name);
    // The slot holding name, or the empty slot where it would go.
    std::size_t Probe(std::string_view name, std::uint32_t hash) const;
    const FileVersion* Find(std::string_view name, std::uint32_t hash) const;
    struct Placed {
        std::size_t at;  // the entry's number
        bool added;      // false when the name was there
    };
    // Adds entry, or replaces the entry of its name when replace is set.
    Placed Put(FileVersion&& entry, std::uint32_t hash, bool replace);
    void Rehash(std::size_t slotCount);
    // Cache hints for the lookup of a name of that hash: its home slot, the entry that slot
    // names, that entry's text.
    void FetchSlot(std::uint32_t hash) const;
    void FetchEntry(std::uint32_t hash) const;
    void FetchName(std::uint32_t hash) const;

    std::vector<FileVersion> m_entries;
    std::vector<Slot> m_slots;  // a power of two of them, or none
    std::vector<std::shared_ptr<const void>> m_texts;
};

}  // namespace Framework::FileSys
