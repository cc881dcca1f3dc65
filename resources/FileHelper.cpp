/*
 * Reads, copies and hashes files that may be local, packaged or behind a web address.
 * NeedWebRequest and IsResourceRequest sort a path by its prefix, and ReadText sends it to
 * ReadWeb, PackagedTexts or the disk. Web reads try one address several times and then, if asked,
 * its backups; the routine versions do the same while yielding frames. MD5 digests can be kept in
 * a side file stamped with the size and time of the file they belong to. The Prepare functions
 * clear the way for writing under a root without passing through links below it.
 */
#include "resources/FileHelper.h"

#include <filesystem>
#include <limits>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/Md5.h"
#include "resources/FileSystem.h"
#include "resources/PackagedTexts.h"
#include "resources/detail/TextFile.h"

namespace fs = std::filesystem;

namespace Framework::FileSys {
namespace {

std::mutex g_extMutex;
std::string g_cacheMd5Ext = ".mdc";

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string CachePath(const std::string& path) {
    return path + FileHelper::CacheMd5Ext();
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

Orvane::Platform::HttpOptions WebTextOptions(const std::string& url) {
    Orvane::Platform::HttpOptions options = Orvane::Platform::HttpOptions::Get(url);
    options.timeout = std::chrono::milliseconds(FileHelper::WEB_TIMEOUT_MS);
    options.maxBodyBytes = FileHelper::MAX_WEB_TEXT_BYTES;
    return options;
}

std::string WebError(Orvane::Platform::HttpError kind, std::string message) {
    return message.empty() ? Orvane::Platform::HttpErrorName(kind) : std::move(message);
}

// One address, up to WEB_ATTEMPTS times; error holds the last failure.
bool GetText(const std::string& url, std::string& text, std::string& error) {
    const Orvane::Platform::HttpOptions options = WebTextOptions(url);
    for (int attempt = 0; attempt < FileHelper::WEB_ATTEMPTS; ++attempt) {
        Orvane::Platform::HttpResponse response = Orvane::Platform::HttpClient::Send(options);
        if (response.ok()) {
            text = std::move(response.body);
            detail::StripBom(text);
            return true;
        }
        // A later success does not clear this message, so callers have to clear error themselves.
        // text is written on success only.
        error = WebError(response.error, std::move(response.errorMessage));
    }
    return false;
}

// GetText on the pool: the routine yields a frame at a time until each attempt has finished.
// Ending the routine (its owner destroyed at quit) drops and so aborts a running request.
OrlaxEngine::Routine GetTextRoutine(std::string url, std::string* text, std::string* error, bool* ok) {
    // The url is taken by value because the frame outlives the call; text, error and ok are the
    // caller's and must last until the routine ends.
    const Orvane::Platform::HttpOptions options = WebTextOptions(url);
    *ok = false;
    for (int attempt = 0; attempt < FileHelper::WEB_ATTEMPTS; ++attempt) {
        std::unique_ptr<Orvane::Platform::HttpRequest> request = Orvane::Platform::HttpRequest::Send(options);
        // A read blocks its caller: a quick answer (a local "file:///" root, a near server) is
        // taken in this frame; a slow one is waited for a frame at a time, so a quit is answered.
        request->WaitDone(FileHelper::WEB_READ_BLOCK);
        while (!request->isDone()) co_yield nullptr;
        if (!request->HasError()) {
            *text = request->text();
            detail::StripBom(*text);
            *ok = true;
            co_return;
        }
        *error = WebError(request->errorKind(), request->error());
    }
}

fs::file_type LinkStatus(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type();
}

// The part of the cache text that binds it to its file: "|size|mtime".
std::optional<std::string> FileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The file clock's epoch is up to the standard library, so the time is moved to the system
    // clock's 1970 before it is written out.
    const auto since1970 = std::chrono::file_clock::to_sys(time).time_since_epoch();
    // A file of 5 bytes last written one second after 1970 began gives "|5|1000000000".
    return "|" + std::to_string(size) + "|" +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count());
}

// The MD5 in a cache text when the text's size and time still match the file.
std::optional<std::string> CachedMd5(const std::string& path, const std::string& cached) {
    const std::size_t bar = cached.find('|');
    // Without a bar, or with nothing before it, the text is not a digest with a stamp.
    // "AB|5|1000000000" has its bar at 2, so the stamp is compared from there and "AB" is
    // returned.
    if (bar == std::string::npos || bar == 0) return std::nullopt;
    auto stamp = FileStamp(path);
    if (!stamp || std::string_view(cached).substr(bar) != *stamp) return std::nullopt;
    return cached.substr(0, bar);
}

bool ReadWeb(const std::string& path, std::string& text, std::string& error, bool tryBackups) {
    if (GetText(path, text, error)) return true;
    if (!tryBackups) return false;
    int backupIdx = 0;
    // Nothing here moves backupIdx on; the loop relies on GetRemoteBackupUrl for that and ends
    // when it returns an empty address. error then tells of the last address tried.
    for (;;) {
        // Every backup is derived from the first address, never from an earlier backup.
        std::string url = FileSystem::GetRemoteBackupUrl(path, backupIdx);
        if (url.empty()) return false;
        if (GetText(url, text, error)) return true;
    }
}

// Any path kind except the line splitting of local files.
bool ReadText(const std::string& path, std::string& text, std::string& error, bool tryBackups) {
    if (FileHelper::NeedWebRequest(path)) return ReadWeb(path, text, error, tryBackups);
    if (FileHelper::IsResourceRequest(path))
        return PackagedTexts::Read(std::string_view(path).substr(FileHelper::RESOURCE_PREFIX.size()), text,
                                   error);
    return detail::ReadWholeFile(path, text, error);
}

}  // namespace

