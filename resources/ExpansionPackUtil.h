#pragma once
// The scripts' entry to the expansion packs. Init first (main thread), then SetPackInfo; every
// other operation throws std::logic_error before Init. The end of each pack reaches the scripts
// as the game event "C_EXPANSION_PACK_DOWNLOADED_CALLBACK" with (pack name, succeeded, error
// code as an integer).
#include <memory>
#include <string>
#include <string_view>

#include "resources/ExpansionPackSystem.h"

namespace Framework::FileSys {

class ExpansionPackUtil {
public:
    static constexpr std::string_view C_EXPANSION_PACK_DOWNLOADED_CALLBACK =
        "C_EXPANSION_PACK_DOWNLOADED_CALLBACK";

    // The first call only; options are for the download manager (tests give their clock).
    static void Init();
    static void Init(ExpansionPackSystem::DownloadManager::Options options);
    // Reads the remote list (blocking) and makes a task per pack; false, with the list left as
    // it was, when the list cannot be read or holds no line.
    static bool SetPackInfo();
    static void StartDownload(const std::string& packName, bool quiet, bool retry, bool auto_speedlimit);
    static void PauseAllTask();
    static bool IsPackInstalled(const std::string& packName, bool deleteIfMD5Error);
    // Failed for a pack that is not listed.
    static Orvane::NetworkDownloader::DownloadTaskStatus GetDownloadingInfo(const std::string& packName);
    // finishedSize / totalSize (NaN before the first size); 0 for a pack that is not listed.
    static double GetDownloadingProgress(const std::string& packName);
    static void OnDownloadedCallback(ExpansionPackSystem& sender,
                                     const ExpansionPackSystem::DownloadEndEventArgs& e);

    // The system after Init, else null.
    static ExpansionPackSystem* System() { return m_system.get(); }
    // Drops the system and its downloads (shutdown and tests); Init may run again.
    static void Dispose() { m_system.reset(); }

private:
    static ExpansionPackSystem& Checked();
    static inline std::unique_ptr<ExpansionPackSystem> m_system;
};

}  // namespace Framework::FileSys
