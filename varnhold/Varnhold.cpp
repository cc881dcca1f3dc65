#include "varnhold/Varnhold.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "varnhold/Image.h"
#include "varnhold/VarnholdDebug.h"

namespace varnhold {
namespace {

using detail::ArraySpan;
using detail::Image;
using detail::TypeInfo;
using format::Category;
using format::Kind;
using ImagePtr = std::shared_ptr<const Image>;

// Handle accounting without a locked instruction per handle: each thread counts in its own word
// (a release on another thread than the make counts there below zero), and LiveHandles sums them.
struct HandleCounts {
    std::mutex mutex;
    std::vector<const std::atomic<int64_t>*> threads;
    int64_t exited = 0;  // what finished threads left
};
HandleCounts& Counts() {
    static auto* counts = new HandleCounts;  // threads may end after static destruction
    return *counts;
}
struct ThreadCount {
    std::atomic<int64_t> n{0};  // written by its own thread only
    ThreadCount() {
        const std::lock_guard<std::mutex> lock(Counts().mutex);
        Counts().threads.push_back(&n);
    }
    ~ThreadCount() {
        HandleCounts& c = Counts();
        const std::lock_guard<std::mutex> lock(c.mutex);
        c.threads.erase(std::find(c.threads.begin(), c.threads.end(), &n));
        c.exited += n.load(std::memory_order_relaxed);
    }
    void Add(int64_t d) { n.store(n.load(std::memory_order_relaxed) + d, std::memory_order_relaxed); }
};
thread_local ThreadCount t_handles;

std::size_t CountLiveHandles() {
    HandleCounts& c = Counts();
    const std::lock_guard<std::mutex> lock(c.mutex);
    int64_t sum = c.exited;
    for (const auto* n : c.threads) sum += n->load(std::memory_order_relaxed);
    return static_cast<std::size_t>(std::max<int64_t>(sum, 0));
}

// Runs F once when the calling thread ends: the first call on a thread arms it.
template <void (*F)()>
void AtThreadExit() {
    struct Closer {
        ~Closer() { F(); }
    };
    static thread_local Closer closer;
    (void)closer;
}

// Blocks of released variables, kept per thread for the next ones: a lookup makes and releases
// several, and the heap would cost more than the rest of it. A block released on another thread
// joins that thread's cache.
template <std::size_t Size>
class BlockCache {
public:
    static void* Take() {
        State& s = t_state;
        if (Free* f = s.head) {
            s.head = f->next;
            --s.count;
            return f;
        }
        return ::operator new(Size);
    }
    static void Give(void* p) {
        if (!p) return;
        State& s = t_state;
        if (s.count == kKeep || s.closed) {
            ::operator delete(p);
            return;
        }
        AtThreadExit<&Close>();
        auto* f = static_cast<Free*>(p);
        f->next = s.head;
        s.head = f;
        ++s.count;
    }

private:
    static constexpr uint32_t kKeep = 256;
    // The first word keeps the dead tag, so a stale handle is still refused.
    struct Free {
        uint64_t tagWord;
        Free* next;
    };
    // Trivially destructible, so that it stays usable while the thread's other objects go.
    struct State {
        Free* head;
        uint32_t count;
        bool closed;
    };
    static void Close() {
        State& s = t_state;
        s.closed = true;
        while (Free* f = s.head) {
            s.head = f->next;
            ::operator delete(f);
        }
        s.count = 0;
    }
    static thread_local State t_state;
};
template <std::size_t Size>
thread_local typename BlockCache<Size>::State BlockCache<Size>::t_state{};
std::atomic<Varnhold_wcstombs_converter> g_wcstombs{nullptr};
std::atomic<Varnhold_mbstowcs_converter> g_mbstowcs{nullptr};
thread_local std::string t_lastError;

// Tags tell the kinds apart, so a handle of the wrong kind is refused instead of misread.
enum class Tag : uint32_t {
    Dead = 0,
    Pool = 0x56504F4Cu,
    Dict = 0x56444943u,
    Var = 0x56564152u,
    Iter = 0x56495452u,
    ElementIter = 0x56454954u,
    Str = 0x56535452u,
    Key = 0x564B4559u,
};

struct Object {
    explicit Object(Tag t) : tag(t) { t_handles.Add(1); }
    ~Object() {
        tag = Tag::Dead;
        t_handles.Add(-1);
    }
    Object(const Object& o) : tag(o.tag) { t_handles.Add(1); }
    Object& operator=(const Object&) = delete;
    Tag tag;
};

// A value inside an image: its type, where its inline bytes are, and the name it goes by.
// Every ref made here has its bytes inside the file.
struct ValueRef {
    const Image* image = nullptr;
    uint32_t type = 0;
    uint32_t offset = 0;
    std::string_view name;
    const TypeInfo& Type() const { return image->Type(type); }
};

// Cheap on short names: the length and the first and last eight bytes, mixed.
uint64_t NameHash(std::string_view s) {
    uint64_t a = 0, b = 0;
    const std::size_t n = s.size();
    if (n >= 8) {
        std::memcpy(&a, s.data(), 8);
        std::memcpy(&b, s.data() + n - 8, 8);
    } else if (n != 0) {
        std::memcpy(&a, s.data(), n);
    }
    uint64_t h = (a ^ (n * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 29) ^ b) * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

// The top-level entries by name, made once per pool: a query of a plain table name, the usual
// one, needs neither the parse nor the scan of every name.
class RootNames {
public:
    void Build(const Image& img) {
        const TypeInfo& root = img.Type(img.RootType());
        if (root.kind != Kind::Record || root.memberCount == 0) return;
        const std::size_t capacity = std::bit_ceil(std::size_t{root.memberCount} * 2);
        m_slots.assign(capacity, UINT32_MAX);
        m_members = &img;
        for (uint32_t m = root.firstMember; m < root.firstMember + root.memberCount; ++m) {
            const std::string_view name = img.Member(m).name;
            // A name the parse would split never matches as a whole; the first of a name wins.
            if (name.empty() || name.find_first_of(".[") != std::string_view::npos) continue;
            std::size_t i = NameHash(name) & (capacity - 1);
            while (m_slots[i] != UINT32_MAX && img.Member(m_slots[i]).name != name)
                i = (i + 1) & (capacity - 1);
            if (m_slots[i] == UINT32_MAX) m_slots[i] = m;
        }
    }
    // The member of that name, or null.
    const detail::MemberInfo* Find(std::string_view name) const {
        if (m_slots.empty()) return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = NameHash(name) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == UINT32_MAX) return nullptr;
            const detail::MemberInfo& m = m_members->Member(m_slots[i]);
            if (m.name == name) return &m;
        }
    }

private:
    const Image* m_members = nullptr;
    std::vector<uint32_t> m_slots;  // member numbers, UINT32_MAX for empty
};

// name == text, reading text no further than its first difference (its NUL at the latest).
inline bool SameText(std::string_view name, const char* text) {
    const std::size_t n = name.size();
    if (n <= 8) {
        // Short names, the usual member names, cost less byte by byte than a call; names hold
        // no NUL, so the text's own stops the loop at its end.
        for (std::size_t i = 0; i < n; ++i) {
            if (name[i] != text[i]) return false;
        }
        return text[n] == '\0';
    }
    return std::strncmp(name.data(), text, n) == 0 && text[n] == '\0';
}

struct Pool : Object {
    explicit Pool(ImagePtr img) : Object(Tag::Pool), image(std::move(img)) { roots.Build(*image); }
    ImagePtr image;
    RootNames roots;
    // The table queried last: callers query one table many times in a row, and a compare of its
    // text costs less than the length, the hash and the compare of a lookup.
    mutable std::atomic<const detail::MemberInfo*> lastRoot{nullptr};
};

// A thread's count of the variables it made of one image, holding one reference to the image
// for all of them: making and releasing variables on one thread then takes no locked
// instruction. Releases on other threads are added up under the lease's lock and settled by its
// thread; once its thread has ended, each release settles itself.
struct Lease {
    ImagePtr image;
    int64_t count = 0;  // made and not released; its thread's own until it is orphaned
    std::atomic<bool> pending{false};
    std::atomic<const void*> owner{nullptr};
    std::mutex mutex;
    int64_t remote = 0;     // released on other threads, not settled yet
    bool orphaned = false;  // its thread has ended: count is kept under the lock
};

class Leases {
public:
    // A lease counting one more variable of `image`; null when the variable must keep the image
    // itself (every lease of this thread is busy with other images).
    static Lease* Take(const Image* image) {
        State& s = t_state;
        for (int i = 0; i < kSlots; ++i) {
            if (s.images[i] == image) {
                ++s.leases[i]->count;
                return s.leases[i];
            }
        }
        return TakeSlow(image);
    }
    static void Release(Lease* l) {
        if (l->owner.load(std::memory_order_relaxed) != &t_state) return ReleaseElsewhere(l);
        if (--l->count == 0 || l->pending.load(std::memory_order_relaxed)) Settle(l);
    }
    // Drops this thread's idle leases of images nothing else holds: called whenever a handle
    // holding an image goes.
    static void Sweep() {
        State& s = t_state;
        for (int i = 0; i < kSlots; ++i) {
            if (s.images[i]) Settle(s.leases[i]);
        }
    }
    // The pool of `image` went: its variables are few from now on, and the last of them to go,
    // on whatever thread, lets the image go.
    static void Detach(const Image* image) {
        State& s = t_state;
        for (int i = 0; i < kSlots; ++i) {
            if (s.images[i] != image) continue;
            s.images[i] = nullptr;
            Orphan(std::exchange(s.leases[i], nullptr));
        }
    }

private:
    static constexpr int kSlots = 8;  // more than the pools the game keeps open
    // Trivially destructible, so that it stays usable while the thread's other objects go.
    struct State {
        const Image* images[kSlots];
        Lease* leases[kSlots];
        bool closed;
    };
    static thread_local State t_state;

