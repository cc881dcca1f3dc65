#pragma once
// Lets another thread cut short whichever request of a transfer is open at the moment. An abort
// that comes before a request is attached reaches it as soon as it is.
#include <mutex>

#include "platform/HttpStream.h"

namespace Framework::FileSys::detail {

class DownloadAbort {
public:
    void Attach(Orvane::Platform::HttpStream* stream) {
        std::lock_guard lock(m_mutex);
        m_stream = stream;
        if (m_aborted && m_stream) m_stream->Abort();
    }
    void Detach(Orvane::Platform::HttpStream* stream) {
        std::lock_guard lock(m_mutex);
        if (m_stream == stream) m_stream = nullptr;
    }
    void Abort() {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        if (m_stream) m_stream->Abort();
    }
    bool Aborted() const {
        std::lock_guard lock(m_mutex);
        return m_aborted;
    }
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_aborted = false;
    }

private:
    mutable std::mutex m_mutex;
    Orvane::Platform::HttpStream* m_stream = nullptr;
    bool m_aborted = false;
};

// Keeps a stream attached for as long as it is in use.
class AttachedStream {
public:
    AttachedStream(DownloadAbort* abort, Orvane::Platform::HttpStream* stream)
        : m_abort(abort), m_stream(stream) {
        if (m_abort) m_abort->Attach(m_stream);
    }
    ~AttachedStream() {
        if (m_abort) m_abort->Detach(m_stream);
    }
    AttachedStream(const AttachedStream&) = delete;
    AttachedStream& operator=(const AttachedStream&) = delete;

private:
    DownloadAbort* m_abort;
    Orvane::Platform::HttpStream* m_stream;
};

}  // namespace Framework::FileSys::detail
