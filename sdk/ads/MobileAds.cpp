#include "sdk/ads/MobileAds.h"

#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "sdk/ads/AdsStandIn.h"
#include "sdk/device/ServiceSlot.h"

namespace Admob {
namespace {

ThirdSDK::ServiceSlot<IMobileAds, RecordingMobileAds> g_ads;
ThirdSDK::ServiceSlot<IAttribution, RecordingAttribution> g_attribution;
std::mutex g_mutex;
RetryScheduler g_scheduler;

// Re-posts itself each frame until the deadline, taken on the main thread's clock, has passed.
void RunAt(double deadline, std::function<void()> task) {
    if (OrlaxEngine::Time::realtimeSinceStartupAsDouble() >= deadline) return task();
    OrlaxEngine::MainThreadQueue::Post([deadline, task = std::move(task)]() mutable { RunAt(deadline, std::move(task)); });
}

void DefaultSchedule(std::chrono::milliseconds delay, std::function<void()> task) {
    OrlaxEngine::MainThreadQueue::Post([delay, task = std::move(task)]() mutable {
        RunAt(OrlaxEngine::Time::realtimeSinceStartupAsDouble() + std::chrono::duration<double>(delay).count(),
              std::move(task));
    });
}

}  // namespace

std::shared_ptr<IMobileAds> MobileAds() { return g_ads.Get(); }
void InstallMobileAds(std::shared_ptr<IMobileAds> ads) { g_ads.Install(std::move(ads)); }
std::shared_ptr<IAttribution> Attribution() { return g_attribution.Get(); }
void InstallAttribution(std::shared_ptr<IAttribution> attribution) { g_attribution.Install(std::move(attribution)); }

void InstallRetryScheduler(RetryScheduler scheduler) {
    std::lock_guard lock(g_mutex);
    g_scheduler = std::move(scheduler);
}

void ScheduleRetry(std::chrono::milliseconds delay, std::function<void()> task) {
    RetryScheduler scheduler;
    {
        std::lock_guard lock(g_mutex);
        scheduler = g_scheduler;
    }
    if (scheduler) return scheduler(delay, std::move(task));
    DefaultSchedule(delay, std::move(task));
}

}  // namespace Admob