    static Lease* TakeSlow(const Image* image) {
        State& s = t_state;
        if (s.closed) return nullptr;
        AtThreadExit<&Close>();
        for (int i = 0; i < kSlots; ++i) {
            if (s.images[i]) continue;
            if (!s.leases[i]) {
                s.leases[i] = new Lease;
                s.leases[i]->owner.store(&t_state, std::memory_order_relaxed);
            }
            Lease* l = s.leases[i];
            l->image = image->shared_from_this();
            l->count = 1;
            s.images[i] = image;
            return l;
        }
        return nullptr;
    }
    // Folds in the releases of other threads; an idle lease whose image nothing else holds goes.
    static void Settle(Lease* l) {
        if (l->pending.load(std::memory_order_relaxed)) {
            const std::lock_guard<std::mutex> lock(l->mutex);
            l->count -= l->remote;
            l->remote = 0;
            l->pending.store(false, std::memory_order_relaxed);
        }
        if (l->count != 0 || l->image.use_count() != 1) return;
        State& s = t_state;
        for (int i = 0; i < kSlots; ++i) {
            if (s.leases[i] == l) s.images[i] = nullptr;
        }
        l->image.reset();
    }
    // Hands the lease to its variables: each release takes the lock, the last deletes it.
    static void Orphan(Lease* l) {
        bool idle;
        {
            const std::lock_guard<std::mutex> lock(l->mutex);
            l->count -= l->remote;
            l->remote = 0;
            l->pending.store(false, std::memory_order_relaxed);
            l->owner.store(nullptr, std::memory_order_relaxed);
            idle = l->count == 0;
            l->orphaned = !idle;
        }
        if (idle) delete l;
    }
    static void ReleaseElsewhere(Lease* l) {
        bool last = false;
        {
            const std::lock_guard<std::mutex> lock(l->mutex);
            if (l->orphaned) {
                last = --l->count == 0;
            } else {
                ++l->remote;
                l->pending.store(true, std::memory_order_relaxed);
            }
        }
        if (last) delete l;
    }
    static void Close() {
        State& s = t_state;
        s.closed = true;
        for (int i = 0; i < kSlots; ++i) {
            s.images[i] = nullptr;
            if (Lease* l = std::exchange(s.leases[i], nullptr)) Orphan(l);
        }
    }
};
thread_local Leases::State Leases::t_state{};

struct Var : Object {
    Var(const ValueRef& v, Lease* l, ImagePtr k) : Object(Tag::Var), lease(l), keep(std::move(k)), ref(v) {}
    static constexpr std::size_t kBlock = 64;
    static void* operator new(std::size_t) { return BlockCache<kBlock>::Take(); }
    static void operator delete(void* p) { BlockCache<kBlock>::Give(p); }
    // A reference to the image, for what keeps it on its own (iterators, texts).
    ImagePtr Image() const { return keep ? keep : ref.image->shared_from_this(); }
    Lease* lease;  // counts this variable; null when `keep` holds the image
    ImagePtr keep;
    ValueRef ref;
};
static_assert(sizeof(Var) <= Var::kBlock && alignof(Var) <= alignof(std::max_align_t));

struct Iter : Object {
    Iter(Tag t, ImagePtr img) : Object(t), image(std::move(img)) {}
    ImagePtr image;
    bool elements = false;
    uint32_t container = 0;  // record type, or array type
    uint32_t base = 0;       // record offset, or first element
    uint32_t count = 0;
    uint32_t index = 0;
    uint32_t element = 0;   // element type
    std::string_view name;  // the array's name, which its elements go by
};

struct Str : Object {
    Str() : Object(Tag::Str) {}
    ImagePtr keep;  // set when the text points into the file
    std::u16string wide;
    std::string narrow;
};

struct Registration {
    std::string table;
    std::vector<uint32_t> slots;  // (key, row + 1) pairs, unless the index lies in the file
    DataPoolKeyTable index{};
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return NameHash(s); }
};

