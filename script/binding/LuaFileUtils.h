#pragma once
// The process-wide script-file reader: every script the state loads by name (the run-file
// operation, dofile, loadfile, require through the host's loader) is read through it. It keeps
// the search patterns ("<absolute dir>/?.lua"). The default reader reads nothing: scripts come
// only from readers that know where the installed scripts are (the host's LuaLoader).
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/Value.h"

namespace Orvane::Lua {

class LuaFileUtils {
public:
    // A new reader becomes the process-wide one.
    LuaFileUtils();
    // When it is the process-wide reader, there is none until the next Instance().
    virtual ~LuaFileUtils();
    LuaFileUtils(const LuaFileUtils&) = delete;
    LuaFileUtils& operator=(const LuaFileUtils&) = delete;

    // The process-wide reader; the default one is made when there is none.
    static LuaFileUtils& Instance();
    static bool HasInstance();

    // The script's bytes, or nullopt when no search pattern leads to one. A script that is
    // listed but cannot be read throws LuaException.
    virtual std::optional<Framework::ByteArray> ReadFile(std::string_view fileName);

    // False when the pattern is already there.
    bool AddSearchPath(std::string pattern, bool front = false);
    bool RemoveSearchPath(std::string_view pattern);
    const std::vector<std::string>& SearchPaths() const { return m_searchPaths; }

    // The pattern with every "?" replaced by name.
    static std::string Expand(std::string_view pattern, std::string_view name);
    // The places searched for fileName, one "\n\tno file '<path>'" line per pattern.
    std::string FindFileError(std::string_view fileName) const;

private:
    std::vector<std::string> m_searchPaths;
};

}  // namespace Orvane::Lua
