#include "core/util/NativeUtil.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

void NativeUtil::RestartApp(int /*delay*/) {
    OrlaxEngine::Application::Quit();
}

NativeUtil::Device& NativeUtil::CurrentDevice() {
    static Device device;
    return device;
}

void NativeUtil::SetDevice(Device device) {
    CurrentDevice() = std::move(device);
}

int NativeUtil::CurrentThermalStatus() {
    const auto& status = CurrentDevice().CurrentThermalStatus;
    return status ? status() : -1;
}

void NativeUtil::openAPPMarket() {
    s_openAppMarket.fetch_add(1);
    if (const auto& open = CurrentDevice().OpenAppMarket) return open();
    OrlaxEngine::Debug::Log("NativeUtil.openAPPMarket");
}

bool NativeUtil::JudgeHaveApp(const std::string& pageName) {
    const auto& judge = CurrentDevice().JudgeHaveApp;
    return judge && judge(pageName);
}

void NativeUtil::RefreshPhotoAlbumPreview(const std::string& FilePath) {
    if (const auto& refresh = CurrentDevice().RefreshPhotoAlbumPreview) refresh(FilePath);
}