struct Dict : Object {
    Dict() : Object(Tag::Dict) {}
    ImagePtr image;
    // One keyed table of a space as a lookup reads it: no reference to follow.
    struct Probe {
        DataPoolKeyTable index;
        const char* table;  // the registration's name
        int32_t tableLength;
    };
    struct Space {
        // Shared with the key handles made from the space, which keep what they were made with.
        std::vector<std::shared_ptr<const Registration>> regs;
        std::vector<Probe> probes;  // regs, in the same order
    };
    using Spaces = std::unordered_map<std::string, Space, StringHash, std::equal_to<>>;
    Spaces spaces;
    // The space found last, compared before any hash: lookups run in one space at a time. The
    // map's entries stay where they are until the dictionary goes.
    mutable std::atomic<const Spaces::value_type*> last{nullptr};

    const Spaces::value_type* Find(const char* space) const {
        const Spaces::value_type* hit = last.load(std::memory_order_relaxed);
        if (hit && SameText(hit->first, space)) return hit;
        const auto found = spaces.find(std::string_view(space));
        if (found == spaces.end()) return nullptr;
        last.store(&*found, std::memory_order_relaxed);
        return &*found;
    }
};

struct Key : Object {
    Key() : Object(Tag::Key) {}
    ImagePtr image;
    std::vector<std::shared_ptr<const Registration>> regs;  // keep the slots a table built
    std::vector<DataPoolKeyTable> tables;
    DataPoolKeyView view{};
};

// Multipliers for the tables whose keys crowd the golden-ratio one: random odd multipliers make
// multiply-shift a universal hash, so a file cannot aim its keys at them.
uint32_t RandomMultiplier() {
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(mutex);
    return static_cast<uint32_t>(random()) | 1u;
}

// Fills r.slots from (key, row) pairs in the order `each` gives them, the first pair of a key
// keeping it; returns the keys held. A build whose probes run long is redone with a random
// multiplier, the last try without step limits.
template <class Each>
int32_t BuildIndex(Registration& r, uint32_t pairs, const Each& each) {
    constexpr int kTries = 4;
    // Past 2^30 rows the rest stay unkeyed, so that half the slots stay free.
    pairs = std::min<uint32_t>(pairs, 1u << 30);
    DataPoolKeyTable& t = r.index;
    const uint32_t capacity = std::bit_ceil(std::max<uint32_t>(2 * pairs, 2));
    const uint32_t mask = capacity - 1;
    t.mask = mask;
    t.shift = static_cast<uint32_t>(32 - std::countr_zero(capacity));
    for (int attempt = 0;; ++attempt) {
        t.multiplier = attempt == 0 ? format::kGoldenMultiplier : RandomMultiplier();
        r.slots.assign(std::size_t{capacity} * 2, 0);
        auto* slots = reinterpret_cast<uint8_t*>(r.slots.data());
        t.slots = slots;
        const bool last = attempt + 1 == kTries;
        uint64_t budget = last ? UINT64_MAX : format::ProbeBudget(pairs);
        t.probeSlots = last ? capacity : std::min(capacity, format::kProbeSlots);
        int32_t keys = 0;
        // The slots are met in no order: each pair waits a few turns while its first slot is
        // fetched.
        constexpr uint32_t kAhead = 16;
        struct Pending {
            int32_t key;
            uint32_t row, slot;
        } ring[kAhead];
        uint32_t queued = 0;
        const auto place = [&](const Pending& p) {
            const format::Placed placed =
                format::PlaceKey(slots, mask, p.slot, p.key, p.row, budget, t.probeSlots);
            keys += placed == format::Placed::Key;
            return placed != format::Placed::OutOfSteps;
        };
        bool done = each([&](int32_t key, uint32_t row) {
            if (queued == pairs) return true;
            const uint32_t s = DataPoolKeyTable_Slot(&t, key);
            __builtin_prefetch(slots + std::size_t{s} * 8, 1);
            Pending& p = ring[queued++ % kAhead];
            if (queued > kAhead && !place(p)) return false;
            p = Pending{key, row, s};
            return true;
        });
        for (uint32_t i = queued > kAhead ? queued - kAhead : 0; done && i < queued; ++i)
            done = place(ring[i % kAhead]);
        if (done) return keys;
    }
}

template <class T>
T* As(VarnholdHandle h, Tag tag) {
    if (h == 0) return nullptr;
    auto* o = reinterpret_cast<Object*>(h);
    return o->tag == tag ? static_cast<T*>(o) : nullptr;
}

const DataPoolKeyView* ViewOf(VarnholdHandle key) {
    auto* k = As<Key>(key, Tag::Key);
    return k ? &k->view : nullptr;
}

Iter* AsIter(VarnholdHandle h) {
    if (h == 0) return nullptr;
    auto* o = reinterpret_cast<Object*>(h);
    return o->tag == Tag::Iter || o->tag == Tag::ElementIter ? static_cast<Iter*>(o) : nullptr;
}

template <class T>
VarnholdHandle ToHandle(T* o) {
    return reinterpret_cast<VarnholdHandle>(static_cast<Object*>(o));
}

ValueRef RootOf(const Image& image) {
    return ValueRef{&image, image.RootType(), image.RootOffset(), {}};
}

// ---- scalar reads -------------------------------------------------------------------------

int64_t ReadSigned(const ValueRef& v) {
    const uint8_t* p = v.image->Bytes() + v.offset;
    switch (v.Type().category) {
        case Category::BYTE:
            return p[0];
        case Category::SBYTE:
            return static_cast<int8_t>(p[0]);
        case Category::WORD:
            return format::ReadU16(p);
        case Category::SWORD:
            return static_cast<int16_t>(format::ReadU16(p));
        case Category::DWORD:
        case Category::FLAG:
            return format::ReadU32(p);
        case Category::SDWORD:
        case Category::ENUM:
            return static_cast<int32_t>(format::ReadU32(p));
        case Category::QWORD:
        case Category::SQWORD: {
            int64_t x;
            std::memcpy(&x, p, 8);
            return x;
        }
        default:
            return 0;
    }
}

float ReadFloat(const ValueRef& v) {
    float f;
    std::memcpy(&f, v.image->Bytes() + v.offset, 4);
    return f;
}

// The stored text of a STRING (UTF-16) or STRINGA (bytes) value; empty when its reference leaves
// the file.
struct StoredText {
    const uint8_t* data = nullptr;
    uint32_t units = 0;
};

StoredText ReadStored(const ValueRef& v) {
    const Image& img = *v.image;
    const uint32_t at = format::ReadU32(img.Bytes() + v.offset);
    if (at == 0 || !img.InFile(at, 4)) return {};
    const uint32_t units = format::ReadU32(img.Bytes() + at);
    const uint32_t unit = v.Type().category == Category::STRING ? 2 : 1;
    if (!img.InFile(uint64_t{at} + 4, uint64_t{units} * unit)) return {};
    return StoredText{img.Bytes() + at + 4, units};
}

bool IsScalar(const ValueRef& v) {
    return v.Type().kind == Kind::Scalar;
}

