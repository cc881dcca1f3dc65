#include "resources/detail/FileTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/HttpFetcher.h"
#include "platform/Md5.h"
#include "resources/FileHelper.h"

namespace fs = std::filesystem;
using Orvane::Platform::HttpError;
using Orvane::Platform::HttpException;
using Orvane::Platform::HttpFetcher;
using Orvane::Platform::HttpOptions;

namespace Framework::FileSys::detail {
namespace {

constexpr std::int64_t kBlockBytes = std::int64_t{512} << 10;

// The first byte of a "Content-Range: bytes a-b/c" answer; -1 when it cannot be read.
std::int64_t RangeStart(const std::string& header) {
    const std::string prefix = "bytes ";
    if (header.compare(0, prefix.size(), prefix) != 0) return -1;
    std::int64_t value = 0;
    std::size_t i = prefix.size();
    if (i >= header.size() || header[i] < '0' || header[i] > '9') return -1;
    for (; i < header.size() && header[i] >= '0' && header[i] <= '9'; ++i) {
        if (value > (INT64_MAX - 9) / 10) return -1;
        value = value * 10 + (header[i] - '0');
    }
    return value;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A thread of its own for work the transfer worker hands off so it can go on receiving. Each
// lives until the process ends (its work keeps what it needs alive), so no transfer outlives it.
class WorkThread {
public:
    // Where large bodies are hashed.
    static WorkThread& Digest() {
        static WorkThread* const thread = new WorkThread;
        return *thread;
    }
    // Where the MD5 caches of whole files are written.
    static WorkThread& Cache() {
        static WorkThread* const thread = new WorkThread;
        return *thread;
    }
    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(work));
        }
        m_wake.notify_one();
    }

private:
    WorkThread() {
        std::thread([this] {
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                std::function<void()> work = std::move(m_queue.front());
                m_queue.pop_front();
                lock.unlock();
                work();
                lock.lock();
            }
        }).detach();
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
};

// The MD5 of one body in arrival order; a large one is hashed on the digest thread.
class StreamDigest {
public:
    static constexpr std::int64_t kPipedFrom = std::int64_t{4} << 20;
    static constexpr std::size_t kMaxPending = std::size_t{16} << 20;

    void Pipe() { m_pipe = std::make_shared<Piped>(); }

    void Add(const char* data, std::size_t size) {
        if (!m_pipe) {
            m_hasher.Update(data, size);
            return;
        }
        // Gathered into large blocks: one hand-over per megabyte, not per receive.
        if (!m_block) {
            m_block = std::make_shared<std::string>();
            m_block->reserve(kBlockBytes);
        }
        m_block->append(data, size);
        if (m_block->size() >= kBlockBytes) Post();
    }

    std::string Finish() {
        if (!m_pipe) return Orvane::Platform::Md5::ToHex(m_hasher.Final(), true);
        if (m_block) Post();
        std::unique_lock lock(m_pipe->mutex);
        m_pipe->drained.wait(lock, [&] { return m_pipe->pending == 0; });
        return Orvane::Platform::Md5::ToHex(m_pipe->hasher.Final(), true);
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    struct Piped {
        std::mutex mutex;
        std::condition_variable drained;
        std::size_t pending = 0;  // bytes posted, not yet hashed
        Orvane::Platform::Md5 hasher;
    };

    void Post() {
        std::shared_ptr<std::string> block = std::move(m_block);
        {
            std::unique_lock lock(m_pipe->mutex);
            m_pipe->drained.wait(lock, [&] { return m_pipe->pending < kMaxPending; });
            m_pipe->pending += block->size();
        }
        WorkThread::Digest().Post([pipe = m_pipe, block] {
            pipe->hasher.Update(block->data(), block->size());
            {
                std::lock_guard lock(pipe->mutex);
                pipe->pending -= block->size();
            }
            pipe->drained.notify_all();
        });
    }

    Orvane::Platform::Md5 m_hasher;
    std::shared_ptr<Piped> m_pipe;
    std::shared_ptr<std::string> m_block;  // gathered, not yet posted
};

}  // namespace

struct FileTransfer::State : std::enable_shared_from_this<FileTransfer::State> {
    std::string url;
    std::string file;
    std::int64_t offset = 0;
    std::int64_t limit = 0;
    std::shared_ptr<HttpFetcher::Ticket> ticket;

    std::atomic<std::int64_t> length{0};
    std::atomic<Outcome> outcome{Outcome::Running};

    mutable std::mutex mutex;
    std::condition_variable ended;
    std::string error;
    std::string md5;

    // Worker only, until the outcome shows.
    int fd = -1;
    bool prepared = false;
    std::int64_t held = 0;
    std::optional<std::string> fileFailure;
    StreamDigest hasher;

    std::optional<HttpException> OnHead(const Orvane::Platform::HttpResponseHead& head);
    std::optional<HttpException> OnBody(const char* data, std::size_t size);
    void OnEnd(std::optional<HttpException> failure);
    // Keeps the first `keep` bytes of the file (hashing them) and opens it for the rest.
    bool Prepare(std::int64_t keep);
    std::optional<HttpException> FailFile(std::string message) {
        fileFailure = std::move(message);
        return HttpException(HttpError::FileError, *fileFailure);
    }
    void End(Outcome kind, std::string message, std::string digest = {}) {
        {
            std::lock_guard lock(mutex);
            error = std::move(message);
            md5 = std::move(digest);
            outcome.store(kind, std::memory_order_release);
        }
        ended.notify_all();
    }
};

