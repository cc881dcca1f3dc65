#pragma once
// File and path operations of the resource layer, visible to scripts. Paths are of three
// kinds, by prefix: web ("http://", "https://", "ftp://", "file:///", "jar:"), packaged text
// ("RES::<name>", see PackagedTexts) and local file (anything else). Nothing here throws except
// CalcFileMd5 on a file that exists but cannot be read; failures come back as error texts.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/runtime/Routine.h"

namespace Framework::FileSys {

class DLCFilesInfo;

class FileHelper {
public:
    static constexpr std::string_view RESOURCE_PREFIX = "RES::";
    static constexpr int WEB_ATTEMPTS = 3;
    static constexpr int WEB_TIMEOUT_MS = 30000;
    // How long a web read holds the frame it starts in before it waits a frame at a time.
    static constexpr std::chrono::milliseconds WEB_READ_BLOCK{20};
    // Web reads are for small texts (numbers, lists, configuration); larger bodies fail.
    static constexpr std::size_t MAX_WEB_TEXT_BYTES = std::size_t{64} << 20;

    // ".mdc" at start.
    static std::string CacheMd5Ext();
    static void SetCacheMd5Ext(std::string ext);

    static bool IsBundleFile(std::string_view extension);
    static bool NeedWebRequest(std::string_view path);
    static bool IsResourceRequest(std::string_view path);
    static bool IsRemoteRequest(std::string_view path);

    // A listed name as the path of a URL: every byte outside the unreserved characters
    // percent-encoded, segment by segment, the "/" separators kept.
    static std::string EscapeUrlPath(std::string_view name);
    // root + name, the name escaped when root is a web path.
    static std::string JoinRootAndName(std::string_view root, std::string_view name);

    // Creates every missing folder of the file's folder; false when that fails.
    static bool CreateDirectoriesByPath(const std::string& path);

    // Web paths: GET with a 30 s timeout, 3 attempts per address, then (tryBackups) the backup
    // addresses derived from path, 3 attempts each. error is "" on success.
    static std::string ReadAllText(const std::string& path, std::string& error, bool tryBackups);
    // Web and packaged texts split at every "\n"; local files at any line end. nullopt on failure.
    static std::optional<std::vector<std::string>> ReadAllLines(const std::string& path, std::string& error,
                                                                bool tryBackups);
    static void Copy(const std::string& srcPath, const std::string& dstPath, std::string& error,
                     bool tryBackups);

    // The file's MD5 as 32 upper-case hex digits, "" when it does not exist. With usecache the
    // ".mdc" file beside it is read, or written after computing (forceFlushCache: always
    // recomputed). Throws std::runtime_error when the file exists but cannot be read.
    static std::string CalcFileMd5(const std::string& path, bool usecache, bool forceFlushCache);
    // The same without throwing: false with the reason when the file exists but cannot be read.
    static bool TryCalcFileMd5(const std::string& path, bool usecache, bool forceFlushCache, std::string& md5,
                               std::string& error);
    static void RawDeleteFileMd5Cache(const std::string& path);
    // The cache holds the MD5 and the size and modification time the file has now
    // ("MD5|size|mtime"); a cache that no longer matches its file is not trusted.
    static void RawWriteFileMd5Cache(const std::string& path, std::string_view md5);

    // Like ReadAllText, but a web read runs on the pool while the calling routine waits frame
    // by frame (same attempts, backups and error texts); other kinds are read at once.
    static OrlaxEngine::Routine ReadAllTextRoutine(std::string path, bool tryBackups, std::string* text,
                                                   std::string* error);

    // True when root + name is a regular file reached without a symbolic link below root.
    static bool IsPlainFileInside(const std::string& root, std::string_view name);
    // Makes way for writing root + name: missing folders on the way are created, and a file or
    // link where one of them belongs, or a folder or link where the file belongs, is removed.
    // Nothing outside root is touched. False with the reason.
    // With `known`, folders made sure of by earlier calls of one pass (over a tree nothing else
    // changes meanwhile) are not looked at again.
    using PreparedFolders = std::unordered_set<std::string>;
    static bool PrepareFileInside(const std::string& root, std::string_view name, std::string& error,
                                  PreparedFolders* known = nullptr);
    // The same for the folder root + name itself.
    static bool PrepareFolderInside(const std::string& root, std::string_view name, std::string& error);

    // "?" and count characters, each from a fresh draw n: the letter n mod 26 ("A" = 0) when n
    // is odd, else the digit n mod 10 -- so only even digits and every other letter occur.
    static std::string GenerateRandomURLParam(int count);

    // The DLC operations of the scripts, on the active file system, which must be a FileSystem
    // (std::logic_error otherwise).
    static bool DLC_IsDLCReady(std::string_view dlcName);
    static void DLC_DownloadDLC(std::string_view dlcName);
    static std::shared_ptr<DLCFilesInfo> DLC_GetDLCInfo(std::string_view dlcName);
    // std::out_of_range for a name not in the DLC map.
    static int DLC_GetDLCFileCount(std::string_view dlcName);
    static bool DLC_IsInProgress(std::string_view dlcName);
    static bool DLC_MarkDLC(std::string_view dlcName);
    static void DLC_SetCarrierDataNetworkPremitted(bool permitted);
    static bool DLC_GetCarrierDataNetworkPermitted();
};

}  // namespace Framework::FileSys