// ---- text conversion -----------------------------------------------------------------------

std::u16string WideFromBytes(const uint8_t* data, uint32_t n, uint32_t codePage) {
    std::u16string out;
    bool ascii = true;
    for (uint32_t i = 0; i < n && ascii; ++i) ascii = data[i] < 0x80;
    if (!ascii) {
        if (auto conv = g_mbstowcs.load()) {
            const int32_t len = static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX));
            const int32_t need = conv(static_cast<int32_t>(codePage), data, len, nullptr, 0);
            if (need >= 0) {
                out.resize(static_cast<std::size_t>(need));
                const int32_t got = conv(static_cast<int32_t>(codePage), data, len, out.data(), need);
                if (got >= 0 && got <= need) {
                    out.resize(static_cast<std::size_t>(got));
                    return out;
                }
            }
            out.clear();
        }
    }
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) out.push_back(data[i] < 0x80 ? char16_t(data[i]) : u'\uFFFD');
    return out;
}

std::string BytesFromWide(std::u16string_view text, uint32_t codePage) {
    std::string out;
    bool ascii = true;
    for (char16_t c : text) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        if (auto conv = g_wcstombs.load()) {
            const int32_t len = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
            const int32_t need = conv(static_cast<int32_t>(codePage), text.data(), len, nullptr, 0);
            if (need >= 0) {
                out.resize(static_cast<std::size_t>(need));
                const int32_t got = conv(static_cast<int32_t>(codePage), text.data(), len, out.data(), need);
                if (got >= 0 && got <= need) {
                    out.resize(static_cast<std::size_t>(got));
                    return out;
                }
            }
            out.clear();
        }
    }
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

void AppendAscii(std::u16string& out, std::string_view s) {
    for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void AppendStoredWide(std::u16string& out, const ValueRef& v) {
    const StoredText t = ReadStored(v);
    if (v.Type().category == Category::STRING) {
        const std::size_t at = out.size();
        out.resize(at + t.units);
        if (t.units) std::memcpy(out.data() + at, t.data, std::size_t{t.units} * 2);
    } else {
        out += WideFromBytes(t.data, t.units, v.image->CodePage());
    }
}

// Arrays of a damaged file may all point at one block, so the text of a value is capped rather
// than grown to the product of their lengths.
constexpr std::size_t kMaxComposedText = std::size_t{1} << 20;

// The text form of any value: numbers in decimal, texts as they are, records as
// {name=value, ...} and arrays as [value, ...]. Type indexes fall at every step, so this ends.
void AppendText(std::u16string& out, const ValueRef& v) {
    if (out.size() >= kMaxComposedText) return;
    const TypeInfo& t = v.Type();
    char buf[64];
    switch (t.kind) {
        case Kind::Scalar:
            if (t.category == Category::STRING || t.category == Category::STRINGA) {
                AppendStoredWide(out, v);
            } else if (t.category == Category::FLOAT) {
                auto r = std::to_chars(buf, buf + sizeof buf, ReadFloat(v));
                AppendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
            } else if (t.category == Category::QWORD) {
                auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(ReadSigned(v)));
                AppendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
            } else {
                auto r = std::to_chars(buf, buf + sizeof buf, ReadSigned(v));
                AppendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
            }
            return;
        case Kind::Record:
            out.push_back(u'{');
            for (uint32_t i = 0; i < t.memberCount; ++i) {
                const auto& m = v.image->Member(t.firstMember + i);
                if (i) AppendAscii(out, ", ");
                AppendAscii(out, m.name);
                out.push_back(u'=');
                AppendText(out, ValueRef{v.image, m.type, v.offset + m.offset, m.name});
            }
            out.push_back(u'}');
            return;
        case Kind::FixedArray:
        case Kind::DynamicArray: {
            const ArraySpan span = v.image->Array(v.type, v.offset);
            const uint32_t size = v.image->Type(span.element).size;
            out.push_back(u'[');
            for (uint32_t i = 0; i < span.count && out.size() < kMaxComposedText; ++i) {
                if (i) AppendAscii(out, ", ");
                AppendText(out, ValueRef{v.image, span.element, span.data + i * size, v.name});
            }
            out.push_back(u']');
            return;
        }
    }
}

// ASCII digits of a text value, for the numeric reads of texts.
std::string AsciiOf(const ValueRef& v) {
    const StoredText t = ReadStored(v);
    std::string s;
    const uint32_t n = std::min<uint32_t>(t.units, 64);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t c =
            v.Type().category == Category::STRING ? format::ReadU16(t.data + 2 * i) : t.data[i];
        s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    return s;
}

int32_t SaturateToInt32(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

int32_t ToInteger(const ValueRef& v) {
    if (!IsScalar(v)) return 0;
    switch (v.Type().category) {
        case Category::FLOAT:
            return SaturateToInt32(ReadFloat(v));
        case Category::STRING:
        case Category::STRINGA: {
            // Leading decimal integer of the text, as atoi reads it, saturated.
            std::string s = AsciiOf(v);
            std::string_view t = TrimLeft(s);
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            int64_t x = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
            if (ec == std::errc::result_out_of_range)
                return !t.empty() && t.front() == '-' ? INT32_MIN : INT32_MAX;
            (void)p;
            return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
        }
        default:
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ReadSigned(v))));
    }
}

float ToFloat(const ValueRef& v) {
    if (!IsScalar(v)) return 0.0f;
    switch (v.Type().category) {
        case Category::FLOAT:
            return ReadFloat(v);
        case Category::QWORD:
            return static_cast<float>(static_cast<uint64_t>(ReadSigned(v)));
        case Category::STRING:
        case Category::STRINGA: {
            std::string s = AsciiOf(v);
            std::string_view t = TrimLeft(s);
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            float f = 0.0f;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), f);
            (void)p;
            return ec == std::errc() ? f : 0.0f;
        }
        default:
            return static_cast<float>(ReadSigned(v));
    }
}

// ---- navigation ----------------------------------------------------------------------------

bool MemberOf(const ValueRef& v, std::string_view name, ValueRef& out) {
    uint32_t m;
    if (!v.image->FindMember(v.type, name, m)) return false;
    const auto& info = v.image->Member(m);
    out = ValueRef{v.image, info.type, v.offset + info.offset, info.name};
    return true;
}

// MemberOf with a NUL-terminated name, read no further than it differs.
bool MemberOfText(const ValueRef& v, const char* name, ValueRef& out) {
    const TypeInfo& t = v.Type();
    if (t.kind != Kind::Record) return false;
    for (uint32_t m = t.firstMember, end = t.firstMember + t.memberCount; m < end; ++m) {
        const auto& info = v.image->Member(m);
        // The first letter tells most names apart without a call.
        if (!info.name.empty() && info.name[0] == name[0] && SameText(info.name, name)) {
            out = ValueRef{v.image, info.type, v.offset + info.offset, info.name};
            return true;
        }
    }
    return false;
}

