#include "core/util/DirectoryWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>

#include "engine/runtime/Debug.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMask = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_MOVED_TO;

class Watch {
public:
    Watch(int fd, std::string root, FileSystemEventHandler handler)
        : m_fd(fd), m_root(std::move(root)), m_handler(std::move(handler)) {}
    ~Watch() { close(m_fd); }

    // The folder and everything below it; false when the folder itself cannot be watched.
    bool AddTree(const std::string& relative) {
        if (!AddOne(relative)) return false;
        std::error_code ec;
        const fs::path base = fs::path(m_root) / relative;
        for (fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                AddOne(fs::path(relative / fs::relative(it->path(), base, ec))
                           .lexically_normal()
                           .generic_string());
        }
        return true;
    }

    void Run() {
        alignas(inotify_event) char buffer[DirectoryWatcher::EventBufferSize];
        while (!m_dirs.empty()) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buffer + off);
                off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                Handle(*ev);
            }
        }
    }

private:
    bool AddOne(const std::string& relative) {
        const std::string path = relative.empty() || relative == "." ? m_root : m_root + "/" + relative;
        const int wd = inotify_add_watch(m_fd, path.c_str(), kMask | IN_ONLYDIR);
        if (wd < 0) return false;
        m_dirs[wd] = relative == "." ? std::string() : relative;
        return true;
    }

    void Handle(const inotify_event& ev) {
        if (ev.mask & IN_IGNORED) {
            m_dirs.erase(ev.wd);
            return;
        }
        auto dir = m_dirs.find(ev.wd);
        if (dir == m_dirs.end() || ev.len == 0) return;
        const std::string fileName(ev.name);
        const std::string name = dir->second.empty() ? fileName : dir->second + "/" + fileName;
        if (ev.mask & IN_ISDIR) {
            if (ev.mask & (IN_CREATE | IN_MOVED_TO)) AddTree(name);
            return;
        }
        if (!(ev.mask & (IN_MODIFY | IN_ATTRIB)) || !fileName.ends_with(".lua")) return;
        FileSystemEventArgs args{WatcherChangeTypes::Changed, m_root + "/" + name, name};
        try {
            m_handler(args);
        } catch (const std::exception& e) {
            OrlaxEngine::Debug::LogException(e);
        } catch (...) {
            OrlaxEngine::Debug::LogError("DirectoryWatcher: handler failed");
        }
    }

    int m_fd;
    std::string m_root;
    FileSystemEventHandler m_handler;
    std::map<int, std::string> m_dirs;  // watch descriptor -> folder relative to the root
};

}  // namespace

DirectoryWatcher::DirectoryWatcher(const std::string& dirPath, FileSystemEventHandler handler) {
    CreateWatch(dirPath, std::move(handler));
}

void DirectoryWatcher::CreateWatch(const std::string& dirPath, FileSystemEventHandler handler) {
    std::error_code ec;
    if (!fs::is_directory(dirPath, ec)) return;
    const int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) {
        OrlaxEngine::Debug::LogError("DirectoryWatcher: cannot watch " + dirPath);
        return;
    }
    std::string root = dirPath;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    auto watch = std::make_unique<Watch>(fd, root, std::move(handler));
    if (!watch->AddTree("")) {
        OrlaxEngine::Debug::LogError("DirectoryWatcher: cannot watch " + dirPath);
        return;
    }
    std::thread([w = std::move(watch)] { w->Run(); }).detach();
}
