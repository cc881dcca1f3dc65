// The file system's DLC entry points: downloads through the DLC downloader, the carrier-data
// permission, and the script-facing DLC operations of FileHelper.
#include <stdexcept>

#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "core/logging/CLogger.h"
#include "engine/objects/Object.h"
#include "engine/objects/Zorvid.h"
#include "resources/CFileSystem.h"
#include "resources/DLCDownloaderManager.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"

using Framework::Log::CLogger;
using Framework::Noti::FrameworkNotis;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;

namespace Framework::FileSys {

// A live downloader is reused. When the reference no longer yields one, a new holder object is
// built, but the completion listener is not added again, because m_dlcCompleteListener belongs to
// this file system and outlasts any single downloader.
DLCDownloaderManager* FileSystem::PrepareDLCDownloaderManager() {
    if (DLCDownloaderManager* mgr = m_dlc_downloader_mgr.Get()) return mgr;
    OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create(std::string(DLCDownloaderManager::OBJECT_NAME));
    OrlaxEngine::Object::DontDestroyOnLoad(holder);
    DLCDownloaderManager* mgr = holder->AddComponent<DLCDownloaderManager>();
    // The downloader gets a callback instead of a number, so it sees values stored in
    // remoteBuildNo after this point. The callback captures this, which ties the downloader's use
    // of it to the lifetime of the file system.
    mgr->SetRemoteBuildNoSource([this] { return remoteBuildNo.load(); });
    m_dlc_downloader_mgr = mgr;
    if (!m_dlcCompleteListener) {
        NotiCenter::AddStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE,
                                      NotiListener::Bind<&FileSystem::OnDLCDownloadComplete>(this));
        m_dlcCompleteListener = true;
    }
    return mgr;
}

void FileSystem::ReleaseDLCDownloaderManager() {
    // The removal passes a listener bound to the same method and object as the one that was added.
    // The flag skips it when no downloader was ever prepared.
    if (m_dlcCompleteListener)
        NotiCenter::RemoveStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE,
                                         NotiListener::Bind<&FileSystem::OnDLCDownloadComplete>(this));
    m_dlcCompleteListener = false;
    // The downloader reads this file system's build number: it goes first.
    if (DLCDownloaderManager* mgr = m_dlc_downloader_mgr.Get())
        OrlaxEngine::Object::DestroyImmediate(mgr->zorvid());
    m_dlc_downloader_mgr.Reset();
}

// A notification whose payload is not a std::string fails the cast and is ignored.
void FileSystem::OnDLCDownloadComplete(Framework::Noti::INotification& noti) {
    if (auto* n = dynamic_cast<Framework::Noti::Notification<std::string>*>(&noti)) MarkDLC(n->data);
}

void FileSystem::DownloadDLC(std::string_view dlcName) {
    auto info = GetDLCInfo(dlcName);
    if (!info) {
        CLogger::LogError("DownloadDLC DLC Info Not Found: " + std::string(dlcName));
        return;
    }
    // With nothing left to fetch, the completion notification goes out at once, so listeners get
    // the same signal as after a real download and no downloader is created for it.
    if (info->allReady()) {
        NotiCenter::DispatchStatic<std::string>(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE,
                                                std::string(dlcName), true);
        return;
    }
    PrepareDLCDownloaderManager()->PushTask(std::move(info));
}

// The permission is stored in the downloader component, so both this setter and the getter below
// create the downloader if it does not exist yet.
void FileSystem::SetCarrierDataNetworkPremitted(bool permitted) {
    PrepareDLCDownloaderManager()->carrierDataNetworkPremitted = permitted;
}

bool FileSystem::GetCarrierDataNetworkPermitted() {
    return PrepareDLCDownloaderManager()->carrierDataNetworkPremitted;
}

// ---------------------------------------------------------------- script operations

namespace {
// Turns a null file system into a std::logic_error, so the script operations below can use the
// result without a check of their own.
FileSystem& Active() {
    FileSystem* fs = CFileSystem::GetFileSystem();
    if (!fs) throw std::logic_error("The DLC operations need the FileSystem file system");
    return *fs;
}
}  // namespace

bool FileHelper::DLC_IsDLCReady(std::string_view dlcName) {
    return Active().IsDLCReady(dlcName);
}

void FileHelper::DLC_DownloadDLC(std::string_view dlcName) {
    Active().DownloadDLC(dlcName);
}

std::shared_ptr<DLCFilesInfo> FileHelper::DLC_GetDLCInfo(std::string_view dlcName) {
    return Active().GetDLCInfo(dlcName);
}

// An unknown name throws std::out_of_range instead of returning 0, which keeps it distinct from a
// DLC that lists no files.
int FileHelper::DLC_GetDLCFileCount(std::string_view dlcName) {
    auto info = Active().GetDLCInfo(dlcName);
    if (!info) throw std::out_of_range("DLC Info Not Found: " + std::string(dlcName));
    return static_cast<int>(info->dlcFiles.size());
}

bool FileHelper::DLC_IsInProgress(std::string_view dlcName) {
    auto info = Active().GetDLCInfo(dlcName);
    // An unknown name counts as not in progress; the null test must come first.
    return info && info->IsInProgress();
}

bool FileHelper::DLC_MarkDLC(std::string_view dlcName) {
    return Active().MarkDLC(dlcName);
}

void FileHelper::DLC_SetCarrierDataNetworkPremitted(bool permitted) {
    Active().SetCarrierDataNetworkPremitted(permitted);
}

bool FileHelper::DLC_GetCarrierDataNetworkPermitted() {
    return Active().GetCarrierDataNetworkPermitted();
}

}  // namespace Framework::FileSys
