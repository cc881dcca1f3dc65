#pragma once
// Reports changes of script files ("*.lua", last-write changes only) anywhere below a folder, so
// that scripts can be reloaded while developing. The handler runs on the watch's own thread,
// never on the main thread: a handler that touches the scripts hands the change over (for
// example through the main-thread queue). A watch stays active for the rest of the process, or
// until the watched folder itself is removed.
#include <cstddef>
#include <functional>
#include <string>

enum class WatcherChangeTypes { Created = 1, Deleted = 2, Changed = 4, Renamed = 8, All = 15 };

struct FileSystemEventArgs {
    WatcherChangeTypes ChangeType = WatcherChangeTypes::Changed;
    std::string FullPath;  // the watched folder's path joined with Name
    std::string Name;      // relative to the watched folder, as "sub/a.lua"
};

using FileSystemEventHandler = std::function<void(const FileSystemEventArgs&)>;

class DirectoryWatcher {
public:
    static constexpr std::size_t EventBufferSize = 10240;

    DirectoryWatcher(const std::string& dirPath, FileSystemEventHandler handler);

    // Nothing when the folder does not exist. Subfolders made later are watched as they appear.
    static void CreateWatch(const std::string& dirPath, FileSystemEventHandler handler);
};
