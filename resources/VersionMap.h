#pragma once
// A version list by name that keeps its entries in insertion order: a name written over keeps
// its place, a new name goes to the end.
//
// Entries sit in one vector; the index is an open-addressing table of entry numbers and name
// hashes, so a lookup costs one probe sequence and no node, and copying or moving the map needs
// no re-indexing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/FileVersion.h"

namespace Framework::FileSys {

class VersionMap {
public:
    using const_iterator = std::vector<FileVersion>::const_iterator;

    void Clear();
    // Room for count entries without growing the storage or the index.
    void Reserve(std::size_t count);
    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    // Adds the entry or replaces the one of that name in place.
    void Set(FileVersion&& entry);
    // Copies into the entry in place when the name is there (its strings keep their storage).
    void Set(const FileVersion& entry);
    // False (and nothing changes) when the name is already there.
    bool Add(FileVersion entry);
    const FileVersion* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    // Sets every entry of other, in its order, except those whose name unless (if given) holds.
    void OverlayWith(const VersionMap& other, const VersionMap* unless = nullptr);

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const FileVersion& operator[](std::size_t i) const { return m_entries[i]; }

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
    void Overlay(const FileVersion& entry, std::uint32_t hash);
    void Rehash(std::size_t slotCount);
    void Append(FileVersion&& entry, std::uint32_t hash, std::size_t slot);

    std::vector<FileVersion> m_entries;
    std::vector<Slot> m_slots;  // a power of two of them, or none
};

}  // namespace Framework::FileSys
