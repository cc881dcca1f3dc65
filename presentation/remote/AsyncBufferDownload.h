#pragma once
// Fetches a text body for the scripts: the callback gets (result code, text; empty on failure).
#include <functional>
#include <string>

#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"

namespace UI {

class AsyncBufferDownload : public OrlaxEngine::Component {
public:
    using Callback = std::function<void(int result, const std::string& text)>;
    void DownLoadBuffer(const std::string& url, Callback callback);

private:
    OrlaxEngine::Routine Fetch(std::string url, Callback callback);
};

}  // namespace UI
