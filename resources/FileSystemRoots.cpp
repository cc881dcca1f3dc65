/*
 * Keeps one process-wide set of root paths and addresses behind a mutex and derives the other file
 * paths from it. The first access fills the set from the application's folders and the default
 * remote address; later setters replace only the remote parts. Getters hand out copies, so callers
 * hold no reference into the shared state. Backup addresses are a flat list of from/to pairs,
 * which the fallback lookup walks with an index kept by the caller.
 */
#include <mutex>

#include "core/logging/CLogger.h"
#include "engine/runtime/Application.h"
#include "resources/FileSystem.h"

namespace Framework::FileSys {
namespace {

// local, temp and package end with "/", while persistent does not, so paths built on persistent
// add their own slash. remoteRoot is stored whole and does not follow a change of remoteIp.
struct Roots {
    std::string local, temp, package, remoteIp, remoteRoot, persistent;
    std::vector<std::string> backups;
};

struct RootState {
    std::mutex mutex;
    std::optional<Roots> roots;
};

RootState& State() {
    static RootState* s = new RootState;  // read by workers while statics go away
    return *s;
}

// Runs f with the lock held. The mutex is not recursive, so f must not call another root getter;
// the composed paths below therefore append to a returned copy, outside the lock.
template <class F>
auto WithRoots(F&& f) {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.roots) {
        Roots r;
        r.persistent = OrlaxEngine::Application::persistentDataPath();
        r.local = r.persistent + "/";
        r.temp = r.persistent + "/Temp/";
        r.package = OrlaxEngine::Application::streamingAssetsPath() + "/";
        r.remoteIp = std::string(FileSystem::DEFAULT_REMOTE_IP);
        r.remoteRoot = r.remoteIp + std::string(FileSystem::DEFAULT_REMOTE_FOLDER);
        // Stored only once complete: an exception while reading the folders leaves roots empty,
        // and the next call tries again.
        s.roots = std::move(r);
    }
    return f(*s.roots);
}

}  // namespace

std::string FileSystem::LOCAL_ROOT() {
    return WithRoots([](Roots& r) { return r.local; });
}
std::string FileSystem::TEMP_LOCAL_ROOT() {
    return WithRoots([](Roots& r) { return r.temp; });
}
std::string FileSystem::PACKAGE_ROOT() {
    return WithRoots([](Roots& r) { return r.package; });
}
std::string FileSystem::REMOTE_IP() {
    return WithRoots([](Roots& r) { return r.remoteIp; });
}
std::string FileSystem::REMOTE_ROOT() {
    return WithRoots([](Roots& r) { return r.remoteRoot; });
}
std::vector<std::string> FileSystem::REMOTE_BACKUPS() {
    return WithRoots([](Roots& r) { return r.backups; });
}
std::string FileSystem::PACKAGE_BUNDLE_PATH() {
    return PACKAGE_ROOT() + "bundles/";
}
std::string FileSystem::LOCAL_BUNDLE_PATH() {
    return LOCAL_ROOT() + "bundles/";
}
std::string FileSystem::REMOTE_BUNDLE_PATH() {
    return REMOTE_ROOT() + "bundles/";
}
std::string FileSystem::LOCAL_BUILD_NO() {
    return LOCAL_ROOT() + std::string(BUILD_NO);
}
std::string FileSystem::LOCAL_FILES_MD5() {
    return LOCAL_ROOT() + std::string(FILES_MD5);
}
std::string FileSystem::LOCAL_DLC_MARKS() {
    return LOCAL_ROOT() + std::string(DLC_MARKS);
}
std::string FileSystem::PACKAGE_FILES_MD5() {
    return PACKAGE_ROOT() + std::string(FILES_MD5);
}
std::string FileSystem::REMOTE_BUILD_NO() {
    return REMOTE_ROOT() + std::string(BUILD_NO);
}
std::string FileSystem::REMOTE_APP_NO() {
    return REMOTE_ROOT() + std::string(APP_NO);
}
std::string FileSystem::REMOTE_FILES_MD5() {
    return REMOTE_ROOT() + std::string(FILES_MD5);
}
std::string FileSystem::UPDATE_LANGUAGE_FILEPATH_OVERRIDE() {
    return WithRoots([](Roots& r) { return r.persistent + "/update_language.xml"; });
}
std::string FileSystem::UPDATE_LANGUAGE_SELECT() {
    return WithRoots([](Roots& r) { return r.persistent + "/update_language_select.txt"; });
}

// Both values change under one lock, but a caller that reads them through two getters can still
// see one from before and one from after.
void FileSystem::SetRemote(std::string remoteIp, std::string remoteRoot) {
    WithRoots([&](Roots& r) {
        r.remoteIp = std::move(remoteIp);
        r.remoteRoot = std::move(remoteRoot);
    });
}

void FileSystem::SetRemoteBackups(std::vector<std::string> backups) {
    WithRoots([&](Roots& r) { r.backups = std::move(backups); });
}

// Takes the lock directly, since WithRoots would fill an empty state first. Remote addresses and
// backups set earlier are dropped too.
void FileSystem::ResetRoots() {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    s.roots.reset();
}

std::string FileSystem::GetRemoteBackupUrl(const std::string& origUrl, int& backupIdx) {
    const std::vector<std::string> backups = REMOTE_BACKUPS();
    if (backupIdx < 0) backupIdx = 0;
    // Adding 1 on the left avoids unsigned underflow for an empty list and leaves out a last entry
    // without a partner.
    for (; static_cast<std::size_t>(backupIdx) + 1 < backups.size(); backupIdx += 2) {
        const std::string& from = backups[static_cast<std::size_t>(backupIdx)];
        // An empty from-text would match everywhere and replace nothing sensible.
        if (from.empty() || origUrl.find(from) == std::string::npos) continue;
        const std::string& to = backups[static_cast<std::size_t>(backupIdx) + 1];
        std::string url;
        for (std::size_t pos = 0;;) {
            std::size_t hit = origUrl.find(from, pos);
            if (hit == std::string::npos) {
                url.append(origUrl, pos, std::string::npos);
                break;
            }
            url.append(origUrl, pos, hit - pos).append(to);
            // The search resumes behind the match in origUrl, so inserted text is not scanned
            // again: "cdn" to "cdn2" turns "cdn/cdn" into "cdn2/cdn2".
            pos = hit + from.size();
        }
        backupIdx += 2;
        Framework::Log::CLogger::Log("Fallback to backup url: " + std::to_string(backupIdx) + " => " + url);
        return url;
    }
    return {};
}

}  // namespace Framework::FileSys
