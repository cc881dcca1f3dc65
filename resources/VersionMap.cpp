#include "resources/VersionMap.h"

#include <algorithm>
#include <bit>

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
    m_hashes.clear();
    m_slots.clear();
}

void VersionMap::Reserve(std::size_t count) {
    m_entries.reserve(count);
    m_hashes.reserve(count);
    // Load factor at most three quarters: the probes stay short and the table small.
    const std::size_t want = std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
    if (want > m_slots.size()) Rehash(want);
}

void VersionMap::Rehash(std::size_t slotCount) {
    m_slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::size_t s = m_hashes[i] & mask;
        while (m_slots[s] != 0) s = (s + 1) & mask;
        m_slots[s] = static_cast<std::uint32_t>(i + 1);
    }
}

std::size_t VersionMap::Probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t at = m_slots[s];
        if (at == 0) return s;
        if (m_hashes[at - 1] == hash && m_entries[at - 1].name == name) return s;
    }
}

void VersionMap::Append(FileVersion&& entry, std::uint32_t hash, std::size_t slot) {
    m_entries.push_back(std::move(entry));
    m_hashes.push_back(hash);
    m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
    if (m_entries.size() * 4 > m_slots.size() * 3) Rehash(m_slots.size() * 2);
}

void VersionMap::Set(FileVersion&& entry) {
    if (m_slots.empty()) Reserve(0);
    const std::uint32_t hash = Hash(entry.name);
    const std::size_t slot = Probe(entry.name, hash);
    if (m_slots[slot] == 0) {
        Append(std::move(entry), hash, slot);
        return;
    }
    m_entries[m_slots[slot] - 1] = std::move(entry);
}

void VersionMap::Set(const FileVersion& entry) {
    if (m_slots.empty()) Reserve(0);
    const std::uint32_t hash = Hash(entry.name);
    const std::size_t slot = Probe(entry.name, hash);
    if (m_slots[slot] == 0) {
        Append(FileVersion(entry), hash, slot);
        return;
    }
    FileVersion& e = m_entries[m_slots[slot] - 1];
    e.extension = entry.extension;
    e.md5 = entry.md5;
    e.size = entry.size;
    e.belongDLC = entry.belongDLC;
}

bool VersionMap::Add(FileVersion entry) {
    if (m_slots.empty()) Reserve(0);
    const std::uint32_t hash = Hash(entry.name);
    const std::size_t slot = Probe(entry.name, hash);
    if (m_slots[slot] != 0) return false;
    Append(std::move(entry), hash, slot);
    return true;
}

const FileVersion* VersionMap::Find(std::string_view name) const {
    if (m_slots.empty()) return nullptr;
    const std::uint32_t at = m_slots[Probe(name, Hash(name))];
    return at == 0 ? nullptr : &m_entries[at - 1];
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