bool IndexOf(const ValueRef& v, int64_t index, ValueRef& out) {
    const TypeInfo& t = v.Type();
    if (t.kind != Kind::FixedArray && t.kind != Kind::DynamicArray) return false;
    const ArraySpan span = v.image->Array(v.type, v.offset);
    if (index < 0 || index >= span.count) return false;
    out = ValueRef{v.image, span.element,
                   span.data + static_cast<uint32_t>(index) * v.image->Type(span.element).size, v.name};
    return true;
}

// expression := name ( "." name | "[" digits "]" )*
bool Query(const Image& image, std::string_view expr, ValueRef& out) {
    ValueRef cur = RootOf(image);
    std::size_t i = 0;
    bool expectName = true;
    if (expr.empty()) return false;
    while (i < expr.size()) {
        if (expectName) {
            std::size_t j = i;
            while (j < expr.size() && expr[j] != '.' && expr[j] != '[') ++j;
            if (j == i || !MemberOf(cur, expr.substr(i, j - i), cur)) return false;
            i = j;
            expectName = false;
        } else if (expr[i] == '.') {
            ++i;
            expectName = true;
        } else if (expr[i] == '[') {
            const std::size_t close = expr.find(']', i);
            if (close == std::string_view::npos || close == i + 1) return false;
            uint32_t index = 0;
            auto [p, ec] = std::from_chars(expr.data() + i + 1, expr.data() + close, index);
            if (ec != std::errc() || p != expr.data() + close || !IndexOf(cur, index, cur)) return false;
            i = close + 1;
        } else {
            return false;
        }
    }
    if (expectName) return false;
    out = cur;
    return true;
}

// Inline, so that the value goes straight into the new variable rather than through memory.
[[gnu::always_inline]] inline VarnholdHandle NewVar(const Image* image, const ValueRef& v) {
    Lease* lease = Leases::Take(image);
    return ToHandle(new Var(v, lease, lease ? ImagePtr() : image->shared_from_this()));
}

VarnholdHandle NewMemberIter(const ImagePtr& image, const ValueRef& v, bool atEnd) {
    auto* it = new Iter(Tag::Iter, image);
    it->container = v.type;
    it->base = v.offset;
    if (v.Type().kind == Kind::Record) it->count = v.Type().memberCount;
    it->index = atEnd ? it->count : 0;
    return ToHandle(it);
}

VarnholdHandle NewElementIter(const ImagePtr& image, const ValueRef& v, bool atEnd) {
    auto* it = new Iter(Tag::ElementIter, image);
    it->elements = true;
    it->container = v.type;
    it->name = v.name;
    const ArraySpan span = image->Array(v.type, v.offset);
    it->base = span.data;
    it->count = span.count;
    it->element = span.element;
    it->index = atEnd ? it->count : 0;
    return ToHandle(it);
}

bool Current(const Iter& it, ValueRef& out) {
    if (it.index >= it.count) return false;
    const Image& img = *it.image;
    if (it.elements) {
        out = ValueRef{&img, it.element, it.base + it.index * img.Type(it.element).size, it.name};
    } else {
        const auto& m = img.Member(img.Type(it.container).firstMember + it.index);
        out = ValueRef{&img, m.type, it.base + m.offset, m.name};
    }
    return true;
}

bool SamePlace(const Iter& a, const Iter& b) {
    return a.image == b.image && a.elements == b.elements && a.container == b.container && a.base == b.base &&
           a.index == b.index;
}

VarnholdHandle NewString(std::u16string wide) {
    auto* s = new Str();
    s->wide = std::move(wide);
    return ToHandle(s);
}

VarnholdHandle NewRange(const ImagePtr& image, const ValueRef& v, bool elements, bool atEnd) {
    return elements ? NewElementIter(image, v, atEnd) : NewMemberIter(image, v, atEnd);
}

// Members or elements of a variable, or of the entry an iterator stands on.
VarnholdHandle RangeOfVariable(VarnholdHandle var, bool elements, bool atEnd) {
    auto* v = As<Var>(var, Tag::Var);
    return v ? NewRange(v->Image(), v->ref, elements, atEnd) : 0;
}

VarnholdHandle RangeOfIterator(VarnholdHandle it, bool elements, bool atEnd) {
    auto* i = AsIter(it);
    ValueRef v;
    return i && Current(*i, v) ? NewRange(i->image, v, elements, atEnd) : 0;
}

template <class Out>
void SetOut(Out* p, Out value) {
    if (p) *p = value;
}

int32_t LengthOf(const ValueRef& v) {
    const Kind k = v.Type().kind;
    if (k != Kind::FixedArray && k != Kind::DynamicArray) return 1;
    return static_cast<int32_t>(std::min<uint32_t>(v.image->Array(v.type, v.offset).count, INT32_MAX));
}

// The text of a value as a new string handle.
VarnholdHandle WideText(const ImagePtr& image, const ValueRef& ref, const uint16_t** text, int32_t* length) {
    static const uint16_t kEmpty[1] = {0};
    if (IsScalar(ref) && ref.Type().category == Category::STRING) {
        const StoredText t = ReadStored(ref);
        if (reinterpret_cast<uintptr_t>(t.data) % 2 == 0) {
            // Aligned text is lent straight out of the file, which the string handle keeps.
            auto* s = new Str();
            s->keep = image;
            SetOut(text, t.units ? reinterpret_cast<const uint16_t*>(t.data) : kEmpty);
            SetOut(length, static_cast<int32_t>(std::min<uint32_t>(t.units, INT32_MAX)));
            return ToHandle(s);
        }
    }
    std::u16string wide;
    AppendText(wide, ref);
    auto* s = As<Str>(NewString(std::move(wide)), Tag::Str);
    SetOut(text, reinterpret_cast<const uint16_t*>(s->wide.c_str()));
    SetOut(length, static_cast<int32_t>(std::min<std::size_t>(s->wide.size(), INT32_MAX)));
    return ToHandle(s);
}

// Scalars the header's inline reads take straight from the bytes.
bool IsInt32Scalar(const TypeInfo& t) {
    return t.kind == Kind::Scalar && format::IsInt32Category(t.category);
}

DataPoolValue ToValue(const ValueRef& v) {
    return DataPoolValue{v.image,
                         v.type,
                         v.offset,
                         v.name.data(),
                         static_cast<int32_t>(v.name.size()),
                         IsInt32Scalar(v.Type()) ? 1u : 0u,
                         v.image->Bytes() + v.offset};
}

bool FromValue(const DataPoolValue* value, ValueRef& out) {
    if (!value || !value->image) return false;
    out = ValueRef{
        static_cast<const Image*>(value->image), value->type, value->offset,
        std::string_view(value->name, value->name ? static_cast<std::size_t>(value->nameLength) : 0)};
    return true;
}

ImagePtr Keep(const ValueRef& v) {
    return v.image->shared_from_this();
}