std::string FileHelper::CacheMd5Ext() {
    std::lock_guard lock(g_extMutex);
    return g_cacheMd5Ext;
}

// Caches written under the earlier extension are no longer found or deleted after this, so set it
// before any digest is cached.
void FileHelper::SetCacheMd5Ext(std::string ext) {
    std::lock_guard lock(g_extMutex);
    g_cacheMd5Ext = std::move(ext);
}

bool FileHelper::IsBundleFile(std::string_view extension) {
    return extension.empty() || extension == FileSystem::BUNDLE_EXTENSION;
}

bool FileHelper::NeedWebRequest(std::string_view path) {
    return IsRemoteRequest(path) || StartsWith(path, "file:///") || StartsWith(path, "jar:");
}

bool FileHelper::IsResourceRequest(std::string_view path) {
    return StartsWith(path, RESOURCE_PREFIX);
}

bool FileHelper::IsRemoteRequest(std::string_view path) {
    return StartsWith(path, "http://") || StartsWith(path, "https://") || StartsWith(path, "ftp://");
}

std::string FileHelper::EscapeUrlPath(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // A char may be signed; without the cast, a byte above 127 would index kHex with a
        // negative number. A space (0x20) becomes "%20", and a slash stays, so folders survive.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~' || b == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string FileHelper::JoinRootAndName(std::string_view root, std::string_view name) {
    std::string out(root);
    // Just the name is escaped: the root is taken as already written for a URL. A local name must
    // stay as it is, or a file called "a b" would be looked for as "a%20b".
    if (NeedWebRequest(root))
        out += EscapeUrlPath(name);
    else
        out += name;
    return out;
}

bool FileHelper::CreateDirectoriesByPath(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories returns false for folders that already exist, so success is read from ec.
    return !ec;
}

// An empty text and a failure both return "", so callers have to look at error to tell them apart.
std::string FileHelper::ReadAllText(const std::string& path, std::string& error, bool tryBackups) {
    std::string text;
    error.clear();
    if (ReadText(path, text, error, tryBackups)) {
        error.clear();
        return text;
    }
    return {};
}

std::optional<std::vector<std::string>> FileHelper::ReadAllLines(const std::string& path, std::string& error,
                                                                 bool tryBackups) {
    error.clear();
    if (!NeedWebRequest(path) && !IsResourceRequest(path)) {
        std::vector<std::string> lines;
        if (!detail::ReadFileLines(path, lines, error)) return std::nullopt;
        return lines;
    }
    std::string text;
    if (!ReadText(path, text, error, tryBackups)) return std::nullopt;
    error.clear();
    return detail::SplitAtNewline(text);
}

