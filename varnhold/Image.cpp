/*
 * Turns a .dpc file or a block of bytes into a read-only Image whose schema has been checked once,
 * up front. Open maps the file where mmap exists and otherwise reads it and goes through
 * FromBytes; both paths end in Validate, and an image that fails it is never returned. Validate
 * decodes header, members, types, root and key indexes in that order, because each stage indexes
 * into what the earlier ones checked. Later readers therefore use type and member numbers
 * unchecked, while array and text references stored in the data are bounds-checked when read.
 * Member names are views into the image's bytes and live no longer than the image.
 */
#include "varnhold/Image.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <limits>

#if __has_include(<sys/mman.h>)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define VARNHOLD_MMAP 1
#endif

static_assert(std::endian::native == std::endian::little,
              "the .dpc layout is read in place as little-endian");

namespace varnhold::detail {
namespace {

using namespace format;

// Raised straight after each construction and lowered in the destructor, so an image that fails
// validation also balances out.
std::atomic<std::size_t> g_liveImages{0};

// Dots and brackets are the separators of query expressions, so a name holding one could not be
// queried. Printable ASCII also excludes NUL, which lets SameText compare a name with a C string
// without running past its end.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name) {
        if (c < 0x21 || c > 0x7E || c == '.' || c == '[' || c == ']') return false;
    }
    return true;
}

}  // namespace

std::size_t LiveImages() {
    return g_liveImages.load();
}

// A null m_mapping means the bytes are in m_owned, which frees itself.
Image::~Image() {
#ifdef VARNHOLD_MMAP
    if (m_mapping) munmap(m_mapping, m_mappingSize);
#endif
    g_liveImages.fetch_sub(1);
}

std::shared_ptr<const Image> Image::Open(const char* path, std::string& error) {
    if (!path || !*path) {
        error = "no path";
        return nullptr;
    }
#ifdef VARNHOLD_MMAP
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open ") + path;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = std::string("not a regular file: ") + path;
        return nullptr;
    }
    // The lower bound also keeps a zero length away from mmap, which refuses it; the upper one
    // exists because offsets and m_size are 32 bits wide.
    if (st.st_size < static_cast<off_t>(kHeaderSize) ||
        static_cast<uint64_t>(st.st_size) > std::numeric_limits<uint32_t>::max()) {
        ::close(fd);
        error = std::string("bad file size: ") + path;
        return nullptr;
    }
    std::size_t size = static_cast<std::size_t>(st.st_size);
    // A mapping outlives its descriptor, so the descriptor is closed at once, whether or not the
    // mapping succeeded.
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED) {
        error = std::string("cannot map ") + path;
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used. The mapping is handed over before
    // Validate runs, so that the failure return below unmaps it through the destructor.
    std::shared_ptr<Image> image(new Image());
    g_liveImages.fetch_add(1);
    image->m_mapping = mapping;
    image->m_mappingSize = size;
    image->m_base = static_cast<const uint8_t*>(mapping);
    image->m_size = static_cast<uint32_t>(size);
    if (!image->Validate(error)) {
        error = std::string(path) + ": " + error;
        return nullptr;
    }
    return image;
#else
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = std::string("cannot open ") + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    auto image = FromBytes(bytes.data(), bytes.size(), error);
    if (!image) error = std::string(path) + ": " + error;
    return image;
#endif
}

