#pragma once
// Shared helpers of the fixed-point tests: readable failure output and a capturing log sink.
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fixedmath/FFactor.h"
#include "fixedmath/FFloat.h"
#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"
#include "fixedmath/FMathLog.h"

namespace FIXEDMATH {

inline void PrintTo(const FInt& v, std::ostream* os) {
    *os << "FInt(" << v.i << ")";
}
inline void PrintTo(const FFactor& v, std::ostream* os) {
    *os << v.nom << "/" << v.den;
}
inline void PrintTo(const FInt2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const FInt3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const FFloat& v, std::ostream* os) {
    *os << "FFloat(" << v.ui << ", " << v.exp << ", " << v.symbol << ")";
}

// FNV-1a over the bytes of every value added: one number that any change of a result alters.
class Digest {
public:
    void Add(int64_t v) {
        for (int k = 0; k < 8; ++k) {
            m_h ^= static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * k));
            m_h *= 0x100000001B3ull;
        }
    }
    void Add(const FInt3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const FFactor& f) {
        Add(f.nom);
        Add(f.den);
    }
    void Add(float f) { Add(static_cast<int64_t>(std::bit_cast<uint32_t>(f))); }
    void Add(double d) { Add(std::bit_cast<int64_t>(d)); }
    uint64_t value() const { return m_h; }

private:
    uint64_t m_h = 0xCBF29CE484222325ull;
};

// Collects what the library reports while it is alive; restores the default sink afterwards.
class CapturedFMathLog {
public:
    struct Entry {
        FMathLogLevel level;
        std::string message;
    };

    CapturedFMathLog() {
        Entries().clear();
        SetFMathLogSink(&Sink);
    }
    ~CapturedFMathLog() { SetFMathLogSink(nullptr); }
    CapturedFMathLog(const CapturedFMathLog&) = delete;
    CapturedFMathLog& operator=(const CapturedFMathLog&) = delete;

    const std::vector<Entry>& entries() const { return Entries(); }

private:
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    static void Sink(FMathLogLevel level, std::string_view message) {
        Entries().push_back({level, std::string(message)});
    }
};

}  // namespace FIXEDMATH