// Member `member` (counted within the record) of a record value.
bool MemberAt(const ValueRef& v, int32_t member, ValueRef& out) {
    const TypeInfo& t = v.Type();
    if (t.kind != Kind::Record || member < 0 || static_cast<uint32_t>(member) >= t.memberCount) return false;
    const auto& info = v.image->Member(t.firstMember + static_cast<uint32_t>(member));
    out = ValueRef{v.image, info.type, v.offset + info.offset, info.name};
    return true;
}

// ToInteger with the usual 32-bit columns read inline.
int32_t Int32Of(const Image& img, uint32_t type, uint32_t offset) {
    if (IsInt32Scalar(img.Type(type))) return static_cast<int32_t>(format::ReadU32(img.Bytes() + offset));
    return ToInteger(ValueRef{&img, type, offset, {}});
}

int32_t Navigated(bool found, const ValueRef& v, DataPoolValue* out) {
    if (out) *out = found ? ToValue(v) : DataPoolValue{};
    return found ? 1 : 0;
}

}  // namespace

std::size_t LiveHandles() {
    return CountLiveHandles();
}
std::size_t LiveImages() {
    return detail::LiveImages();
}
std::string LastError() {
    return t_lastError;
}

VarnholdHandle CreateFromMemory(const void* data, std::size_t size) {
    std::string error;
    ImagePtr image = Image::FromBytes(data, size, error);
    t_lastError = image ? std::string() : error;
    if (!image) return 0;
    return ToHandle(new Pool(std::move(image)));
}

}  // namespace varnhold

using namespace varnhold;

