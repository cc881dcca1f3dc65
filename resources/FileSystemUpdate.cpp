// The resource update: PreUpdate reads the three build numbers and version lists and gathers the
// jobs; DoUpdate downloads and extracts them into TEMP_LOCAL_ROOT, verifies and installs them,
// builds the lookup maps and writes the newest list and build number back.
#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <thread>
#include <unordered_set>

#include "core/logging/CLogger.h"
#include "core/logging/InternalGA.h"
#include "core/reflection/PrintableText.h"
#include "engine/runtime/Time.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/HttpDownLoad.h"
#include "resources/detail/TextFile.h"
#include "resources/detail/TimeSlice.h"

namespace fs = std::filesystem;
using Framework::Log::CLogger;
using OrlaxEngine::Routine;

namespace Framework::FileSys {
namespace {

std::atomic<bool> g_loopbackIsRemote{false};

FileSystem::FakeProgressHandler& FakeProgress() {
    static FileSystem::FakeProgressHandler handler;
    return handler;
}

// Warms the resolver for the remote host; nobody waits for it and failures do not matter.
void StartNameLookup(const std::string& address) {
    std::string host = FileSystem::NameLookupHost(address);
    if (host.empty()) return;
    try {
        std::thread([host = std::move(host)] {
            addrinfo* result = nullptr;
            if (::getaddrinfo(host.c_str(), nullptr, nullptr, &result) == 0) ::freeaddrinfo(result);
        }).detach();
    } catch (const std::exception&) {
    }
}

// A local list bigger than any web list may be is not read at all.
bool ReadLocalListText(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const auto size = fs::file_size(path, ec);
    if (ec || size > FileHelper::MAX_WEB_TEXT_BYTES) return false;
    std::string error;
    text = FileHelper::ReadAllText(path, error, false);
    return error.empty();
}

bool IsLocalPath(const std::string& path) {
    return !FileHelper::NeedWebRequest(path) && !FileHelper::IsResourceRequest(path);
}

// Why a remote list cannot be installed, or "" when it can: it must hold entries and the files
// the start-up itself reads (the in-bundle map and the script bundles).
std::string RemoteListFault(const VersionMap& list, const FileSystem::ParseResult& seen) {
    if (seen.tooManyLines)
        return "The version list has more than " + std::to_string(FileSystem::MAX_LIST_LINES) + " lines";
    if (list.Empty()) return "The version list has no valid line";
    std::vector<std::string_view> required{FileSystem::IN_BUNDLE_ASSETS_MAP};
    required.insert(required.end(), FileSystem::RELEASE_BUNDLE_LIST.begin(),
                    FileSystem::RELEASE_BUNDLE_LIST.end());
    for (std::string_view name : required)
        if (!list.Contains(name)) return "The version list lacks " + std::string(name);
    return {};
}

// With the cache; "" for a missing or unreadable file.
std::string LocalMd5(const std::string& path) {
    std::string md5, error;
    if (!FileHelper::TryCalcFileMd5(path, true, false, md5, error)) return {};
    return md5;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// An installed file reached through a link counts as missing: it is never read through, and
// the download replaces the link.
std::string InstalledMd5(const std::string& root, const std::string& name) {
    return FileHelper::IsPlainFileInside(root, name) ? LocalMd5(root + name) : std::string();
}

// Names of the client's own files in the data folder. The temporary folder is deleted after
// each install, so a listed name inside it would alias the jobs' files; a listed MD5 cache or
// write-in-progress file would poison the file beside it; the lists, numbers and marks are the
// update's own record.
bool IsReservedName(std::string_view name) {
    if (name == "Temp" || name.starts_with("Temp/")) return true;
    for (std::string_view own :
         {FileSystem::BUILD_NO, FileSystem::FILES_MD5, FileSystem::DLC_MARKS, FileSystem::FORCE_CLEAR})
        if (name == own) return true;
    const std::string cacheExt = FileHelper::CacheMd5Ext();
    return (!cacheExt.empty() && name.ends_with(cacheExt)) || name.ends_with(".writing");
}

bool IsExtractable(const FileVersion& p) {
    const auto& ext = FileSystem::EXTRACT_EXTENSIONS;
    const auto& release = FileSystem::RELEASE_BUNDLE_LIST;
    const auto extension = p.extension();
    return (extension && std::find(ext.begin(), ext.end(), *extension) != ext.end()) ||
           std::find(release.begin(), release.end(), p.name()) != release.end();
}

float Fraction(std::size_t part, std::size_t whole) {
    return whole ? static_cast<float>(part) / static_cast<float>(whole) : 1.0f;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

void FileSystem::SetLoopbackIsRemote(bool remote) {
    g_loopbackIsRemote = remote;
}

std::string FileSystem::NameLookupHost(const std::string& address) {
    std::string_view rest(address);
    if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else
        return {};
    std::string host(rest.substr(0, rest.find_first_of("/:?#")));
    if (host.find_first_of("[@") != std::string::npos) return {};
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos;
    if (numeric || host == "localhost" || host.ends_with(".localhost")) return {};
    return host;
}

bool FileSystem::IsDevelopmentAddress(const std::string& address) {
    if (g_loopbackIsRemote) return false;
    return address.find("127.0.0.1") != std::string::npos || address.find("localhost") != std::string::npos;
}

void FileSystem::SetFakeProgressHandler(FakeProgressHandler handler) {
    FakeProgress() = std::move(handler);
}

void FileSystem::ForceClear() {
    const std::string root = LOCAL_ROOT();
    const std::string marker = root + std::string(FORCE_CLEAR);
    if (!IsFile(marker)) return;
    std::error_code ec;
    for (std::string_view file : FORCE_CLEAR_FILES) fs::remove(root + std::string(file), ec);
    for (std::string_view folder : FORCE_CLEAR_FOLDERS) fs::remove_all(root + std::string(folder), ec);
    fs::remove(marker, ec);
    if (ec) CLogger::LogError("FileSystem->ForceClear " + ec.message());
}

Routine FileSystem::PreUpdate(UpdateErrorCallback errorCallback) {
    downloadSessions.reset();
    extractSessions.reset();
    ForceClear();
    co_yield nullptr;

    if (!IsDevelopmentAddress(REMOTE_IP())) StartNameLookup(REMOTE_IP());
    co_yield nullptr;

    m_localVerMap.Clear();
    m_packageVerMap.Clear();
    m_remoteVerMap.Clear();
    co_yield nullptr;

    localBuildNo = ReadLocalBuildNo(LOCAL_BUILD_NO());
    currentBuildNo = localBuildNo.load();
    co_yield nullptr;

    packageBuildNo = ReadLocalBuildNo(std::string(PACKAGE_BUILD_NO));
    co_yield nullptr;

    remoteBuildNo = 0;
    if (!IsDevelopmentAddress(REMOTE_IP())) {
        std::string text, error;
        co_await FileHelper::ReadAllTextRoutine(REMOTE_BUILD_NO() + FileHelper::GenerateRandomURLParam(12),
                                                true, &text, &error);
        std::optional<std::int64_t> number;
        if (error.empty()) {
            number = ParseBuildNo(text);
            if (!number || *number < 0) error = "Invalid build number: " + Framework::PrintableText(text, 64);
        }
        if (!error.empty()) {
            if (errorCallback) errorCallback("remote_no", error);
            co_return;
        }
        remoteBuildNo = *number;
    }
    co_yield nullptr;

    {
        // A list that cannot be read, holds nothing, or has a damaged line is no record of what
        // is installed: the build counts as 0, so the newest list is made and written afresh,
        // and the gathering checks every installed file against the lists anyway.
        std::string text;
        ParseResult seen;
        if (FileHelper::IsPlainFileInside(LOCAL_ROOT(), FILES_MD5) &&
            ReadLocalListText(LOCAL_FILES_MD5(), text))
            co_await ParseFileVerText(std::move(text), true, m_localVerMap, &seen);
        if (seen.entries == 0 || seen.skipped > 0 || seen.tooManyLines) {
            if (localBuildNo > 0)
                CLogger::LogWarning("FileSystem->PreUpdate The installed version list is unusable; build " +
                                    std::to_string(localBuildNo.load()) + " is not trusted");
            m_localVerMap.Clear();
            localBuildNo = 0;
            currentBuildNo = 0;
        }
    }
    co_yield nullptr;

    {
        const std::string path = PACKAGE_FILES_MD5();
        std::string text, error;
        if (IsLocalPath(path) ? ReadLocalListText(path, text)
                              : (text = FileHelper::ReadAllText(path, error, false), error.empty()))
            co_await ParseFileVerText(std::move(text), IsLocalPath(path), m_packageVerMap);
    }
    co_yield nullptr;

    if (remoteBuildNo > 0) {
        std::string text, error;
        co_await FileHelper::ReadAllTextRoutine(REMOTE_FILES_MD5() + FileHelper::GenerateRandomURLParam(12),
                                                true, &text, &error);
        if (!error.empty()) {
            if (errorCallback) errorCallback("read_remote_md5", error);
            co_return;
        }
        ParseResult seen;
        co_await ParseFileVerText(std::move(text), false, m_remoteVerMap, &seen);
        // Installing a worse list than the one in place would break every later start.
        if (std::string fault = RemoteListFault(m_remoteVerMap, seen); !fault.empty()) {
            m_remoteVerMap.Clear();
            if (errorCallback) errorCallback("read_remote_md5", fault);
            co_return;
        }
    }
    co_yield nullptr;

    CLogger::Log("LOCAL:" + std::to_string(localBuildNo) + "  PACKAGE:" + std::to_string(packageBuildNo) +
                 "  REMOTE:" + std::to_string(remoteBuildNo));
    LoadDLCMarks();
    downloadSessions.emplace();
    extractSessions.emplace();
    co_await GatherSessions();
    co_yield nullptr;
}

Routine FileSystem::GatherSessions() {
    const std::string localRoot = LOCAL_ROOT(), tempRoot = TEMP_LOCAL_ROOT();
    const std::string remoteRoot = REMOTE_ROOT(), packageRoot = PACKAGE_ROOT();
    const std::int64_t remoteNo = remoteBuildNo, packageNo = packageBuildNo;
    std::unordered_set<std::string> sameAsRemote, downloading;

    // Before each entry: when the slice is used up, the bar shows how far the walk is.
    auto sliced = [](std::size_t counted, std::size_t total, detail::TimeSlice& slice) {
        if (!slice.Used()) return false;
        const float at = Fraction(counted, total);
        if (FakeProgress()) FakeProgress()(at, at, 0.0f);
        return true;
    };
    auto reserved = [](const FileVersion& v) {
        if (!IsReservedName(v.name())) return false;
        CLogger::LogError("FileSystem->GatherSessions Reserved name : " + std::string(v.name()));
        return true;
    };

    detail::TimeSlice slice;
    std::size_t counted = 0;
    for (const FileVersion& r : m_remoteVerMap) {
        if (sliced(++counted, m_remoteVerMap.Count(), slice)) {
            co_yield nullptr;
            slice.Restart();
        }
        if (reserved(r)) continue;
        std::string name(r.name());
        if (InstalledMd5(localRoot, name) == r.md5()) {
            sameAsRemote.insert(std::move(name));
            continue;
        }
        const FileVersion* p = m_packageVerMap.Find(name);
        const bool newer = !p || (p->md5() != r.md5() && packageNo <= remoteNo);
        if (!newer || (r.isInDLC() && !IsMarked(*r.belongDLC()))) continue;
        FileSession job{remoteNo,
                        "downloading",
                        name,
                        FileHelper::JoinRootAndName(remoteRoot, name),
                        tempRoot + name,
                        r.size(),
                        std::string(r.md5()),
                        false};
        job.skippable = IsFile(job.path) && LocalMd5(job.path) == r.md5();
        downloadSessions->push_back(std::move(job));
        downloading.insert(std::move(name));
    }

    slice.Restart();
    counted = 0;
    for (const FileVersion& p : m_packageVerMap) {
        if (sliced(++counted, m_packageVerMap.Count(), slice)) {
            co_yield nullptr;
            slice.Restart();
        }
        if (reserved(p)) continue;
        const std::string name(p.name());
        if (packageNo < remoteNo && sameAsRemote.count(name)) continue;
        if (downloading.count(name) || !IsExtractable(p)) continue;
        const std::string installed = localRoot + name;
        if (InstalledMd5(localRoot, name) == p.md5()) continue;
        FileHelper::RawDeleteFileMd5Cache(installed);
        std::error_code ec;
        fs::remove(installed, ec);
        extractSessions->push_back(FileSession{packageNo, "extracting", name,
                                               FileHelper::JoinRootAndName(packageRoot, name),
                                               tempRoot + name, p.size(), std::string(p.md5()), false});
    }
}

Routine FileSystem::DoUpdate(UpdateProgressCallback progressCallback, UpdateErrorCallback errorCallback) {
    if (!progressCallback)
        progressCallback = [](const std::string&, const std::string&, float, float, int, int, std::int64_t,
                              std::int64_t) {};
    if (!errorCallback) errorCallback = [](const std::string&, const std::string&) {};

    std::vector<std::string> errors;
    if (downloadSessions && !downloadSessions->empty()) {
        co_await DoFileSessions(*downloadSessions, progressCallback, errors);
        if (!errors.empty()) {
            errorCallback("downloading", JoinLines(errors));
            co_return;
        }
    }
    co_yield nullptr;

    QVSDK::InternalGA::GATrack("Internal_before_res_unzip", detail::FormatSeconds(detail::TimeSlice::Now()));
    if (extractSessions && !extractSessions->empty()) {
        co_await DoFileSessions(*extractSessions, progressCallback, errors);
        if (!errors.empty()) {
            errorCallback("extracting", JoinLines(errors));
            co_return;
        }
    }
    co_yield nullptr;

    QVSDK::InternalGA::GATrack("Internal_after_res_unzip", detail::FormatSeconds(detail::TimeSlice::Now()));
    detail::StepTimer timer;
    const std::int64_t newestBuildNo = std::max(remoteBuildNo.load(), packageBuildNo.load());
    VersionMap newest = BuildNewestList(m_localVerMap, m_packageVerMap, m_remoteVerMap, localBuildNo,
                                        packageBuildNo, remoteBuildNo);
    timer.Mark();
    co_yield nullptr;

    progressCallback("build_asset", "", 0.0f, 0.0f, 0, 0, 0, 0);
    co_yield nullptr;

    bool ok = true;
    co_await BuildLookupMaps(newest, progressCallback, errorCallback, &ok, &timer);
    if (!ok) co_return;
    co_yield nullptr;

    if (newestBuildNo > localBuildNo) WriteBackNewest(newest, newestBuildNo);
    timer.Mark();
    co_yield nullptr;

    newest.Clear();  // it shares the texts of the package and remote lists
    m_packageVerMap.Clear();
    m_remoteVerMap.Clear();
    downloadSessions.reset();
    extractSessions.reset();
    co_yield nullptr;
    // Nothing here collects memory; the dropped lists are already freed.
    co_yield nullptr;
}

void FileSystem::WriteBackNewest(const VersionMap& newest, std::int64_t newestBuildNo) {
    std::string error;
    // The list first: a crash in between leaves the old build number, so the next start
    // gathers again instead of trusting a list that was never written.
    if (!detail::WriteWholeFileAtomic(LOCAL_FILES_MD5(), newest.ToText(), error) ||
        !detail::WriteWholeFileAtomic(LOCAL_BUILD_NO(), std::to_string(newestBuildNo), error)) {
        CLogger::LogError("FileSystem->DoUpdate " + error);
        return;
    }
    currentBuildNo = newestBuildNo;
}

Routine FileSystem::DoFileSessions(std::vector<FileSession>& sessions, UpdateProgressCallback progress,
                                   std::vector<std::string>& errors) {
    constexpr std::size_t kPrefetchFiles = 1024;
    constexpr std::int64_t kPrefetchBytes = std::int64_t{64} << 20;
    const std::string tempRoot = TEMP_LOCAL_ROOT(), localRoot = LOCAL_ROOT();
    std::error_code ec;
    // A file or link where the temporary folder belongs is replaced.
    if (std::string error; !FileHelper::PrepareFolderInside(localRoot, "Temp", error)) {
        errors.push_back(error);
        co_return;
    }
    std::int64_t totalBytes = 0, basedBytes = 0;
    for (const FileSession& s : sessions) totalBytes += s.size;
    const int count = static_cast<int>(sessions.size());
    detail::TimeSlice slice;
    HttpDownLoad downloader;

    // The MD5 each download found this pass; the install needs no second look at those files.
    std::vector<std::string> checked(sessions.size());

    // Later remote files are fetched while earlier ones are taken, a bounded stretch ahead.
    std::size_t ahead = 0;
    std::int64_t aheadBytes = 0;
    std::string prepareError;
    FileHelper::PreparedFolders tempFolders, localFolders;
    auto runAhead = [&](std::size_t current) {
        while (prepareError.empty() && ahead < sessions.size() &&
               (ahead == current || (ahead - current < kPrefetchFiles && aheadBytes < kPrefetchBytes))) {
            const FileSession& s = sessions[ahead++];
            if (!s.skippable && IsFile(s.path)) {
                FileHelper::RawDeleteFileMd5Cache(s.path);
                fs::remove(s.path, ec);
            }
            // A file or link where a folder of the temporary copy belongs goes.
            if (!s.skippable && !FileHelper::PrepareFileInside(tempRoot, s.name, prepareError, &tempFolders))
                break;
            if (!s.skippable && FileHelper::IsRemoteRequest(s.url)) {
                downloader.Prefetch(s.url, s.path, s.size, s.md5);
                aheadBytes += s.size;
            }
        }
    };

    for (int i = 0; i < count; ++i) {
        const FileSession& s = sessions[static_cast<std::size_t>(i)];
        runAhead(static_cast<std::size_t>(i));
        if (!prepareError.empty()) {
            errors.push_back(prepareError);
            co_return;
        }
        if (FileHelper::NeedWebRequest(s.url)) {
            // Files that arrived meanwhile are taken in one frame, as long as the slice lasts.
            if (slice.Used()) {
                co_yield nullptr;
                slice.Restart();
            }
            const int frame = OrlaxEngine::Time::frameCount();
            co_await downloader.Start(s.url, s.path, s.size, s.md5, s.buildNo, s.phase, s.name, basedBytes,
                                      totalBytes, i + 1, count, progress);
            // A wait for this file began a new frame, and with it a new slice: the frames spent
            // waiting are no work of this one.
            if (OrlaxEngine::Time::frameCount() != frame) slice.Restart();
            if (!s.skippable && FileHelper::IsRemoteRequest(s.url)) aheadBytes -= s.size;
            if (!downloader.done) {
                errors.push_back(downloader.error.empty() ? "unknown error." : downloader.error);
                co_return;
            }
            checked[static_cast<std::size_t>(i)] = std::move(downloader.md5);
            basedBytes += s.size;
            continue;
        }
        if (slice.Used()) {
            progress(s.phase, s.name, static_cast<float>(i) / static_cast<float>(count), 0.0f, count, i + 1,
                     s.size, 0);
            co_yield nullptr;
            slice.Restart();
        }
        std::string error;
        FileHelper::Copy(s.url, s.path, error, false);
        if (!error.empty()) {
            errors.push_back(error);
            co_return;
        }
    }

    int installed = 0;
    const std::string cacheExt = FileHelper::CacheMd5Ext();
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        const FileSession& s = sessions[k];
        const std::string src = tempRoot + s.name, dst = localRoot + s.name;
        std::string md5 = std::move(checked[k]), error;
        if (md5.empty() && !FileHelper::TryCalcFileMd5(src, true, false, md5, error)) {
            errors.push_back(error);
            co_return;
        }
        if (md5 != s.md5) {
            const auto length = fs::file_size(src, ec);
            errors.push_back("Check MD5 failed: " + s.name + " [" + md5 + "|" +
                             std::to_string(ec ? 0 : static_cast<std::uintmax_t>(length)) + "] [" + s.md5 +
                             "|" + std::to_string(s.size) + "]");
            co_return;
        }
        // A file where a folder of dst belongs, or a folder or link in dst's place, goes.
        if (!FileHelper::PrepareFileInside(localRoot, s.name, error, &localFolders)) {
            errors.push_back(error);
            co_return;
        }
        // The stale cache goes first, so no crash leaves it beside the new file; the rename
        // replaces an old file in one step.
        FileHelper::RawDeleteFileMd5Cache(dst);
        fs::rename(src, dst, ec);
        if (ec) {
            errors.push_back(ec.message() + " moving " + s.name + " from " + tempRoot + " into " + localRoot);
            co_return;
        }
        // The checked file's cache holds the same MD5 and goes with it; a missing one is written.
        fs::rename(src + cacheExt, dst + cacheExt, ec);
        if (ec) FileHelper::RawWriteFileMd5Cache(dst, s.md5);
        ++installed;
        if (slice.Used()) {
            progress("moving", s.name, static_cast<float>(installed) / static_cast<float>(count), 0.0f, count,
                     installed + 1, s.size, 0);
            co_yield nullptr;
            slice.Restart();
        }
    }
    fs::remove_all(tempRoot, ec);
}

}  // namespace Framework::FileSys