bool FileTransfer::State::Prepare(std::int64_t keep) {
    prepared = true;
    std::error_code ec;
    if (keep > 0) {
        fs::resize_file(file, static_cast<std::uintmax_t>(keep), ec);
        if (ec) {
            fileFailure = "Cannot keep the received bytes of " + file + ": " + ec.message();
            return false;
        }
        fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            fileFailure = "Cannot open " + file + ": " + ErrnoText();
            return false;
        }
        char block[16384];
        for (std::int64_t left = keep; left > 0;) {
            const ssize_t n =
                ::read(fd, block, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof block)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fileFailure =
                    "Cannot read " + file + ": " + (n < 0 ? ErrnoText() : "it is shorter than expected");
                return false;
            }
            hasher.Add(block, static_cast<std::size_t>(n));
            left -= n;
        }
    } else {
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            fileFailure = "Cannot open " + file + ": " + ErrnoText();
            return false;
        }
    }
    held = keep;
    length.store(keep, std::memory_order_release);
    return true;
}

std::optional<HttpException> FileTransfer::State::OnHead(const Orvane::Platform::HttpResponseHead& head) {
    std::int64_t keep = offset;
    if (head.isHttp && offset > 0) {
        if (head.status == 206) {
            auto range = head.Header("Content-Range");
            if (range && RangeStart(*range) != offset)
                return HttpException(HttpError::ServerProtocolViolation,
                                     "Unexpected Content-Range: " + *range);
        } else {
            // The whole body despite the range: start the file over rather than append it.
            keep = 0;
        }
    }
    if (!Prepare(keep)) return HttpException(HttpError::FileError, *fileFailure);
    return std::nullopt;
}

std::optional<HttpException> FileTransfer::State::OnBody(const char* data, std::size_t size) {
    if (static_cast<std::int64_t>(size) > limit - held)
        return FailFile("More bytes than the listed size " + std::to_string(limit));
    if (!WriteAll(fd, data, size)) return FailFile("Cannot write " + file + ": " + ErrnoText());
    hasher.Add(data, size);
    held += static_cast<std::int64_t>(size);
    length.store(held, std::memory_order_release);
    return std::nullopt;
}

void FileTransfer::State::OnEnd(std::optional<HttpException> failure) {
    // The owner may touch the file as soon as the outcome shows.
    if (fd >= 0 && ::close(fd) != 0 && !fileFailure && !failure)
        fileFailure = "Cannot write " + file + ": " + ErrnoText();
    fd = -1;
    if (fileFailure) {
        End(Outcome::FileError, *fileFailure);
    } else if (failure && !(prepared && held == limit && failure->Error() == HttpError::RequestCanceled)) {
        End(Outcome::NetworkError, failure->what());
    } else if (!prepared) {
        End(Outcome::NetworkError, "The request ended without a response: " + url);
    } else if (held == limit) {
        // Creating the cache file costs about as much as the body's own: it is done beside this
        // worker, which goes on with the next bodies, and the outcome shows once it is there.
        WorkThread::Cache().Post([self = shared_from_this(), digest = hasher.Finish()]() mutable {
            FileHelper::RawWriteFileMd5Cache(self->file, digest);
            self->End(Outcome::Complete, {}, std::move(digest));
        });
    } else {
        End(Outcome::Complete, {}, hasher.Finish());
    }
}

FileTransfer::FileTransfer(std::string url, std::string file, std::int64_t offset, std::int64_t limit)
    : m_state(std::make_shared<State>()) {
    State& s = *m_state;
    s.url = std::move(url);
    s.file = std::move(file);
    s.offset = offset;
    s.limit = limit;
    s.length = offset;
    if (limit - offset >= StreamDigest::kPipedFrom) s.hasher.Pipe();
    HttpOptions options = HttpOptions::Get(s.url);
    // An empty file has no byte 0 to ask for; a server answers "bytes=0-" of it with 416.
    if (limit > 0) options.rangeFrom = offset;
    // Large files in few writes; a small one asks for no more than it needs.
    options.receiveBufferBytes =
        static_cast<std::size_t>(std::clamp<std::int64_t>(limit - offset, 16384, kBlockBytes));
    HttpFetcher::Callbacks callbacks;
    // The callbacks keep the state alive until the worker is done with it.
    callbacks.onHead = [state = m_state](const auto& head) { return state->OnHead(head); };
    callbacks.onBody = [state = m_state](const char* data, std::size_t size) {
        return state->OnBody(data, size);
    };
    callbacks.onEnd = [state = m_state](std::optional<HttpException> failure) {
        state->OnEnd(std::move(failure));
    };
    s.ticket = HttpFetcher::Shared().Fetch(std::move(options), std::move(callbacks));
}

FileTransfer::~FileTransfer() {
    Stop();
}

void FileTransfer::Stop() {
    Abort();
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(
        lock, [this] { return m_state->outcome.load(std::memory_order_acquire) != Outcome::Running; });
}

std::int64_t FileTransfer::Length() const {
    return m_state->length.load(std::memory_order_acquire);
}

FileTransfer::Outcome FileTransfer::outcome() const {
    return m_state->outcome.load(std::memory_order_acquire);
}

std::string FileTransfer::Error() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

std::string FileTransfer::Md5() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->md5;
}

void FileTransfer::Abort() {
    if (outcome() == Outcome::Running) m_state->ticket->Abort();
}

}  // namespace Framework::FileSys::detail