extern "C" {

void setupAssetFILEWrapper(void) {
    // Tables are read from plain files here; there is no packaged-asset file layer to install.
}

void exp_init_encodingConverter(Varnhold_wcstombs_converter wcstombs, Varnhold_mbstowcs_converter mbstowcs) {
    g_wcstombs.store(wcstombs);
    g_mbstowcs.store(mbstowcs);
}

VarnholdHandle DataPool_CreateFromFileA(const char* path, int32_t flags) {
    (void)flags;  // every pool is read-only
    std::string error;
    ImagePtr image = Image::Open(path, error);
    t_lastError = image ? std::string() : error;
    if (!image) return 0;
    return ToHandle(new Pool(std::move(image)));
}

void DataPool_Release(VarnholdHandle pool) {
    Pool* p = As<Pool>(pool, Tag::Pool);
    if (!p) return;
    const Image* image = p->image.get();
    delete p;
    Leases::Detach(image);
}

VarnholdHandle DataPool_QueryByExpression(VarnholdHandle pool, const char* expression) {
    auto* p = As<Pool>(pool, Tag::Pool);
    if (!p || !expression) return 0;
    const Image& img = *p->image;
    ValueRef v;
    const detail::MemberInfo* m = p->lastRoot.load(std::memory_order_relaxed);
    if (!m || !SameText(m->name, expression)) {
        const std::string_view expr(expression);
        m = p->roots.Find(expr);
        if (m)
            p->lastRoot.store(m, std::memory_order_relaxed);
        else if (!Query(img, expr, v))
            return 0;
    }
    if (m) v = ValueRef{&img, m->type, img.RootOffset() + m->offset, m->name};
    return NewVar(&img, v);
}

VarnholdHandle DataPool_Begin(VarnholdHandle pool) {
    auto* p = As<Pool>(pool, Tag::Pool);
    return p ? NewMemberIter(p->image, RootOf(*p->image), false) : 0;
}

VarnholdHandle DataPool_End(VarnholdHandle pool) {
    auto* p = As<Pool>(pool, Tag::Pool);
    return p ? NewMemberIter(p->image, RootOf(*p->image), true) : 0;
}

VarnholdHandle DataPool_BuildDict(VarnholdHandle pool) {
    auto* p = As<Pool>(pool, Tag::Pool);
    if (!p) return 0;
    auto* d = new Dict();
    d->image = p->image;
    return ToHandle(d);
}

void DataPoolDict_Release(VarnholdHandle dict) {
    delete As<Dict>(dict, Tag::Dict);
    Leases::Sweep();
}

int32_t DataPoolDict_SetKeyOfArray(VarnholdHandle dict, const char* space, const char* table,
                                   const char* keyColumn) {
    auto* d = As<Dict>(dict, Tag::Dict);
    if (!d || !space || !table || !keyColumn) return -1;
    const Image& img = *d->image;
    ValueRef tableRef;
    if (!Query(img, table, tableRef)) return -1;
    const TypeInfo& tt = tableRef.Type();
    if ((tt.kind != Kind::FixedArray && tt.kind != Kind::DynamicArray) ||
        img.Type(tt.element).kind != Kind::Record)
        return -1;
    uint32_t keyMember;
    if (!img.FindMember(tt.element, keyColumn, keyMember)) return -2;
    const auto& key = img.Member(keyMember);
    if (img.Type(key.type).kind != Kind::Scalar || !format::IsIntegerCategory(img.Type(key.type).category))
        return -2;

    Registration reg;
    reg.table = table;
    const ArraySpan rows = img.Array(tableRef.type, tableRef.offset);
    const uint32_t rowSize = img.Type(tt.element).size;

    // A top-level table may carry its index in the file; otherwise (or where the file's index
    // follows the older hash) build one now.
    const detail::KeyIndexInfo* stored = nullptr;
    uint32_t tableMember;
    const TypeInfo& root = img.Type(img.RootType());
    const uint32_t column = keyMember - img.Type(tt.element).firstMember;
    if (img.FindMember(img.RootType(), table, tableMember)) {
        for (const auto& k : img.KeyIndexes()) {
            if (k.table == tableMember - root.firstMember && k.column == column) {
                stored = &k;
                break;
            }
        }
    }
    int32_t keys;
    DataPoolKeyTable& t = reg.index;
    if (stored && stored->multiplier != 0 && stored->capacity >= 2) {
        t.slots = img.Bytes() + stored->slotsOffset;
        t.mask = stored->capacity - 1;
        t.shift = static_cast<uint32_t>(32 - std::countr_zero(stored->capacity));
        t.multiplier = stored->multiplier;
        t.probeSlots = std::min(stored->capacity, format::kProbeSlots);
        keys = static_cast<int32_t>(std::min<uint32_t>(stored->count, INT32_MAX));
    } else {
        keys = BuildIndex(reg, rows.count, [&](const auto& insert) {
            for (uint32_t row = 0; row < rows.count; ++row) {
                if (!insert(Int32Of(img, key.type, rows.data + row * rowSize + key.offset), row))
                    return false;
            }
            return true;
        });
    }
    t.rowCount = std::min<uint32_t>(rows.count, INT32_MAX);
    t.rowsOffset = rows.data;
    t.rowSize = rowSize;
    t.element = tt.element;
    t.rowNameLength = static_cast<int32_t>(tableRef.name.size());
    t.rowName = tableRef.name.data();

    Dict::Space& sp = d->spaces[space];
    auto shared = std::make_shared<const Registration>(std::move(reg));
    auto same = std::find_if(sp.regs.begin(), sp.regs.end(),
                             [&](const auto& r) { return r->table == shared->table; });
    if (same != sp.regs.end())
        *same = std::move(shared);
    else
        sp.regs.push_back(std::move(shared));
    sp.probes.clear();
    for (const auto& r : sp.regs)
        sp.probes.push_back(Dict::Probe{r->index, r->table.c_str(), static_cast<int32_t>(r->table.size())});
    return keys;
}

int32_t DataPoolDict_FindByKey(VarnholdHandle dict, const char* space, int32_t key, const char** name,
                               int32_t* nameLength) {
    SetOut<const char*>(name, nullptr);
    SetOut<int32_t>(nameLength, 0);
    auto* d = As<Dict>(dict, Tag::Dict);
    if (!d || !space) return -1;
    const auto* found = d->Find(space);
    if (!found) return -1;
    for (const Dict::Probe& p : found->second.probes) {
        const int32_t row = DataPoolKeyTable_Probe(&p.index, key);
        if (row < 0) continue;
        SetOut(name, p.table);
        SetOut(nameLength, p.tableLength);
        return row;
    }
    return -1;
}

VarnholdHandle DataPoolVariable_MemberOf(VarnholdHandle var, const char* name) {
    auto* v = As<Var>(var, Tag::Var);
    ValueRef out;
    if (!v || !name || !MemberOfText(v->ref, name, out)) return 0;
    return NewVar(v->ref.image, out);
}

VarnholdHandle DataPoolVariable_IndexOf(VarnholdHandle var, int32_t index) {
    auto* v = As<Var>(var, Tag::Var);
    ValueRef out;
    if (!v || !IndexOf(v->ref, index, out)) return 0;
    return NewVar(v->ref.image, out);
}

int32_t DataPoolVariable_ToInteger(VarnholdHandle var) {
    auto* v = As<Var>(var, Tag::Var);
    return v ? Int32Of(*v->ref.image, v->ref.type, v->ref.offset) : 0;
}

float DataPoolVariable_ToFloat(VarnholdHandle var) {
    auto* v = As<Var>(var, Tag::Var);
    return v ? ToFloat(v->ref) : 0.0f;
}

VarnholdHandle DataPoolVariable_ToStringW(VarnholdHandle var, const uint16_t** text, int32_t* length) {
    SetOut<const uint16_t*>(text, nullptr);
    SetOut<int32_t>(length, 0);
    auto* v = As<Var>(var, Tag::Var);
    return v ? WideText(v->Image(), v->ref, text, length) : 0;
}

VarnholdHandle DataPoolVariable_ToStringA(VarnholdHandle var, const char** text, int32_t* length) {
    SetOut<const char*>(text, nullptr);
    SetOut<int32_t>(length, 0);
    auto* v = As<Var>(var, Tag::Var);
    if (!v) return 0;
    auto* s = new Str();
    if (IsScalar(v->ref) && v->ref.Type().category == Category::STRINGA) {
        const StoredText t = ReadStored(v->ref);
        s->keep = v->Image();
        SetOut(text, t.units ? reinterpret_cast<const char*>(t.data) : "");
        SetOut(length, static_cast<int32_t>(std::min<uint32_t>(t.units, INT32_MAX)));
        return ToHandle(s);
    }
    std::u16string wide;
    AppendText(wide, v->ref);
    s->narrow = BytesFromWide(wide, v->ref.image->CodePage());
    SetOut(text, s->narrow.c_str());
    SetOut(length, static_cast<int32_t>(std::min<std::size_t>(s->narrow.size(), INT32_MAX)));
    return ToHandle(s);
}

void qarnu_String_Free(VarnholdHandle str) {
    if (Str* s = As<Str>(str, Tag::Str)) {
        const bool kept = s->keep != nullptr;
        delete s;
        if (kept) Leases::Sweep();
    }
}

int32_t DataPoolVariable_Length(VarnholdHandle var) {
    auto* v = As<Var>(var, Tag::Var);
    return v ? LengthOf(v->ref) : 0;
}

int32_t DataPoolVariable_Category(VarnholdHandle var) {
    auto* v = As<Var>(var, Tag::Var);
    return v ? static_cast<int32_t>(v->ref.Type().category) : 0;
}

const char* DataPoolVariable_Name(VarnholdHandle var, int32_t* length) {
    SetOut<int32_t>(length, 0);
    auto* v = As<Var>(var, Tag::Var);
    if (!v) return nullptr;
    SetOut(length, static_cast<int32_t>(v->ref.name.size()));
    return v->ref.name.data();
}

int32_t DataPoolVariable_IsDynamicArray(VarnholdHandle var) {
    auto* v = As<Var>(var, Tag::Var);
    return v && v->ref.Type().kind == Kind::DynamicArray ? 1 : 0;
}

VarnholdHandle DataPoolVariable_Begin(VarnholdHandle var) {
    return RangeOfVariable(var, false, false);
}
VarnholdHandle DataPoolVariable_End(VarnholdHandle var) {
    return RangeOfVariable(var, false, true);
}
VarnholdHandle DataPoolVariable_ArrayBegin(VarnholdHandle var) {
    return RangeOfVariable(var, true, false);
}
VarnholdHandle DataPoolVariable_ArrayEnd(VarnholdHandle var) {
    return RangeOfVariable(var, true, true);
}

void DataPoolVariable_Release(VarnholdHandle var) {
    Var* v = As<Var>(var, Tag::Var);
    if (!v) return;
    Lease* lease = v->lease;
    delete v;
    if (lease) Leases::Release(lease);
}

VarnholdHandle DataPoolIterator_Begin(VarnholdHandle it) {
    return RangeOfIterator(it, false, false);
}
VarnholdHandle DataPoolIterator_End(VarnholdHandle it) {
    return RangeOfIterator(it, false, true);
}
VarnholdHandle DataPoolIterator_ArrayBegin(VarnholdHandle it) {
    return RangeOfIterator(it, true, false);
}
VarnholdHandle DataPoolIterator_ArrayEnd(VarnholdHandle it) {
    return RangeOfIterator(it, true, true);
}

const char* DataPoolIterator_Name(VarnholdHandle it, int32_t* length) {
    SetOut<int32_t>(length, 0);
    auto* i = AsIter(it);
    ValueRef v;
    if (!i || !Current(*i, v)) return nullptr;
    SetOut(length, static_cast<int32_t>(v.name.size()));
    return v.name.data();
}

VarnholdHandle DataPoolIterator_ToVariable(VarnholdHandle it) {
    auto* i = AsIter(it);
    ValueRef v;
    return i && Current(*i, v) ? NewVar(i->image.get(), v) : 0;
}

int32_t DataPoolIterator_Compare(VarnholdHandle a, VarnholdHandle b) {
    // Two missing iterators are one empty range: a walk from begin to end of an invalid
    // variable must stop at once instead of never.
    if (a == 0 && b == 0) return 1;
    auto *x = AsIter(a), *y = AsIter(b);
    return x && y && SamePlace(*x, *y) ? 1 : 0;
}

int32_t DataPoolIterator_inc(VarnholdHandle it) {
    auto* i = AsIter(it);
    if (!i || i->index >= i->count) return 0;
    ++i->index;
    return 1;
}

void DataPoolIterator_Release(VarnholdHandle it) {
    delete AsIter(it);
    Leases::Sweep();
}

VarnholdHandle DataPoolElementIterator_Clone(VarnholdHandle it) {
    auto* i = AsIter(it);
    return i ? ToHandle(new Iter(*i)) : 0;
}

int32_t DataPoolElementIterator_sub(VarnholdHandle a, VarnholdHandle b) {
    auto *x = AsIter(a), *y = AsIter(b);
    if (!x || !y || x->image != y->image || x->elements != y->elements || x->container != y->container ||
        x->base != y->base)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(x->index) - static_cast<int64_t>(y->index));
}