// Copies the input, so the caller may free its buffer on return. The error carries no path; the
// reading branch of Open adds it.
std::shared_ptr<const Image> Image::FromBytes(const void* data, std::size_t size, std::string& error) {
    if (size > std::numeric_limits<uint32_t>::max()) {
        error = "file too large";
        return nullptr;
    }
    std::shared_ptr<Image> image(new Image());
    g_liveImages.fetch_add(1);
    // Empty input gets a one-byte block and skips the copy, so data may be null then; Validate
    // rejects it as truncated.
    image->m_owned.reset(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(image->m_owned.get(), data, size);
    image->m_base = image->m_owned.get();
    image->m_size = static_cast<uint32_t>(size);
    if (!image->Validate(error)) return nullptr;
    return image;
}

bool Image::Validate(std::string& error) {
    const uint8_t* b = m_base;
    auto fail = [&](const char* what) {
        error = what;
        return false;
    };
    // Must come first: the header reads below do no bounds checks of their own.
    if (m_size < kHeaderSize) return fail("truncated header");
    if (std::memcmp(b + kHdrMagic, kMagic, 4) != 0) return fail("not a .dpc file");
    if (ReadU16(b + kHdrVersion) != kVersion) return fail("unsupported version");
    if (ReadU16(b + kHdrHeaderSize) != kHeaderSize) return fail("bad header size");
    if (ReadU32(b + kHdrFileSize) != m_size) return fail("file size does not match its header (truncated?)");
    if (ReadU32(b + kHdrReserved0) != 0 || ReadU32(b + kHdrReserved1) != 0) return fail("bad header");
    m_codePage = ReadU32(b + kHdrCodePage);

    const uint32_t typesOffset = ReadU32(b + kHdrTypesOffset), typeCount = ReadU32(b + kHdrTypeCount);
    const uint32_t membersOffset = ReadU32(b + kHdrMembersOffset), memberCount = ReadU32(b + kHdrMemberCount);
    const uint32_t namesOffset = ReadU32(b + kHdrNamesOffset), namesSize = ReadU32(b + kHdrNamesSize);
    const uint32_t keysOffset = ReadU32(b + kHdrKeysOffset), keyCount = ReadU32(b + kHdrKeyCount);
    // The products are taken in 64 bits, as a large count times the entry size could wrap in 32
    // and pass for a small table.
    if (typeCount == 0 || !InFile(typesOffset, uint64_t{typeCount} * kTypeEntrySize))
        return fail("bad type table");
    if (!InFile(membersOffset, uint64_t{memberCount} * kMemberEntrySize)) return fail("bad member table");
    if (!InFile(namesOffset, namesSize)) return fail("bad name pool");
    if (!InFile(keysOffset, uint64_t{keyCount} * kKeyEntrySize)) return fail("bad key table");

    // Members come before types because the record case looks them up. Their type numbers are only
    // range-checked here; offsets wait until the record and the member's size are known.
    m_members.resize(memberCount);
    for (uint32_t i = 0; i < memberCount; ++i) {
        const uint8_t* e = b + membersOffset + uint64_t{i} * kMemberEntrySize;
        const uint32_t nameOffset = ReadU32(e), nameLength = ReadU32(e + 4);
        if (uint64_t{nameOffset} + nameLength > namesSize) return fail("member name outside the name pool");
        std::string_view name(reinterpret_cast<const char*>(b + namesOffset + nameOffset), nameLength);
        if (!ValidName(name)) return fail("bad member name");
        m_members[i] = MemberInfo{name, ReadU32(e + 8), ReadU32(e + 12)};
        if (m_members[i].type >= typeCount) return fail("member of an unknown type");
    }

    m_types.resize(typeCount);
    for (uint32_t t = 0; t < typeCount; ++t) {
        const uint8_t* e = b + typesOffset + uint64_t{t} * kTypeEntrySize;
        const auto kind = static_cast<Kind>(e[0]);
        const auto category = static_cast<Category>(e[1]);
        const uint32_t size = ReadU32(e + 4), a = ReadU32(e + 8), c = ReadU32(e + 12);
        if (ReadU16(e + 2) != 0) return fail("bad type entry");
        TypeInfo info{kind, category, size, 0, 0, 0, 0};
        switch (kind) {
            case Kind::Scalar:
                if (ScalarSize(category) == 0 || size != ScalarSize(category) || a != 0 || c != 0)
                    return fail("bad scalar type");
                break;
            case Kind::Record:
                // The sum is 64-bit here; once it is within memberCount, the 32-bit a + c in the
                // loop cannot wrap.
                if (!IsRecordCategory(category) || uint64_t{a} + c > memberCount)
                    return fail("bad record type");
                for (uint32_t m = a; m < a + c; ++m) {
                    // Members only of earlier types: no type contains itself, so walks end.
                    if (m_members[m].type >= t) return fail("record member of a later type");
                    const TypeInfo& mt = m_types[m_members[m].type];
                    // A 4-byte member at offset 6 of an 8-byte record ends at 10 and is refused.
                    // With the root inside the file, this keeps every inline value nested in it
                    // inside too.
                    if (uint64_t{m_members[m].offset} + mt.size > size)
                        return fail("record member outside its record");
                    // Cached so that DataPoolValue_ToIntegerAt can read the column without looking
                    // up its type.
                    m_members[m].int32 = mt.kind == Kind::Scalar && IsInt32Category(mt.category);
                }
                info.firstMember = a;
                info.memberCount = c;
                break;
            case Kind::FixedArray:
            case Kind::DynamicArray: {
                // With zero-size elements any count would need 0 bytes, so a huge one would pass
                // the range check in Array().
                if (a >= t || m_types[a].size == 0) return fail("bad array element type");
                if (category != m_types[a].category) return fail("array category differs from its element's");
                // A fixed array lies inline, so 3 elements of 8 bytes need size 24; a dynamic one
                // is an 8-byte pair of data offset and count.
                if (kind == Kind::FixedArray ? uint64_t{c} * m_types[a].size != size : (size != 8 || c != 0))
                    return fail("bad array size");
                info.element = a;
                info.count = kind == Kind::FixedArray ? c : 0;
                break;
            }
            default:
                return fail("unknown type kind");
        }
        m_types[t] = info;
    }

    m_rootType = ReadU32(b + kHdrRootType);
    m_rootOffset = ReadU32(b + kHdrRootOffset);
    if (m_rootType >= typeCount || m_types[m_rootType].kind != Kind::Record) return fail("root is no record");
    if (!InFile(m_rootOffset, m_types[m_rootType].size)) return fail("root outside the file");

    const TypeInfo& root = m_types[m_rootType];
    m_keys.resize(keyCount);
    for (uint32_t k = 0; k < keyCount; ++k) {
        const uint8_t* e = b + keysOffset + uint64_t{k} * kKeyEntrySize;
        KeyIndexInfo info{ReadU32(e),      ReadU32(e + 4),  ReadU32(e + 8),
                          ReadU32(e + 12), ReadU32(e + 16), ReadU32(e + 20)};
        // Zero is let through as the mark of the older hash; DataPoolDict_SetKeyOfArray then
        // builds its own index instead of using the stored one.
        if ((info.multiplier != 0 && info.multiplier % 2 == 0) || info.table >= root.memberCount)
            return fail("bad key index");
        const TypeInfo& table = m_types[m_members[root.firstMember + info.table].type];
        if ((table.kind != Kind::FixedArray && table.kind != Kind::DynamicArray) ||
            m_types[table.element].kind != Kind::Record)
            return fail("key index on a value that is no table");
        const TypeInfo& row = m_types[table.element];
        if (info.column >= row.memberCount) return fail("key index on an unknown column");
        const TypeInfo& column = m_types[m_members[row.firstMember + info.column].type];
        if (column.kind != Kind::Scalar || !IsIntegerCategory(column.category))
            return fail("key index on a column that is no integer");
        // Probing wraps with capacity - 1 as a mask, which works only for powers of two: 16 slots
        // give mask 15.
        if (info.capacity == 0 || !std::has_single_bit(info.capacity) || info.count > info.capacity ||
            !InFile(info.slotsOffset, uint64_t{info.capacity} * kSlotSize))
            return fail("bad key index slots");
        m_keys[k] = info;
    }
    return true;
}

// Scans in declaration order, so the first of two equal names wins. The result is a number in the
// whole member table, from which callers subtract firstMember to get the position within the
// record; it is left untouched when nothing matches.
bool Image::FindMember(uint32_t recordType, std::string_view name, uint32_t& member) const {
    const TypeInfo& t = m_types[recordType];
    if (t.kind != Kind::Record) return false;
    if (name.empty()) return false;
    for (uint32_t m = t.firstMember, end = t.firstMember + t.memberCount; m < end; ++m) {
        const std::string_view n = m_members[m].name;
        // Length and first letter tell most names apart without a call.
        if (n.size() == name.size() && n[0] == name[0] && std::memcmp(n.data(), name.data(), n.size()) == 0) {
            member = m;
            return true;
        }
    }
    return false;
}

}  // namespace varnhold::detail
