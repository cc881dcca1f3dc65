#include "resources/VersionMap.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace Framework::FileSys {

std::uint32_t VersionMap::Hash(std::string_view name) {
    // FNV-1a with a final mix: names are short paths, and a 32-bit hash suffices for a table of
    // at most a few hundred thousand entries.
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // FNV's low bits mix poorly and the table masks them: spread the high bits down.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

void VersionMap::Clear() {
    m_entries.clear();
    m_slots.clear();
}

void VersionMap::Reserve(std::size_t count) {
    m_entries.reserve(count);
    // Load factor at most three quarters: the probes stay short and the table small.
    const std::size_t want = std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
    if (want > m_slots.size()) Rehash(want);
}

void VersionMap::Rehash(std::size_t slotCount) {
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slotCount));
    const std::size_t mask = slotCount - 1;
    for (const Slot& o : old) {
        if (o.entry == 0) continue;
        std::size_t s = o.hash & mask;
        while (m_slots[s].entry != 0) s = (s + 1) & mask;
        m_slots[s] = o;
    }
}

std::size_t VersionMap::Probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& at = m_slots[s];
        if (at.entry == 0) return s;
        if (at.hash == hash && m_entries[at.entry - 1].name == name) return s;
    }
}

void VersionMap::Append(FileVersion&& entry, std::uint32_t hash, std::size_t slot) {
    m_entries.push_back(std::move(entry));
    m_slots[slot] = Slot{static_cast<std::uint32_t>(m_entries.size()), hash};
    if (m_entries.size() * 4 > m_slots.size() * 3) Rehash(m_slots.size() * 2);
}

void VersionMap::Set(FileVersion&& entry) {
    if (m_slots.empty()) Reserve(0);
    const std::uint32_t hash = Hash(entry.name);
    const std::size_t slot = Probe(entry.name, hash);
    if (m_slots[slot].entry == 0) {
        Append(std::move(entry), hash, slot);
        return;
    }
    m_entries[m_slots[slot].entry - 1] = std::move(entry);
}

void VersionMap::Set(const FileVersion& entry) { Overlay(entry, Hash(entry.name)); }

void VersionMap::Overlay(const FileVersion& entry, std::uint32_t hash) {
    if (m_slots.empty()) Reserve(0);
    const std::size_t slot = Probe(entry.name, hash);
    if (m_slots[slot].entry == 0) {
        Append(FileVersion(entry), hash, slot);
        return;
    }
    FileVersion& e = m_entries[m_slots[slot].entry - 1];
    e.extension = entry.extension;
    e.md5 = entry.md5;
    e.size = entry.size;
    e.belongDLC = entry.belongDLC;
}

bool VersionMap::Add(FileVersion entry) {
    if (m_slots.empty()) Reserve(0);
    const std::uint32_t hash = Hash(entry.name);
    const std::size_t slot = Probe(entry.name, hash);
    if (m_slots[slot].entry != 0) return false;
    Append(std::move(entry), hash, slot);
    return true;
}

const FileVersion* VersionMap::Find(std::string_view name, std::uint32_t hash) const {
    if (m_slots.empty()) return nullptr;
    const std::uint32_t at = m_slots[Probe(name, hash)].entry;
    return at == 0 ? nullptr : &m_entries[at - 1];
}

const FileVersion* VersionMap::Find(std::string_view name) const { return Find(name, Hash(name)); }

void VersionMap::OverlayWith(const VersionMap& other, const VersionMap* unless) {
    // The slots carry every entry's hash, so no name of other is hashed again.
    std::vector<std::uint32_t> hashes(other.m_entries.size());
    for (const Slot& s : other.m_slots)
        if (s.entry != 0) hashes[s.entry - 1] = s.hash;
    for (std::size_t i = 0; i < other.m_entries.size(); ++i) {
        const FileVersion& e = other.m_entries[i];
        if (unless && unless->Find(e.name, hashes[i])) continue;
        Overlay(e, hashes[i]);
    }
}

std::string VersionMap::ToText() const {
    std::size_t bytes = 0;
    for (const FileVersion& v : m_entries)
        bytes += v.name.size() + v.md5.size() + 24 + (v.belongDLC ? v.belongDLC->size() : 0);
    std::string out;
    out.reserve(bytes);
    for (const FileVersion& v : m_entries) {
        out += v.name;
        out += '|';
        out += v.md5;
        out += '|';
        out += std::to_string(v.size);
        out += '|';
        if (v.belongDLC) out += *v.belongDLC;
        out += '\n';
    }
    return out;
}

}  // namespace Framework::FileSys