int32_t DataPoolElementIterator_Compare(VarnholdHandle a, VarnholdHandle b) {
    return DataPoolIterator_Compare(a, b);
}

int32_t DataPoolElementIterator_inc(VarnholdHandle it) {
    return DataPoolIterator_inc(it);
}

VarnholdHandle DataPoolDict_GetKey(VarnholdHandle dict, const char* space) {
    auto* d = As<Dict>(dict, Tag::Dict);
    if (!d || !space) return 0;
    const auto* found = d->Find(space);
    if (!found || found->second.regs.empty()) return 0;
    auto* k = new Key();
    k->image = d->image;
    k->regs = found->second.regs;
    for (const auto& r : k->regs) k->tables.push_back(r->index);
    k->view = DataPoolKeyView{k->image.get(), k->image->Bytes(), static_cast<int32_t>(k->tables.size()),
                              k->tables.data()};
    return ToHandle(k);
}

void DataPoolKey_Release(VarnholdHandle key) {
    delete As<Key>(key, Tag::Key);
    Leases::Sweep();
}

const DataPoolKeyView* DataPoolKey_View(VarnholdHandle key) {
    return ViewOf(key);
}

int32_t DataPoolKey_FindInView(const DataPoolKeyView* view, int32_t key, DataPoolValue* row) {
    for (int32_t i = 0; view && i < view->tableCount; ++i) {
        const int32_t at = DataPoolKeyTable_Probe(&view->tables[i], key);
        if (at < 0) continue;
        if (row) DataPoolKeyView_Row(view, &view->tables[i], at, row);
        return at;
    }
    if (row) *row = DataPoolValue{};
    return -1;
}

// The header's inline lookup, behind one call.
int32_t DataPoolKey_Find(VarnholdHandle key, int32_t value, DataPoolValue* row) {
    return DataPoolKeyView_Find(ViewOf(key), value, row);
}

int32_t DataPoolValue_FieldOf(const DataPoolValue* record, int32_t member, DataPoolField* field) {
    if (!field) return 0;
    *field = DataPoolField{nullptr, 0, 0, -1, 0};
    ValueRef v, m;
    if (!FromValue(record, v) || !MemberAt(v, member, m)) return 0;
    *field = DataPoolField{v.image, v.type, m.offset - v.offset, member, IsInt32Scalar(m.Type()) ? 1u : 0u};
    return 1;
}

void DataPoolVariable_ToValue(VarnholdHandle var, DataPoolValue* out) {
    if (!out) return;
    auto* v = As<Var>(var, Tag::Var);
    *out = v ? ToValue(v->ref) : DataPoolValue{};
}

VarnholdHandle DataPoolValue_ToVariable(const DataPoolValue* value) {
    ValueRef v;
    return FromValue(value, v) ? NewVar(v.image, v) : 0;
}

int32_t DataPoolValue_FindMember(const DataPoolValue* record, const char* name, int32_t length) {
    ValueRef v;
    uint32_t m;
    if (!FromValue(record, v) || !name || length < 0 ||
        !v.image->FindMember(v.type, std::string_view(name, static_cast<std::size_t>(length)), m))
        return -1;
    return static_cast<int32_t>(m - v.Type().firstMember);
}

int32_t DataPoolValue_MemberAt(const DataPoolValue* record, int32_t member, DataPoolValue* out) {
    ValueRef v, m;
    return Navigated(FromValue(record, v) && MemberAt(v, member, m), m, out);
}

int32_t DataPoolValue_MemberOf(const DataPoolValue* record, const char* name, int32_t length,
                               DataPoolValue* out) {
    ValueRef v, m;
    const bool found = FromValue(record, v) && name && length >= 0 &&
                       MemberOf(v, std::string_view(name, static_cast<std::size_t>(length)), m);
    return Navigated(found, m, out);
}

int32_t DataPoolValue_IndexOf(const DataPoolValue* array, int32_t index, DataPoolValue* out) {
    ValueRef v, e;
    return Navigated(FromValue(array, v) && IndexOf(v, index, e), e, out);
}

int32_t DataPoolValue_ToInteger(const DataPoolValue* value) {
    return value && value->image
               ? Int32Of(*static_cast<const Image*>(value->image), value->type, value->offset)
               : 0;
}

float DataPoolValue_ToFloat(const DataPoolValue* value) {
    ValueRef v;
    return FromValue(value, v) ? ToFloat(v) : 0.0f;
}

int32_t DataPoolValue_ToIntegerAt(const DataPoolValue* record, int32_t member) {
    if (!record || !record->image) return 0;
    const Image& img = *static_cast<const Image*>(record->image);
    const TypeInfo& rt = img.Type(record->type);
    if (rt.kind != Kind::Record || member < 0 || static_cast<uint32_t>(member) >= rt.memberCount) return 0;
    const auto& info = img.Member(rt.firstMember + static_cast<uint32_t>(member));
    if (info.int32) return static_cast<int32_t>(format::ReadU32(img.Bytes() + record->offset + info.offset));
    return Int32Of(img, info.type, record->offset + info.offset);
}

float DataPoolValue_ToFloatAt(const DataPoolValue* record, int32_t member) {
    ValueRef v, m;
    return FromValue(record, v) && MemberAt(v, member, m) ? ToFloat(m) : 0.0f;
}

VarnholdHandle DataPoolValue_ToStringW(const DataPoolValue* value, const uint16_t** text, int32_t* length) {
    SetOut<const uint16_t*>(text, nullptr);
    SetOut<int32_t>(length, 0);
    ValueRef v;
    return FromValue(value, v) ? WideText(Keep(v), v, text, length) : 0;
}

int32_t DataPoolValue_Length(const DataPoolValue* value) {
    ValueRef v;
    return FromValue(value, v) ? LengthOf(v) : 0;
}

int32_t DataPoolValue_Category(const DataPoolValue* value) {
    ValueRef v;
    return FromValue(value, v) ? static_cast<int32_t>(v.Type().category) : 0;
}

int32_t DataPoolValue_IsDynamicArray(const DataPoolValue* value) {
    ValueRef v;
    return FromValue(value, v) && v.Type().kind == Kind::DynamicArray ? 1 : 0;
}

}  // extern "C"
