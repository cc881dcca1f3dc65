// The scripts' file functions (Util.FileWrite, FileOpen, GetFileText, md5file) on a name from a
// script (the input up to a NUL byte) and the data it writes (the rest). Nothing is ever made
// outside the data folder; a name that is taken writes a file there that every reader gives back
// byte for byte, less a leading byte-order mark (and md5file hashes all of it); a name that is refused is
// refused by every function alike.
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "engine/runtime/Application.h"
#include "platform/Md5.h"
#include "scriptapi/Util.h"

using Orvane::Lua::Util;

namespace {

fs::path g_data, g_content, g_root;

// Every file below the scratch folder lies in the data folder or the packaged content.
void CheckNothingOutside() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(g_root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string s = p.string();
        const bool inside = s.starts_with(g_data.string() + "/") || s.starts_with(g_content.string() + "/") ||
                            p == g_data || p == g_content;
        fuzz::Check(inside, "a script's name reached outside the data folder");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    g_root = fuzz::Scratch() / "root";
    g_data = g_root / "data";
    g_content = g_root / "content";
    fs::create_directories(g_content);
    fuzz::WriteFile(g_content / "packaged.txt", "from the package");
    OrlaxEngine::Application::SetStreamingAssetsPath(g_content.string());
    OrlaxEngine::Application::SetPersistentDataPath(g_data.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [name, bytes] = fuzz::SplitAtNul(data, size);
    std::error_code ec;
    fs::remove_all(g_data, ec);
    fs::create_directories(g_data);
    const bool taken = Util::ScriptFilePath(name, false).has_value();
    Util::FileWrite(name, bytes);
    CheckNothingOutside();
    std::string text;
    bool read = true;
    try {
        text = Util::GetFileText(name);
    } catch (const std::runtime_error&) {
        read = false;
    }
    std::string digest;
    try {
        digest = Util::md5file(name);
    } catch (const std::runtime_error&) {
    }
    const std::string opened = Util::FileOpen(name);
    CheckNothingOutside();
    if (!taken) {
        fuzz::Check(!read && digest.empty(), "a refused name was read");
        fuzz::Check(opened == R"({"version":"1.0.0"})", "a refused name opened other than the default");
        return 0;
    }
    // A name that is a folder (or below a file) may fail to be written; one written reads back.
    if (!fs::is_regular_file(*Util::ScriptFilePath(name, false), ec)) return 0;
    // Read as UTF-8 text: a byte-order mark in front is not part of it.
    const std::string_view expected = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    fuzz::Check(read && text == expected, "a written file read back different");
    fuzz::Check(opened == expected, "a written file opened different");
    fuzz::Check(digest == Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), false),
                "md5file of another content");
    return 0;
}