void FileHelper::Copy(const std::string& srcPath, const std::string& dstPath, std::string& error,
                      bool tryBackups) {
    error.clear();
    if (NeedWebRequest(dstPath)) {
        error = "FileHelper->Copy dstPath is url : " + dstPath;
        return;
    }
    CreateDirectoriesByPath(dstPath);
    // The destination's bytes change either way, so its cached MD5 goes first.
    RawDeleteFileMd5Cache(dstPath);
    // Sources that are not plain files are read whole into memory first; a failed read leaves the
    // old destination in place, though its cached digest is gone.
    if (NeedWebRequest(srcPath) || IsResourceRequest(srcPath)) {
        std::string text = ReadAllText(srcPath, error, tryBackups);
        if (!error.empty()) return;
        detail::WriteWholeFile(dstPath, text, error);
        return;
    }
    std::error_code ec;
    fs::copy_file(srcPath, dstPath, fs::copy_options::overwrite_existing, ec);
    if (ec) error = "Can't copy " + srcPath + " to " + dstPath + ": " + ec.message();
}

// True with an empty md5 means there is no regular file at path; false is kept for a file that
// could not be hashed. A matching cache answers without hashing the file; forceFlushCache deletes
// it and has a new one written, and does nothing without usecache.
bool FileHelper::TryCalcFileMd5(const std::string& path, bool usecache, bool forceFlushCache,
                                std::string& md5, std::string& error) {
    md5.clear();
    error.clear();
    const std::string cache = usecache ? CachePath(path) : std::string();
    if (!IsFile(path)) {
        if (usecache) RawDeleteFileMd5Cache(path);
        return true;
    }
    // A cache reached through a link is never read; it is replaced below.
    if (usecache && LinkStatus(cache) == fs::file_type::regular) {
        if (forceFlushCache) {
            RawDeleteFileMd5Cache(path);
        } else {
            std::string cached, ignored;
            // An unreadable or outdated cache is no error: the digest is computed below and the
            // cache rewritten.
            if (detail::ReadWholeFile(cache, cached, ignored))
                if (auto hit = CachedMd5(path, cached)) {
                    md5 = std::move(*hit);
                    return true;
                }
        }
    }
    auto digest = Orvane::Platform::Md5::OfFile(path, &error);
    if (!digest) return false;
    md5 = Orvane::Platform::Md5::ToHex(*digest, true);
    if (usecache) RawWriteFileMd5Cache(path, md5);
    return true;
}

std::string FileHelper::CalcFileMd5(const std::string& path, bool usecache, bool forceFlushCache) {
    std::string md5, error;
    if (!TryCalcFileMd5(path, usecache, forceFlushCache, md5, error)) throw std::runtime_error(error);
    return md5;
}

void FileHelper::RawDeleteFileMd5Cache(const std::string& path) {
    std::error_code ec;
    fs::remove(CachePath(path), ec);
}

void FileHelper::RawWriteFileMd5Cache(const std::string& path, std::string_view md5) {
    // A cache that cannot be written only costs a recomputation later. Removing it first
    // keeps the write from following a link planted in its place.
    RawDeleteFileMd5Cache(path);
    auto stamp = FileStamp(path);
    if (!stamp) return;
    std::string ignored;
    detail::WriteWholeFile(CachePath(path), std::string(md5) + *stamp, ignored);
}

OrlaxEngine::Routine FileHelper::ReadAllTextRoutine(std::string path, bool tryBackups, std::string* text,
                                                    std::string* error) {
    text->clear();
    error->clear();
    // Local and packaged paths are read at once, without yielding. text and error must outlive the
    // routine.
    if (!NeedWebRequest(path)) {
        *text = ReadAllText(path, *error, tryBackups);
        co_return;
    }
    bool ok = false;
    co_await GetTextRoutine(path, text, error, &ok);
    // ok is set by GetTextRoutine, so the loop is skipped when the first address answers and stops
    // at the first backup that does.
    for (int backupIdx = 0; !ok && tryBackups;) {
        // Every backup is derived from the first address, never from an earlier backup.
        std::string url = FileSystem::GetRemoteBackupUrl(path, backupIdx);
        if (url.empty()) break;
        co_await GetTextRoutine(std::move(url), text, error, &ok);
    }
    if (ok)
        error->clear();
    else
        text->clear();
}

