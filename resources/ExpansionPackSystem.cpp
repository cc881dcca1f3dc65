/*
 * Turns the server's pack list into download tasks and moves each finished download into the local
 * root. LoadPackInfoList parses the lines, AddAllTaskToDownloadManager makes the tasks and
 * StartDownload sets one going; the worker then calls OnDownloadTaskEnd, which installs the file,
 * starts the task again or queues a report. Packs and tasks are matched by the lower-case digest
 * from TaskKey. m_lock keeps the list from being replaced while a task end is handled. Init must
 * come before any call that reaches the download manager.
 */
#include "resources/ExpansionPackSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "core/logging/CLogger.h"
#include "platform/HttpText.h"
#include "resources/ExpansionPackMainThreadTask.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/PathSafety.h"
#include "resources/PlatformUpdateConfig.h"
#include "resources/detail/TextFile.h"

namespace fs = std::filesystem;
using Framework::Log::CLogger;
using Orvane::NetworkDownloader::DownloadTaskStatus;

namespace Framework::FileSys {
namespace {

struct Remote {
    std::mutex mutex;
    std::optional<std::pair<std::string, std::string>> ipAndRoot;
};

Remote& TheRemote() {
    static auto* r = new Remote;  // read by the download worker while statics go away
    return *r;
}

// Runs f on the address pair under its lock, filling the pair from the FileSystem defaults at
// first use. f must not call REMOTE_IP, REMOTE_ROOT or SetRemote, which would lock the same mutex
// again.
template <class F>
auto WithRemote(F&& f) {
    Remote& r = TheRemote();
    std::lock_guard lock(r.mutex);
    if (!r.ipAndRoot) {
        std::string ip(FileSystem::DEFAULT_REMOTE_IP);
        r.ipAndRoot.emplace(ip, ip + std::string(FileSystem::DEFAULT_REMOTE_FOLDER));
    }
    return f(*r.ipAndRoot);
}

bool IsPlainName(const std::string& name) {
    return PathSafety::IsSafeName(name) && name.find('/') == std::string::npos;
}

// The download manager compares a finished file's lower-case digest with its task's key as
// exact text; the list may write the digest in either case.
std::string TaskKey(const ExpansionPackInfo& pack) {
    std::string key = pack.md5;
    // tolower is undefined for negative values, hence the unsigned char. "0A1B" becomes "0a1b".
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

}  // namespace

// The same folders as the file system's.
std::string ExpansionPackSystem::LOCAL_ROOT() {
    return FileSystem::LOCAL_ROOT();
}
std::string ExpansionPackSystem::TEMP_LOCAL_ROOT() {
    return FileSystem::TEMP_LOCAL_ROOT();
}
std::string ExpansionPackSystem::REMOTE_IP() {
    return WithRemote([](auto& r) { return r.first; });
}
std::string ExpansionPackSystem::REMOTE_ROOT() {
    return WithRemote([](auto& r) { return r.second; });
}
void ExpansionPackSystem::SetRemote(std::string remoteIp, std::string remoteRoot) {
    WithRemote([&](auto& r) {
        r.first = std::move(remoteIp);
        r.second = std::move(remoteRoot);
        return 0;
    });
}
void ExpansionPackSystem::ResetRoots() {
    Remote& r = TheRemote();
    std::lock_guard lock(r.mutex);
    r.ipAndRoot.reset();
}

ExpansionPackSystem::ExpansionPackSystem() = default;

ExpansionPackSystem::~ExpansionPackSystem() {
    *m_alive = false;
    {
        // A handler under way finishes first; later ones leave the manager alone.
        std::lock_guard lock(m_lock);
        m_closing = true;
    }
    // Done without m_lock: a handler waiting for it must be able to get it, see m_closing and
    // return while the worker is being stopped. The lock itself is still alive at this point.
    m_downloadManager.reset();
}

void ExpansionPackSystem::Init(DownloadManager::Options options) {
    m_downloadManager = std::make_unique<DownloadManager>(TEMP_LOCAL_ROOT(), std::move(options));
    m_downloadManager->TaskEndEvent.Add(
        [this](DownloadManager& sender, const DownloadManager::TaskEndArgs& args) {
            OnDownloadTaskEnd(sender, args);
        });
    ExpansionPackMainThreadTask::Init();
    // Pack addresses are built from the remote root when the list is loaded, so a root set after
    // LoadPackInfoList does not reach the packs already listed.
    if (auto config = PlatformUpdateConfig::CreateFromConfig(false))
        SetRemote(config->Resource_Update_RemoteIP, config->Resource_Update_RemoteRoot);
}

// Gives null for an unlisted name. The pointer is into m_packs, so the next LoadPackInfoList
// leaves it dangling. Takes no lock, since OnDownloadTaskEnd gets here through StartDownload with
// m_lock already held.
const ExpansionPackInfo* ExpansionPackSystem::FindPack(std::string_view name) const {
    auto it = m_packIndex.find(std::string(name));
    return it == m_packIndex.end() ? nullptr : &m_packs[it->second];
}

// ---------------------------------------------------------------- the list

std::optional<std::vector<std::string>> ExpansionPackSystem::GetPackInfoRemoteMd5(std::string& error) {
    // The random query gives each request a new address, so an HTTP cache keyed by address has no
    // old list to answer with.
    return FileHelper::ReadAllLines(REMOTE_FILES_MD5_EXT() + FileHelper::GenerateRandomURLParam(12), error,
                                    true);
}

void ExpansionPackSystem::LoadPackInfoList(const std::vector<std::string>& lines) {
    std::lock_guard lock(m_lock);
    m_packs.clear();
    m_packIndex.clear();
    const std::string root = REMOTE_ROOT();
    for (const std::string& line : lines) {
        std::vector<std::string_view> f = detail::Split(line, '|');
        if (f.size() != 3) {
            if (!detail::Trim(line).empty())
                CLogger::LogError("LoadExpansionPackData Invalid line : " + line);
            continue;
        }
        // With a web root, the line "maps/a b.pak|0A1B|2048" gives the name "maps/a b.pak", an
        // address ending in "maps/a%20b.pak", the digest "0A1B" and the size "2048".
        ExpansionPackInfo pack{std::string(f[0]), FileHelper::JoinRootAndName(root, f[0]), std::string(f[1]),
                               std::string(f[2])};
        if (!PathSafety::IsSafeName(pack.name) || !IsPlainName(pack.md5)) {
            CLogger::LogError("LoadExpansionPackData Unsafe line : " + line);
            continue;
        }
        if (m_packIndex.contains(pack.name))
            throw std::runtime_error("LoadExpansionPackData Duplicate pack : " + pack.name);
        // The index is the position push_back is about to fill, and the name has to be read before
        // the pack is moved away.
        m_packIndex.emplace(pack.name, m_packs.size());
        m_packs.push_back(std::move(pack));
    }
}

void ExpansionPackSystem::AddAllTaskToDownloadManager() {
    for (const ExpansionPackInfo& pack : m_packs) m_downloadManager->AddTask(TaskKey(pack), pack.url);
}

// ---------------------------------------------------------------- queries and starts

bool ExpansionPackSystem::IsPackInstalled(const std::string& packName, bool deleteIfMD5Error) {
    const ExpansionPackInfo* pack = FindPack(packName);
    if (!pack) return false;
    const std::optional<std::string> path = PathSafety::Join(LOCAL_ROOT(), pack->name);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return false;
    std::string md5, error;
    // Hashes the whole file on each call, as the digest cache is not used. A file that cannot be
    // read leaves md5 empty and so counts as a mismatch.
    FileHelper::TryCalcFileMd5(*path, false, false, md5, error);
    // The list may write the digest in either case; FileHelper writes upper case.
    if (!md5.empty() && Orvane::Platform::detail::EqualsNoCase(md5, pack->md5)) return true;
    if (deleteIfMD5Error) fs::remove(*path, ec);
    return false;
}

bool ExpansionPackSystem::StartDownload(const std::string& packName, bool quiet, bool retry,
                                        bool auto_speedlimit) {
    const ExpansionPackInfo* pack = FindPack(packName);
    return pack && m_downloadManager->StartTask(TaskKey(*pack), quiet, retry, auto_speedlimit);
}

void ExpansionPackSystem::PauseAllTask() {
    m_downloadManager->PauseAllTask(false);
}

bool ExpansionPackSystem::GetDownloadingInfo(const std::string& packName, DownloadTaskInfo& info) {
    const ExpansionPackInfo* pack = FindPack(packName);
    if (!pack) {
        info = {};
        return false;
    }
    return m_downloadManager->FindTask(TaskKey(*pack), info);
}

// ---------------------------------------------------------------- task end

void ExpansionPackSystem::OnDownloadTaskEnd(DownloadManager&, const DownloadManager::TaskEndArgs& args) {
    // Held to the end, so the list stays put and the destructor waits. m_lock is not recursive:
    // nothing called from here may take it.
    std::lock_guard lock(m_lock);
    if (m_closing) return;
    const DownloadTaskInfo& task = args.TaskInfo;
    auto pack = std::find_if(m_packs.begin(), m_packs.end(),
                             [&](const ExpansionPackInfo& p) { return TaskKey(p) == task.md5; });
    if (pack == m_packs.end()) return;
    // Copied, since the queued report may run after the list has been replaced.
    const std::string packname = pack->name;
    const std::string md5 = TaskKey(*pack);

    bool succeeded = false;
    if (task.status == DownloadTaskStatus::Finished) {
        // The filesystem calls here are the throwing kind, so a failed step leaves succeeded
        // false. rename does not create folders, which is why the target's are made first.
        try {
            const std::string target = LOCAL_ROOT() + packname;  // a listed name is safe
            fs::remove(target);
            FileHelper::CreateDirectoriesByPath(target);
            fs::rename(task.localPath, target);
            succeeded = true;
        } catch (const std::exception& e) {
            CLogger::LogError(e.what());
        }
    }
    // A network or IO failure, or a failed install of a finished file, starts the task again. When
    // the start is refused, a quiet task ends without a report and another is reported. A wrong
    // digest is reported at once. The error code describes the download, not the install, so
    // listeners have to go by succeeded.
    if (!succeeded && task.errorCode != DownloadTaskErrorCode::Md5Dismatch) {
        if (StartDownload(packname, task.quiet_mode, true, true) || task.quiet_mode) return;
    }
    ExpansionPackMainThreadTask::RunAsync(
        [this, alive = m_alive, packname, succeeded, code = task.errorCode] {
            if (*alive) RaiseDownloadEndEvent(packname, succeeded, code);
        });
    m_downloadManager->PauseTask(md5);
}

void ExpansionPackSystem::RaiseDownloadEndEvent(const std::string& packname, bool bSucceeded,
                                                DownloadTaskErrorCode errorCode) {
    if (DownloadEndEvent.Count() == 0) return;
    DownloadEndEvent.Invoke(*this, DownloadEndEventArgs{packname, bSucceeded, errorCode});
}

}  // namespace Framework::FileSys
