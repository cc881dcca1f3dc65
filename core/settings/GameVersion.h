#pragma once
// The installed version branch, read once at start-up from the packaged text
// "RES::Config/app_branch"; scripts read and write both values. Main thread only.
#include <string>

class GameVersion {
public:
    enum class Version { Global = 0, China = 1 };

    // The name of one Version.
    static inline std::string CurrentVersion = "Global";
    static inline std::string SubVersion = "UNKNOWN";
};