// For "a/b.txt" this looks at root and root/a before stepping on, then asks for a regular file at
// root/a/b.txt. root itself may be a link; a link at any later step, the last included, gives
// false.
bool FileHelper::IsPlainFileInside(const std::string& root, std::string_view name) {
    fs::path at(root);
    for (const fs::path& part : fs::path(name)) {
        if (LinkStatus(at) == fs::file_type::symlink && at != fs::path(root)) return false;
        at /= part;
    }
    return LinkStatus(at) == fs::file_type::regular;
}

namespace {

// Removes what stands at path unless it has the wanted type; a folder is emptied first. *kept
// (optional) tells whether the wanted type was there.
bool ClearUnless(const fs::path& path, fs::file_type wanted, std::string& error, bool* kept = nullptr) {
    const fs::file_type type = LinkStatus(path);
    if (kept) *kept = type == wanted;
    if (type == wanted || type == fs::file_type::not_found) return true;
    std::error_code ec;
    // remove_all never follows links: a link goes, not what it points to.
    if (type == fs::file_type::directory)
        fs::remove_all(path, ec);
    else
        fs::remove(path, ec);
    if (ec) error = "Can't remove " + path.string() + ": " + ec.message();
    return !ec;
}

// Drops a folder and everything under it from the known ones.
void Forget(FileHelper::PreparedFolders& known, const std::string& folder) {
    if (known.erase(folder) == 0) return;  // the folders under one are known only with it
    // The slash spares siblings: forgetting "r/a" drops "r/a/b" but not "r/ab".
    const std::string below = folder + "/";
    std::erase_if(known, [&](const std::string& k) { return k.compare(0, below.size(), below) == 0; });
}

// Walks name from root downwards and makes each step a real folder, then leaves the last one free
// for a file or makes it a folder too. For "a/b/c.bin" as a file, a and b are made if missing, and
// c.bin is kept only if it is a regular file. Whatever else stands in the way is deleted, folders
// with their contents. An empty name does nothing and succeeds.
bool PrepareInside(const std::string& root, std::string_view name, bool folder, std::string& error,
                   FileHelper::PreparedFolders* known) {
    error.clear();
    std::vector<fs::path> parts;
    // A trailing slash yields an empty last part, which would otherwise pass for the last name.
    for (const fs::path& part : fs::path(name))
        if (!part.empty()) parts.push_back(part);
    fs::path at(root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        at /= parts[i];
        const bool last = i + 1 == parts.size();
        if (last && !folder) {
            // A file is about to take this name, so a folder known under it, and those below, can
            // no longer be relied on.
            if (known) Forget(*known, at.string());
            return ClearUnless(at, fs::file_type::regular, error);
        }
        std::string key;
        if (known) {
            key = at.string();
            // A known folder skips the disk checks, so the caller must not keep using known after
            // deleting folders by other means.
            if (known->count(key) != 0) continue;
        }
        bool present = false;
        if (!ClearUnless(at, fs::file_type::directory, error, &present)) return false;
        if (!present) {
            std::error_code ec;
            fs::create_directory(at, ec);
            if (ec) {
                error = "Can't create the folder " + at.string() + ": " + ec.message();
                return false;
            }
        }
        if (known) known->insert(std::move(key));
    }
    return true;
}

}  // namespace

bool FileHelper::PrepareFileInside(const std::string& root, std::string_view name, std::string& error,
                                   PreparedFolders* known) {
    return PrepareInside(root, name, false, error, known);
}

bool FileHelper::PrepareFolderInside(const std::string& root, std::string_view name, std::string& error) {
    return PrepareInside(root, name, true, error, nullptr);
}

std::string FileHelper::GenerateRandomURLParam(int count) {
    std::random_device seed;
    std::mt19937 rng(seed());
    std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
    std::string out = "?";
    for (int i = 0; i < count; ++i) {
        int n = draw(rng);
        // An odd 27 gives 'A' + 1, which is B; an even 14 gives '0' + 4, which is 4. draw never
        // goes below 0, so the results stay within A to Z and 0 to 9.
        out += (n % 2 == 1) ? static_cast<char>('A' + n % 26) : static_cast<char>('0' + n % 10);
    }
    return out;
}

}  // namespace Framework::FileSys
