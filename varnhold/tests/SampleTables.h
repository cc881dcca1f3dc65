/*
 * Builds a small pool in memory with DpcWriter and helps tests write it to disk, hold handles and
 * read text back. Build describes the record types, adds three tables and returns the file's
 * bytes; WriteTemp stores such bytes in a folder that lives as long as the process. Handles from
 * the C interface go into Owned, which releases them at the end of the scope, while Wide and
 * Narrow copy a variable's text out and free the string handle themselves.
 */
#pragma once
// A small pool holding every kind of value the format knows, built in memory.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "varnhold/DpcWriter.h"
#include "varnhold/Varnhold.h"

namespace sample {

using varnhold::Category;
using varnhold::DpcValue;

inline DpcValue I(int64_t v) {
    return DpcValue::Int(v);
}
inline DpcValue T(std::string v) {
    return DpcValue::Text(std::move(v));
}
inline DpcValue L(std::vector<DpcValue> v) {
    return DpcValue::List(std::move(v));
}

// item_main_language (keyed by tpId in the file): rows 100, 200, 300 and a second 200.
// dlc_nodes (no stored key): stage_id / dlc_name. empty_table: no rows.
inline std::vector<uint8_t> Build(bool storeKeys = true) {
    varnhold::DpcWriter w;
    const auto f = w.Scalar(Category::FLOAT);
    const auto dw = w.Scalar(Category::DWORD);
    const auto sdw = w.Scalar(Category::SDWORD);
    const auto str = w.Scalar(Category::STRING);
    const auto pos = w.Record({{"x", f}, {"y", f}});
    const auto reward = w.Record({{"type", dw}, {"count", sdw}});
    // Rows list their values by position, so this order is a contract: tests count on 17 members
    // with rewards at index 14. A row may stop early, and the members it leaves out read as zero
    // or empty.
    const auto item = w.Record({
        {"tpId", sdw},
        {"name", str},
        {"nameA", w.Scalar(Category::STRINGA)},
        {"b", w.Scalar(Category::BYTE)},
        {"w", w.Scalar(Category::WORD)},
        {"dw", dw},
        {"qw", w.Scalar(Category::QWORD)},
        {"sb", w.Scalar(Category::SBYTE)},
        {"sw", w.Scalar(Category::SWORD)},
        {"sq", w.Scalar(Category::SQWORD)},
        {"f", f},
        {"e", w.Scalar(Category::ENUM)},
        {"fl", w.Scalar(Category::FLAG)},
        {"pos", pos},
        {"rewards", w.DynamicArray(reward)},
        {"tags", w.FixedArray(dw, 3)},
        {"empty", str},
    });
    // "\xC4\xE3\xBA\xC3" is 你好 in code page 936.
    w.AddTable("item_main_language", item,
               {
                   L({I(100), T("Carp"), T("\xC4\xE3\xBA\xC3"), I(255), I(65535), DpcValue::UInt(4294967295u),
                      DpcValue::UInt(0x1234567890ull), I(-128), I(-32768), I(-5000000000ll),
                      DpcValue::Float(1.5), I(7), I(0x11), L({DpcValue::Float(0.25), DpcValue::Float(-2)}),
                      L({L({I(1), I(10)}), L({I(2), I(-20)})}), L({I(4), I(5), I(6)}), T("")}),
                   L({I(200), T("\xE4\xBD\xA0\xE5\xA5\xBD")}),  // 你好 in UTF-8
                   L({I(300), T("Pike")}),
                   L({I(200), T("Second 200")}),
               },
               storeKeys ? std::vector<std::string>{"tpId"} : std::vector<std::string>{});
    const auto dlc = w.Record({{"stage_id", sdw}, {"dlc_name", str}});
    // Stage ids follow 1 + 4 * row, a formula that tests compute with: row 2 holds 9.
    w.AddTable("dlc_nodes", dlc, {L({I(1), T("dlc_a")}), L({I(5), T("dlc_b")}), L({I(9), T("dlc_c")})});
    w.AddTable("empty_table", dlc, {});
    return w.Build();
}

// One folder per test process: ctest runs the tests of this program side by side. It goes when
// the process ends, with what the tests wrote into it.
inline std::filesystem::path TestDir() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("varnhold_tests_" + std::to_string(::getpid()));
        // The error_code form reports no failure by exception, which would end the process if it
        // left a destructor.
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    // Made on the first call and destroyed at normal exit, so the path stays the same for the
    // whole run.
    static const Folder folder;
    return folder.path;
}

inline std::filesystem::path WriteTemp(const std::vector<uint8_t>& bytes, const std::string& name) {
    const auto dir = TestDir();
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // handed out to a loader.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Owns one handle and releases it with the matching call.
class Owned {
public:
    // The release function must match the kind of handle, since a mismatched one is refused and
    // the handle would stay alive. A zero handle may be owned: releasing 0 does nothing.
    Owned(VarnholdHandle h, void (*release)(VarnholdHandle)) : m_h(h), m_release(release) {}
    ~Owned() { m_release(m_h); }
    // A copy would release the same handle twice.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    VarnholdHandle get() const { return m_h; }
    operator VarnholdHandle() const { return m_h; }

private:
    VarnholdHandle m_h;
    void (*m_release)(VarnholdHandle);
};

inline std::u16string Wide(VarnholdHandle var) {
    const uint16_t* p = nullptr;
    int32_t n = 0;
    VarnholdHandle s = DataPoolVariable_ToStringW(var, &p, &n);
    // Copied while the string handle still holds the text; a null pointer gives an empty string.
    std::u16string out =
        p ? std::u16string(reinterpret_cast<const char16_t*>(p), static_cast<std::size_t>(n)) : u"";
    qarnu_String_Free(s);
    return out;
}

inline std::string Narrow(VarnholdHandle var) {
    const char* p = nullptr;
    int32_t n = 0;
    VarnholdHandle s = DataPoolVariable_ToStringA(var, &p, &n);
    std::string out(p ? p : "", static_cast<std::size_t>(n));
    qarnu_String_Free(s);
    return out;
}

}  // namespace sample
