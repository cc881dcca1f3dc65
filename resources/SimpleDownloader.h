#pragma once
// Fetches one file straight to disk and checks its MD5; a resumable routine stepped once per
// frame on the main thread. Not used by the update flow.
#include <string>

#include "engine/runtime/Routine.h"

namespace Framework::FileSys {

enum class e_DownLoadErrorType { NONE = 0, NETWORK_ERROR = 1, MD5_ERROR = 2 };

class SimpleDownloader {
public:
    float downloadProgress = 0.0f;
    bool done = false;
    std::string error;
    e_DownLoadErrorType errorType = e_DownLoadErrorType::NONE;

    // Replaces filePath. A server's error answer is written too and fails the MD5 check; a
    // request that got no answer, or left no file, ends with NETWORK_ERROR. The downloader must
    // outlive the routine.
    OrlaxEngine::Routine Start(std::string url, std::string filePath, std::string targetMd5);
};

}  // namespace Framework::FileSys
