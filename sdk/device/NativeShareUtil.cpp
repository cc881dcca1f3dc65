/*
 * Turns file, picture and text shares into a ShareRequest and passes it to the installed share
 * service. A picture is first written to disk as PNG and then follows the path of a file share.
 * All of them go through Open, which fills in the default callback when the caller gave none. The
 * recording service keeps every request but just the latest callback, both under its mutex.
 */
#include "sdk/device/NativeShareUtil.h"

#include <filesystem>
#include <fstream>

#include "core/events/GameEventManager.h"
#include "engine/rendering/Texture.h"
#include "sdk/device/ServiceSlot.h"

namespace ThirdSDK {
namespace {

ServiceSlot<IShareService, RecordingShareService> g_service;

void Open(ShareRequest request, ShareResultCallback callback) {
    // With the default filled in here, a service receives a callable done and need not handle an
    // empty one.
    ShareService()->Share(
        request, callback ? std::move(callback) : ShareResultCallback(NativeShareUtil::DefaultCallback));
}

}  // namespace

void RecordingShareService::Share(const ShareRequest& request, ShareResultCallback done) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    // A second share before Close replaces the waiting callback, which then never runs; its
    // request stays listed.
    m_pending = std::move(done);
}

std::vector<ShareRequest> RecordingShareService::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void RecordingShareService::Close(ShareResult result, const std::string& target) {
    ShareResultCallback done;
    {
        std::lock_guard lock(m_mutex);
        // Emptying the slot makes a second Close do nothing. The callback runs after the lock is
        // released, so it may call Share again without deadlocking.
        done = std::exchange(m_pending, nullptr);
    }
    if (done) done(result, target);
}

std::shared_ptr<IShareService> ShareService() {
    return g_service.Get();
}
void InstallShareService(std::shared_ptr<IShareService> service) {
    g_service.Install(std::move(service));
}

void NativeShareUtil::ShareImage(const std::string& imageFilePath, const std::string& Subject,
                                 const std::string& Title, const std::string& Text,
                                 ShareResultCallback callback) {
    // ShareRequest lists title before subject, the reverse of the parameters here.
    Open({imageFilePath, Title, Subject, Text}, std::move(callback));
}

void NativeShareUtil::ShareTexture(const OrlaxEngine::Texture2D& tex2d, const std::string& imageFilePath,
                                   const std::string& Subject, const std::string& Title,
                                   const std::string& Text, ShareResultCallback callback) {
    std::error_code ec;
    std::filesystem::remove(imageFilePath, ec);
    const auto png = tex2d.EncodeToPNG();
    // The temporary stream closes at the end of this statement, before ShareImage passes the path
    // on.
    std::ofstream(imageFilePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ShareImage(imageFilePath, Subject, Title, Text, std::move(callback));
}

void NativeShareUtil::ShareText(const std::string& Subject, const std::string& Title, const std::string& Text,
                                ShareResultCallback callback) {
    Open({std::nullopt, Title, Subject, Text}, std::move(callback));
}

void NativeShareUtil::DefaultCallback(ShareResult result, const std::string& shareTarget) {
    GameEventManager::Instance().SendEvent("NATIVESHARE_RESULT",
                                           {result == ShareResult::Shared, shareTarget});
}

}  // namespace ThirdSDK
