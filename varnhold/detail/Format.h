#pragma once
// On-disk layout of ".dpc" files, shared by the loader and the writer (docs/dpc-format.md).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "varnhold/Varnhold.h"

namespace varnhold::format {

inline constexpr char kMagic[4] = {'V', 'D', 'P', 'C'};
inline constexpr uint16_t kVersion = 1;
inline constexpr uint32_t kHeaderSize = 64;
inline constexpr uint32_t kTypeEntrySize = 16;
inline constexpr uint32_t kMemberEntrySize = 16;
inline constexpr uint32_t kKeyEntrySize = 24;
inline constexpr uint32_t kSlotSize = 8;
inline constexpr uint32_t kBlockAlign = 4;

// Header field offsets.
enum HeaderField : uint32_t {
    kHdrMagic = 0,
    kHdrVersion = 4,
    kHdrHeaderSize = 6,
    kHdrFileSize = 8,
    kHdrCodePage = 12,
    kHdrTypesOffset = 16,
    kHdrTypeCount = 20,
    kHdrMembersOffset = 24,
    kHdrMemberCount = 28,
    kHdrNamesOffset = 32,
    kHdrNamesSize = 36,
    kHdrRootType = 40,
    kHdrRootOffset = 44,
    kHdrKeysOffset = 48,
    kHdrKeyCount = 52,
    kHdrReserved0 = 56,
    kHdrReserved1 = 60,
};

enum class Kind : uint8_t { Scalar = 1, Record = 2, FixedArray = 3, DynamicArray = 4 };

using Category = TypeCategory;

// Inline size of a scalar category; 0 for categories that are not scalars.
constexpr uint32_t ScalarSize(Category c) {
    switch (c) {
        case Category::BYTE:
        case Category::SBYTE:
            return 1;
        case Category::WORD:
        case Category::SWORD:
            return 2;
        case Category::DWORD:
        case Category::SDWORD:
        case Category::FLOAT:
        case Category::STRING:
        case Category::STRINGA:
        case Category::ENUM:
        case Category::FLAG:
            return 4;
        case Category::QWORD:
        case Category::SQWORD:
            return 8;
        default:
            return 0;
    }
}

constexpr bool IsIntegerCategory(Category c) {
    switch (c) {
        case Category::BYTE:
        case Category::WORD:
        case Category::DWORD:
        case Category::QWORD:
        case Category::SBYTE:
        case Category::SWORD:
        case Category::SDWORD:
        case Category::SQWORD:
        case Category::ENUM:
        case Category::FLAG:
            return true;
        default:
            return false;
    }
}

// The integers read as they lie, 32 bits.
constexpr bool IsInt32Category(Category c) {
    return c == Category::DWORD || c == Category::SDWORD || c == Category::ENUM || c == Category::FLAG;
}

constexpr bool IsRecordCategory(Category c) {
    return c == Category::STRUCT || c == Category::STRUCTALWAYS;
}

inline uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t ReadU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void WriteU32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
inline void WriteU16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

// Key indexes start probing at (key * multiplier) >> (32 - log2 capacity), multiply-shift with the
// index's odd multiplier; the golden-ratio one puts runs of ids, at any step, each in its first
// slot. A multiplier of 0 (older files, and key sets that crowd the golden ratio) means the
// finaliser hash below, masked.
inline constexpr uint32_t kGoldenMultiplier = 0x9E3779B9u;
inline uint32_t KeyHash(int32_t key) {
    uint32_t h = static_cast<uint32_t>(key);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Linear probing at half load averages under one step per key: a build that takes more steps
// than this meets keys aimed at its hash.
inline uint64_t ProbeBudget(uint32_t keys) {
    return 4 * uint64_t{keys} + 64;
}

// In an index with a multiplier every key lies within this many slots from its first one, so
// that a probe of a damaged file's index stops there.
inline constexpr uint32_t kProbeSlots = 128;

enum class Placed { Key, Present, OutOfSteps };

// Places (key, row) into slots of mask + 1 (key, row + 1) pairs, probing from slot `s` through
// at most `slotsLeft` slots; a key already present keeps its row. Each step past the first
// spends one of `budget`.
inline Placed PlaceKey(uint8_t* slots, uint32_t mask, uint32_t s, int32_t key, uint32_t row, uint64_t& budget,
                       uint32_t slotsLeft) {
    for (;; s = (s + 1) & mask) {
        uint8_t* slot = slots + std::size_t{s} * 8;
        if (ReadU32(slot + 4) == 0) {
            WriteU32(slot, static_cast<uint32_t>(key));
            WriteU32(slot + 4, row + 1);
            return Placed::Key;
        }
        if (ReadU32(slot) == static_cast<uint32_t>(key)) return Placed::Present;
        if (--budget == 0 || --slotsLeft == 0) return Placed::OutOfSteps;
    }
}

}  // namespace varnhold::format
