#pragma once
// One GET whose body the shared transfer worker appends to a file as it arrives, hashing it on
// the way, so a large download never sits in memory, the listed size is only an upper bound,
// never an allocation, and the file is never read again for its MD5. The owner polls it once
// per frame from its own thread.
#include <cstdint>
#include <memory>
#include <string>

namespace Framework::FileSys::detail {

class FileTransfer {
public:
    enum class Outcome {
        Running,
        Complete,      // the body ended without a failure, or stopped holding all `limit` bytes
        NetworkError,  // the request failed (also when aborted)
        FileError,     // the file could not be written, or more bytes came than allowed
    };

    // Keeps the first `offset` bytes of `file` and asks for the rest ("Range: bytes=offset-";
    // no Range header for an empty file). A server that answers a resumed range with the whole
    // body restarts the file from byte 0. The file never grows beyond `limit` bytes.
    FileTransfer(std::string url, std::string file, std::int64_t offset, std::int64_t limit);
    // Stops a transfer still running and waits for the worker, so the file is closed.
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // Bytes in the file now.
    std::int64_t Length() const;
    Outcome outcome() const;
    bool Finished() const { return outcome() != Outcome::Running; }
    // Why it ended with NetworkError or FileError.
    std::string Error() const;
    // The MD5 of the whole file (32 upper-case hex digits) once Complete; "" before. A file that
    // ends Complete holding all `limit` bytes has its MD5 cache written with it by then.
    std::string Md5() const;
    // Any thread; the worker ends soon with NetworkError.
    void Abort();
    // Owner's thread: aborts and waits for the worker, so the file is closed and Length final.
    // A transfer that already holds all `limit` bytes ends Complete: a server that keeps the
    // connection open after the body has nothing more to give.
    void Stop();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace Framework::FileSys::detail
