#include "resources/VersionMap.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <random>
#include <utility>

namespace Framework::FileSys {

namespace {

// Lists come from a server: with a fixed hash, names could be chosen to share one probe run and
// make every insert walk it. The seed is the process's own; hashes never leave the process.
std::uint64_t HashSeed() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    return seed;
}

}  // namespace

std::uint32_t VersionMap::Hash(std::string_view name) {
    // Eight bytes a step: names are paths of a few dozen characters, and a byte-wise hash is a
    // chain of one multiply per character. The final mix spreads every bit into the low bits
    // the table masks.
    constexpr std::uint64_t k = 0xBF58476D1CE4E5B9ull;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ HashSeed() ^ name.size();
    const char* p = name.data();
    std::size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 31;
    }
    if (n != 0) {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ w) * k;
    }
    h ^= h >> 32;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h);
}

VersionMap::VersionMap(const VersionMap& other) : m_slots(other.m_slots), m_texts(other.m_texts) {
    m_entries.reserve(other.m_entries.size());
    for (const FileVersion& e : other.m_entries) m_entries.push_back(e.Share());
}

VersionMap& VersionMap::operator=(const VersionMap& other) {
    if (this != &other) *this = VersionMap(other);
    return *this;
}

void VersionMap::Clear() {
    m_entries.clear();
    m_slots.clear();
    m_texts.clear();
}

void VersionMap::Reserve(std::size_t count) {
    m_entries.reserve(count);
    // Load factor at most three quarters: the probes stay short and the table small.
    const std::size_t want = std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
    if (want > m_slots.size()) Rehash(want);
}

void VersionMap::KeepText(std::shared_ptr<const void> text) {
    if (std::find(m_texts.begin(), m_texts.end(), text) == m_texts.end()) m_texts.push_back(std::move(text));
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

std::size_t VersionMap::LongestProbe() const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t longest = 0;
    for (std::size_t s = 0; s < m_slots.size(); ++s)
        if (m_slots[s].entry != 0) longest = std::max(longest, ((s - m_slots[s].hash) & mask) + 1);
    return longest;
}

std::size_t VersionMap::Probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& at = m_slots[s];
        if (at.entry == 0) return s;
        if (at.hash == hash && m_entries[at.entry - 1].name() == name) return s;
    }
}

VersionMap::Placed VersionMap::Put(FileVersion&& entry, std::uint32_t hash, bool replace) {
    if (m_slots.empty()) Reserve(0);
    const std::size_t slot = Probe(entry.name(), hash);
    if (m_slots[slot].entry != 0) {
        const std::size_t at = m_slots[slot].entry - 1;
        if (replace) m_entries[at] = std::move(entry);
        return {at, false};
    }
    m_entries.push_back(std::move(entry));
    m_slots[slot] = Slot{static_cast<std::uint32_t>(m_entries.size()), hash};
    if (m_entries.size() * 4 > m_slots.size() * 3) Rehash(m_slots.size() * 2);
    return {m_entries.size() - 1, true};
}

VersionMap::Key VersionMap::Prepare(std::string_view name) const {
    const Key key{Hash(name)};
    FetchSlot(key.hash);
    return key;
}

bool VersionMap::AddInText(Key key, std::string_view name, std::string_view md5, std::int64_t size,
                           std::optional<std::string_view> belongDLC) {
    assert(key.hash == Hash(name) && md5.data() == name.data() + name.size() + 1);
    return Put(FileVersion::InText(name, md5, size, belongDLC), key.hash, false).added;
}

void VersionMap::Set(FileVersion&& entry) {
    const std::uint32_t hash = Hash(entry.name());
    Put(std::move(entry), hash, true);
}

void VersionMap::Set(const FileVersion& entry) {
    Set(FileVersion(entry));
}

bool VersionMap::Add(FileVersion entry) {
    const std::uint32_t hash = Hash(entry.name());
    return Put(std::move(entry), hash, false).added;
}

const FileVersion* VersionMap::Find(std::string_view name, std::uint32_t hash) const {
    if (m_slots.empty()) return nullptr;
    const std::uint32_t at = m_slots[Probe(name, hash)].entry;
    return at == 0 ? nullptr : &m_entries[at - 1];
}

const FileVersion* VersionMap::Find(std::string_view name) const {
    return Find(name, Hash(name));
}

void VersionMap::FetchSlot(std::uint32_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void VersionMap::FetchEntry(std::uint32_t hash) const {
    if (m_slots.empty()) return;
    const Slot& s = m_slots[hash & (m_slots.size() - 1)];
    if (s.entry != 0 && s.hash == hash) __builtin_prefetch(&m_entries[s.entry - 1]);
}

void VersionMap::FetchName(std::uint32_t hash) const {
    if (m_slots.empty()) return;
    const Slot& s = m_slots[hash & (m_slots.size() - 1)];
    if (s.entry != 0 && s.hash == hash) __builtin_prefetch(m_entries[s.entry - 1].m_text);
}

void VersionMap::OverlayWith(const VersionMap& other, const VersionMap* unless) {
    if (&other == this) return;  // every entry would replace itself
    for (const std::shared_ptr<const void>& text : other.m_texts) KeepText(text);
    if (m_slots.empty()) Reserve(0);
    // The slots carry every entry's hash, so no name of other is hashed again.
    const std::size_t count = other.m_entries.size();
    std::vector<std::uint32_t> hashes(count);
    for (const Slot& s : other.m_slots)
        if (s.entry != 0) hashes[s.entry - 1] = s.hash;
    // Each lookup goes slot, entry, name, each a likely cache miss in a large list: they are
    // fetched ahead in that order, a few names apart, so the walk does not wait on memory.
    constexpr std::size_t kSlotsAhead = 16, kEntriesAhead = 8, kNamesAhead = 4;
    auto fetch = [this, unless, &hashes](void (VersionMap::*step)(std::uint32_t) const, std::size_t i) {
        (this->*step)(hashes[i]);
        if (unless) (unless->*step)(hashes[i]);
    };
    // Lists made from one source share their order: the entry after the last one found is
    // tried first, and only a miss goes through the index.
    std::size_t next = 0, nextUnless = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kSlotsAhead < count) fetch(&VersionMap::FetchSlot, i + kSlotsAhead);
        if (i + kEntriesAhead < count) fetch(&VersionMap::FetchEntry, i + kEntriesAhead);
        if (i + kNamesAhead < count) fetch(&VersionMap::FetchName, i + kNamesAhead);
        const FileVersion& e = other.m_entries[i];
        if (unless) {
            if (nextUnless < unless->Count() && unless->m_entries[nextUnless].name() == e.name()) {
                ++nextUnless;
                continue;
            }
            if (const FileVersion* there = unless->Find(e.name(), hashes[i])) {
                nextUnless = static_cast<std::size_t>(there - unless->m_entries.data()) + 1;
                continue;
            }
        }
        if (next < m_entries.size() && m_entries[next].name() == e.name()) {
            m_entries[next++] = e.Share();
            continue;
        }
        next = Put(e.Share(), hashes[i], true).at + 1;
    }
}

std::string VersionMap::ToText() const {
    std::size_t bytes = 0;
    for (const FileVersion& v : m_entries) bytes += v.m_nameLength + v.m_md5Length + v.m_dlcLength + 24;
    std::string out;
    out.reserve(bytes);
    for (const FileVersion& v : m_entries) {
        out += v.name();
        out += '|';
        out += v.md5();
        out += '|';
        out += std::to_string(v.size());
        out += '|';
        if (const auto dlc = v.belongDLC()) out += *dlc;
        out += '\n';
    }
    return out;
}

}  // namespace Framework::FileSys
