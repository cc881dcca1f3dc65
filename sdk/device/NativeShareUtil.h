#pragma once
// Sharing a file, a picture or a text through the device's share sheet. The share package is
// reached through IShareService; the default is a recording stand-in that tests answer from
// any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace OrlaxEngine {
class Texture2D;
}

namespace ThirdSDK {

enum class ShareResult { Unknown, Shared, NotShared };
using ShareResultCallback = std::function<void(ShareResult result, const std::string& shareTarget)>;

struct ShareRequest {
    std::optional<std::string> file;  // no MIME type is given
    std::string title, subject, text;
};

class IShareService {
public:
    virtual ~IShareService() = default;
    // Opens the share sheet; done runs, on any thread, when the sheet closes.
    virtual void Share(const ShareRequest& request, ShareResultCallback done) = 0;
};

class RecordingShareService : public IShareService {
public:
    void Share(const ShareRequest& request, ShareResultCallback done) override;
    std::vector<ShareRequest> Requests() const;
    // Closes the sheet of the latest share.
    void Close(ShareResult result, const std::string& target);

private:
    mutable std::mutex m_mutex;
    std::vector<ShareRequest> m_requests;
    ShareResultCallback m_pending;
};

std::shared_ptr<IShareService> ShareService();
void InstallShareService(std::shared_ptr<IShareService> service);  // none: a fresh stand-in

class NativeShareUtil {
public:
    static void ShareImage(const std::string& imageFilePath, const std::string& Subject,
                           const std::string& Title, const std::string& Text,
                           ShareResultCallback callback = nullptr);
    // Writes the texture as PNG over whatever is at the path, then shares that file.
    static void ShareTexture(const OrlaxEngine::Texture2D& tex2d, const std::string& imageFilePath,
                             const std::string& Subject, const std::string& Title, const std::string& Text,
                             ShareResultCallback callback = nullptr);
    static void ShareText(const std::string& Subject, const std::string& Title, const std::string& Text,
                          ShareResultCallback callback = nullptr);
    // Posts "NATIVESHARE_RESULT" (shared, target).
    static void DefaultCallback(ShareResult result, const std::string& shareTarget);
};

}  // namespace ThirdSDK
