#include "presentation/remote/AsyncBufferDownload.h"

#include "net/WebRequest.h"

namespace UI {

using Orvane::Network::WebRequest;

void AsyncBufferDownload::DownLoadBuffer(const std::string& url, Callback callback) {
    StartCoroutine(Fetch(url, std::move(callback)));
}

// The request is dropped (and a transfer in flight aborted) when the routine ends or is stopped.
OrlaxEngine::Routine AsyncBufferDownload::Fetch(std::string url, Callback callback) {
    auto request = WebRequest::Get(std::move(url));
    co_yield request->SendWebRequest();
    const bool ok = request->result() == WebRequest::Result::Success;
    if (callback) callback(static_cast<int>(request->result()), ok ? request->text() : std::string());
}

}  // namespace UI
