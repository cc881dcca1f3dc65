#pragma once
// The device helpers that have only fixed answers on this platform: the iOS-only operations and
// the signature digest, which the client never reads.
#include <string>

namespace ThirdSDK {

class NativeDevice {
public:
    static int GetAppTrackingAuthorizationStatus_IOS() { return -1; }
    static bool IsDarkMode() { return false; }
    static bool InAppReview_iOS() { return false; }
    static void SaveImageToPhotosAlbum_IOS(const std::string& /*FilePath*/) {}
    static void OpenAppStore(const std::string& /*appID*/) {}
    static void OpenFacebook() {}
    static std::string GetSignMd5() { return "UNKNOWN"; }
};

}  // namespace ThirdSDK
