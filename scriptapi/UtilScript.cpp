// Util: calls into the main state by name.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "script/GameLuaConfig.h"
#include "script/LuaScriptMgr.h"
#include "script/ScriptCalls.h"
#include "script/binding/LuaFunction.h"
#include "scriptapi/Util.h"

namespace Orvane::Lua {

namespace {

// A missing folder, or a path that is not a folder, counts as empty, so CheckRuntimeFile needs one
// test for both. The error code keeps these look-ups from throwing.
bool IsEmptyDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return !std::filesystem::is_directory(dir, ec) || std::filesystem::is_empty(dir, ec);
}

}  // namespace

// Does nothing until the main state exists and is open. A Lua error ends here as a log entry, so
// callers are not told that the snippet failed; exceptions of other types pass through.
void Util::ExecuteLuaSnippets(std::string_view codeSnippts) {
    LuaState* state = LuaScriptMgr::GetMainState();
    if (!state || !state->IsOpen()) return;
    try {
        state->DoString(codeSnippts, SNIPPET_CHUNK_NAME);
    } catch (const LuaException& e) {
        std::string_view text = e.what();
        std::string_view message = text, stack;
        // Splits the error text at the traceback heading so that the message and the stack are
        // logged apart. Skipping one character drops the line break but keeps the heading. Without
        // a heading the whole text is the message and the stack is empty.
        if (const std::size_t at = text.find("\nstack traceback:"); at != std::string_view::npos) {
            message = text.substr(0, at);
            stack = text.substr(at + 1);
        }
        OrlaxEngine::Debug::LogError("Lua exception : " + std::string(message) + "\n " + std::string(stack));
    }
}

// Runs as a snippet, so a failing require is logged and not thrown. Lua's require loads a module
// once; calling again for a loaded name does not run it again.
void Util::LoadScript(std::string_view scriptName) {
    ExecuteLuaSnippets("require('" + std::string(scriptName) + "')");
}

void Util::CallFunction(std::string_view funcName, std::span<const Framework::Value> args) {
    ScriptCalls::CallFunction(funcName, args);
}

// Hands back what the call returned, where CallFunction drops it; CallMethodLazy and CallMethod
// differ in the same way.
std::optional<Framework::ValueArray> Util::CallFunctionLazy(std::string_view funcName,
                                                            std::span<const Framework::Value> args) {
    return ScriptCalls::CallFunctionLazy(funcName, args);
}

void Util::CallMethod(std::string_view module, std::string_view func,
                      std::span<const Framework::Value> args) {
    ScriptCalls::CallMethod(module, func, args);
}

std::optional<Framework::ValueArray> Util::CallMethodLazy(std::string_view module, std::string_view func,
                                                          std::span<const Framework::Value> args) {
    return ScriptCalls::CallMethodLazy(module, func, args);
}

std::string Util::FileLuaPath(std::string_view name) {
    std::string n(name);
    std::string lower = n;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The extension has to go before dots become slashes, or it would turn into a folder.
    // "Main.View.lua" becomes "Main.View", then "LuaUI/Main/View.lua". The lower-case copy serves
    // only this test: ".LUA" is recognised too, and the name keeps its case.
    if (lower.ends_with(".lua")) n.resize(n.rfind('.'));
    std::replace(n.begin(), n.end(), '.', '/');
    return "LuaUI/" + n + ".lua";
}

// Applies to editors only; other platforms answer 0 at once. The streaming assets are checked
// first, so -1 hides a missing Generate folder, and -2 means that the streaming folder and its
// files.txt were found.
int Util::CheckRuntimeFile() {
    using OrlaxEngine::RuntimePlatform;
    const RuntimePlatform p = OrlaxEngine::Application::platform();
    if (p != RuntimePlatform::OSXEditor && p != RuntimePlatform::WindowsEditor &&
        p != RuntimePlatform::LinuxEditor)
        return 0;
    const std::filesystem::path streaming(OrlaxEngine::Application::streamingAssetsPath());
    std::error_code ec;
    if (IsEmptyDir(streaming) || !std::filesystem::exists(streaming / "files.txt", ec)) return -1;
    if (IsEmptyDir(std::filesystem::path(GameLuaConfig::FrameworkRoot()) / "Sarvik/Source/Generate"))
        return -2;
    return 0;
}

}  // namespace Orvane::Lua
