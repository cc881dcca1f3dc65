// Util: files and paths, network and device facts.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/util/NativeUtil.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "net/NetworkManager.h"
#include "resources/FileSystem.h"
#include "resources/PathSafety.h"
#include "script/GameLuaConfig.h"
#include "scriptapi/Util.h"

namespace Orvane::Lua {

namespace {

using OrlaxEngine::Application;
using OrlaxEngine::RuntimePlatform;

// The copy is needed because the name is changed in place. Taking each character as unsigned char
// matters: tolower on a negative char is undefined.
std::string LowerAppName() {
    std::string name(GameLuaConfig::AppName);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

bool IsMobile() {
    const RuntimePlatform p = Application::platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// Covers the three editor platforms; GetRelativePath asks this before IsMobile, so an editor run
// gets a project path.
bool IsEditor() {
    const RuntimePlatform p = Application::platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::LinuxEditor;
}

// The engine's data folder: the streaming-assets folder lies in it.
std::string EngineDataPath() {
    // Trailing slashes have to go before the suffix test, or "/a/Assets/StreamingAssets/" would
    // not match the tail. With them gone the result is "/a/Assets". The size check keeps a lone
    // "/" from becoming empty.
    std::string s = Application::streamingAssetsPath();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    constexpr std::string_view tail = "/StreamingAssets";
    // A path that does not end in the tail is returned as it is, less its trailing slashes.
    if (s.ends_with(tail)) s.resize(s.size() - tail.size());
    return s;
}

// Ends the root in a slash so that a name can be appended directly; a slash already there is not
// doubled, and an empty root becomes "/".
std::string Folder(std::string root) {
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

// Drops the three-byte UTF-8 mark at the start, so that callers do not see it as part of the first
// line. A mark further in stays.
std::string StripBom(std::string text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

// Gives nothing when the file cannot be opened or a read fails, while an empty file gives an empty
// string. Callers depend on that difference: GetFileText throws on nothing, FileOpen falls back to
// its default text.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return StripBom(std::move(text));
}

// Replaces the whole content; nothing is appended. Missing parent folders are created first, since
// opening a stream for writing does not create them. An error there is not looked at on its own:
// it shows when the open fails and the stream tests false.
bool WriteWhole(const std::string& path, std::string_view data) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// Resolves a name to IPv4 and IPv6 addresses as text, in the order the resolver lists them. An
// unknown name, or one without addresses, gives an empty list, which the callers turn into
// NoAddress; any other resolver failure throws runtime_error.
std::vector<std::string> LookUp(const std::string& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address
    addrinfo* list = nullptr;
    if (const int rc = ::getaddrinfo(hostName.c_str(), nullptr, &hints, &list); rc != 0) {
        if (rc == EAI_NONAME || rc == EAI_NODATA) return {};
        throw std::runtime_error(std::string("host name look-up failed: ") + ::gai_strerror(rc));
    }
    std::vector<std::string> out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* addr =
            a->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        // The address pointer above is only meaningful for these two families, so the family is
        // tested before inet_ntop reads through it. An entry that cannot be written as text is
        // left out.
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
            ::inet_ntop(a->ai_family, addr, text, sizeof text))
            out.emplace_back(text);
    }
    ::freeaddrinfo(list);
    return out;
}

[[noreturn]] void NoAddress() {
    throw std::invalid_argument(
        "Unable to retrieve address from specified host name. (Parameter 'hostName')");
}

}  // namespace

// Maps a script's file name to a full path, or to nothing when PathSafety refuses the name; that
// test comes before the name is joined to any folder. Writing goes to the persistent folder.
// Reading prefers a file there and falls back to the streaming-assets folder, so a written copy
// hides the shipped one of the same name.
std::optional<std::string> Util::ScriptFilePath(std::string_view name, bool forRead) {
    if (!Framework::FileSys::PathSafety::IsSafeName(name)) return std::nullopt;
    const std::string persistent = Folder(Application::persistentDataPath()) + std::string(name);
    if (!forRead) return persistent;
    std::error_code ec;
    if (std::filesystem::exists(persistent, ec)) return persistent;
    const std::string content = Folder(Application::streamingAssetsPath()) + std::string(name);
    // When neither folder has the file, the persistent path is returned, not nothing. The caller's
    // read then fails and can name that path in its error.
    return std::filesystem::exists(content, ec) ? content : persistent;
}

// The order of the tests decides: a mobile device ignores DebugMode, and DebugMode comes before
// the macOS editor case. The result ends in a slash in each case.
std::string Util::DataPath() {
    const std::string name = LowerAppName();
    if (IsMobile()) return Application::persistentDataPath() + "/" + name + "/";
    if (GameLuaConfig::DebugMode) return EngineDataPath() + "/" + std::string(GameLuaConfig::AssetDir) + "/";
    if (Application::platform() == RuntimePlatform::OSXEditor) {
        const std::string data = EngineDataPath();
        // Keeps everything up to and including the last slash, so the folder lies beside the data
        // folder: "/proj/Assets" gives "/proj/" plus the lower-case name.
        return data.substr(0, data.rfind('/') + 1) + name + "/";
    }
    return "c:/" + name + "/";
}

std::string Util::GetRelativePath() {
    if (IsEditor()) {
        std::string cwd = std::filesystem::current_path().string();
        // Windows gives backslashes, which do not belong in a file URL.
        std::replace(cwd.begin(), cwd.end(), '\\', '/');
        return "file://" + cwd + "/Assets/StreamingAssets/";
    }
    if (IsMobile()) return "file:///" + DataPath();
    return "file://" + Application::streamingAssetsPath() + "/";
}

std::string Util::AppContentPath() {
    const std::string data = EngineDataPath();
    switch (Application::platform()) {
        case RuntimePlatform::IPhonePlayer:
            return data + "/Raw/";
        case RuntimePlatform::Android:
            return "jar:file://" + data + "!/assets/";
        default:
            return data + "/StreamingAssets/";
    }
}

// Unlike FileOpen, this may read from the streaming-assets folder and throws when the name is
// refused or the file cannot be read.
std::string Util::GetFileText(std::string_view path) {
    const std::optional<std::string> full = ScriptFilePath(path, true);
    if (!full) throw std::runtime_error("the path is not allowed: " + std::string(path));
    std::optional<std::string> text = ReadWhole(*full);
    if (!text) throw std::runtime_error("Could not find file '" + *full + "'.");
    return std::move(*text);
}

// Asks for the write path, so a file that exists only in streaming assets counts as missing here
// and is created in the persistent folder with the default text. A refused name, a failed write or
// a failed read also answers the default text.
std::string Util::FileOpen(std::string_view path) {
    const std::optional<std::string> full = ScriptFilePath(path, false);
    if (!full) {
        OrlaxEngine::Debug::LogWarning("FileOpen: the path is not allowed: " + std::string(path));
        return std::string(DEFAULT_FILE_TEXT);
    }
    std::error_code ec;
    if (!std::filesystem::exists(*full, ec) && !WriteWhole(*full, DEFAULT_FILE_TEXT))
        return std::string(DEFAULT_FILE_TEXT);
    std::optional<std::string> text = ReadWhole(*full);
    return text ? std::move(*text) : std::string(DEFAULT_FILE_TEXT);
}

void Util::FileWrite(std::string_view path, std::string_view data) {
    const std::optional<std::string> full = ScriptFilePath(path, false);
    if (!full) {
        OrlaxEngine::Debug::LogWarning("FileWrite: the path is not allowed: " + std::string(path));
        return;
    }
    WriteWhole(*full, data);
}

bool Util::NetAvailable() {
    return Application::internetReachability() != OrlaxEngine::NetworkReachability::NotReachable;
}

// Stricter than NetAvailable: a connection of another kind makes that one true and this one false.
bool Util::IsWifi() {
    return Application::internetReachability() ==
           OrlaxEngine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string Util::GetIP() {
    std::string ip = Network::NetworkManager::GetIP();
    OrlaxEngine::Debug::Log("**** Try Get IP:" + ip);
    return ip;
}

// IPv4 and IPv6 addresses are counted together, so a host with one of each throws when the flag is
// set. Without the flag the resolver's first address wins.
std::string Util::GetIPFromHostName(const std::string& hostName, bool throwIfMoreThanOneIP) {
    const std::vector<std::string> all = LookUp(hostName);
    if (all.empty()) NoAddress();
    if (throwIfMoreThanOneIP && all.size() > 1)
        throw std::invalid_argument(
            "There is more that one IP address to the specified host. (Parameter 'hostName')");
    return all.front();
}

std::vector<std::string> Util::GetAllIPFromHostName(const std::string& hostName) {
    std::vector<std::string> all = LookUp(hostName);
    if (all.empty()) NoAddress();
    return all;
}

int64_t Util::GetBuildNo() {
    return Framework::FileSys::FileSystem::currentBuildNo.load();
}

// The number is the thermal status turned into a float, not degrees.
float Util::GetBatteryTemperature() {
    return static_cast<float>(NativeUtil::CurrentThermalStatus());  // -1 without a device side
}

// Asks only while no ID is held. The return value is what _deviceID holds once ask returns, so it
// can still be empty if the answer comes later; a caller then has to call again.
std::string Util::GetDeviceId(const DeviceIdAsk& ask) {
    if (_deviceID.empty() && ask) ask(&Util::GetDeviceIdCallBack);
    return _deviceID;
}

}  // namespace Orvane::Lua
