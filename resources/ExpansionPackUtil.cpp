/*
 * Keeps one ExpansionPackSystem for the process and puts static calls in front of it. Init makes
 * it and hooks OnDownloadedCallback to its end event; SetPackInfo then loads the list and makes
 * the tasks that the download calls work on. Those calls go through Checked, which throws while
 * there is no system.
 */
#include "resources/ExpansionPackUtil.h"

#include <algorithm>
#include <stdexcept>

#include "core/events/GameEventManager.h"
#include "resources/detail/TextFile.h"

using Orvane::NetworkDownloader::DownloadTaskInfo;
using Orvane::NetworkDownloader::DownloadTaskStatus;

namespace Framework::FileSys {

ExpansionPackSystem& ExpansionPackUtil::Checked() {
    if (!m_system) throw std::logic_error("ExpansionPackUtil.Init has not run");
    return *m_system;
}

void ExpansionPackUtil::Init() {
    Init({});
}

void ExpansionPackUtil::Init(ExpansionPackSystem::DownloadManager::Options options) {
    if (m_system) return;
    m_system = std::make_unique<ExpansionPackSystem>();
    m_system->Init(std::move(options));
    m_system->DownloadEndEvent.Add(&ExpansionPackUtil::OnDownloadedCallback);
}

bool ExpansionPackUtil::SetPackInfo() {
    ExpansionPackSystem& system = Checked();
    std::string error;
    auto lines = system.GetPackInfoRemoteMd5(error);
    // An empty answer splits into one blank line: no list either, so the old one stays.
    if (!lines || !error.empty() || std::all_of(lines->begin(), lines->end(), [](const std::string& l) {
            return detail::Trim(l).empty();
        }))
        return false;
    system.LoadPackInfoList(*lines);
    // Tasks are made from the packs just loaded, so this has to come second; a repeated name
    // throws above and skips it.
    system.AddAllTaskToDownloadManager();
    return true;
}

void ExpansionPackUtil::StartDownload(const std::string& packName, bool quiet, bool retry,
                                      bool auto_speedlimit) {
    // Whether the start was accepted is dropped here; GetDownloadingInfo tells the state
    // afterwards.
    Checked().StartDownload(packName, quiet, retry, auto_speedlimit);
}

void ExpansionPackUtil::PauseAllTask() {
    Checked().PauseAllTask();
}

bool ExpansionPackUtil::IsPackInstalled(const std::string& packName, bool deleteIfMD5Error) {
    return Checked().IsPackInstalled(packName, deleteIfMD5Error);
}

DownloadTaskStatus ExpansionPackUtil::GetDownloadingInfo(const std::string& packName) {
    DownloadTaskInfo info;
    return Checked().GetDownloadingInfo(packName, info) ? info.status : DownloadTaskStatus::Failed;
}

double ExpansionPackUtil::GetDownloadingProgress(const std::string& packName) {
    DownloadTaskInfo info;
    if (!Checked().GetDownloadingInfo(packName, info)) return 0.0;
    // Converted before dividing: 256 of 1024 bytes gives 0.25, where integers would give 0.
    return static_cast<double>(info.finishedSize) / static_cast<double>(info.totalSize);
}

void ExpansionPackUtil::OnDownloadedCallback(ExpansionPackSystem&,
                                             const ExpansionPackSystem::DownloadEndEventArgs& e) {
    GameEventManager::Instance().SendEvent(C_EXPANSION_PACK_DOWNLOADED_CALLBACK,
                                           {Framework::Value(e.id), Framework::Value(e.bSucceeded),
                                            Framework::Value(static_cast<int>(e.errorCode))});
}

}  // namespace Framework::FileSys
