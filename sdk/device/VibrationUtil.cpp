#include "sdk/device/VibrationUtil.h"

#include "sdk/device/ServiceSlot.h"

namespace ThirdSDK {
namespace {
ServiceSlot<IVibration, RecordingVibration> g_vibration;
}  // namespace

void RecordingVibration::VibrateAndroid(const std::vector<std::int64_t>& pattern, int repeat) {
    std::string text = "Pattern [";
    for (std::size_t i = 0; i < pattern.size(); ++i) text += (i ? "," : "") + std::to_string(pattern[i]);
    Add(text + "] " + std::to_string(repeat));
}

std::vector<std::string> RecordingVibration::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void RecordingVibration::Add(std::string call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

std::shared_ptr<IVibration> Vibration() {
    return g_vibration.Get();
}
void InstallVibration(std::shared_ptr<IVibration> vibration) {
    g_vibration.Install(std::move(vibration));
}

bool VibrationUtil::IsSupport() {
    return Vibration()->HasVibrator();
}
void VibrationUtil::Init() {
    Vibration()->Init();
    IsInit = true;
}
void VibrationUtil::TapPopVibrate() {
    Vibration()->VibratePop();
}
void VibrationUtil::TapPeekVibrate() {
    Vibration()->VibratePeek();
}
void VibrationUtil::TapNopeVibrate() {
    Vibration()->VibrateNope();
}
void VibrationUtil::TapVibrate() {
    Vibration()->Vibrate();
}
void VibrationUtil::TapAndroidVibrateCustom(int ms) {
    Vibration()->VibrateAndroid(std::int64_t{ms});
}
void VibrationUtil::TapAndroidPattern(const std::vector<int>& patterns, int Repeat) {
    Vibration()->VibrateAndroid(std::vector<std::int64_t>(patterns.begin(), patterns.end()), Repeat);
}
void VibrationUtil::TapAndroidCancelVibrate() {
    Vibration()->CancelAndroid();
}

}  // namespace ThirdSDK
