/*
 * Hands out the ad and attribution services and runs delayed retries through a replaceable
 * scheduler. Both services sit in their own slot, which the getters read and the install functions
 * fill. The scheduler is guarded by g_mutex, and an empty one means the main-thread default, which
 * re-posts a task until its deadline. AmountText stands apart and touches no shared state.
 */
#include "sdk/ads/MobileAds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/jobs/MainThreadQueue.h"
#include "engine/runtime/Time.h"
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
    OrlaxEngine::MainThreadQueue::Post(
        [deadline, task = std::move(task)]() mutable { RunAt(deadline, std::move(task)); });
}

// The deadline is computed inside the posted task, so the clock is read on the main thread even
// when the caller is on another. The delay therefore counts from the first run of the queue: 1500
// ms adds 1.5 to the clock's seconds.
void DefaultSchedule(std::chrono::milliseconds delay, std::function<void()> task) {
    OrlaxEngine::MainThreadQueue::Post([delay, task = std::move(task)]() mutable {
        RunAt(
            OrlaxEngine::Time::realtimeSinceStartupAsDouble() + std::chrono::duration<double>(delay).count(),
            std::move(task));
    });
}

}  // namespace

std::string AmountText(double amount) {
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount < 0 ? "-Infinity" : "Infinity";
    char text[64];
    // The scientific form comes first because it yields the decimal exponent directly.
    char* end = std::to_chars(text, text + sizeof text, amount, std::chars_format::scientific).ptr;
    const char* e = std::find(text, end, 'e');
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so the plus is stepped over: "1e+15" is read
    // from "15", "2.5e-07" from "-07".
    if (e != end) std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    // 0.0001 has exponent -4 and prints plain; 1e15 has exponent 15 and keeps the exponent form.
    if (amount == 0 || (exponent > -5 && exponent < 15)) {
        end = std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed).ptr;
        return std::string(text, end);
    }
    std::string out(text, end);
    out[static_cast<std::size_t>(e - text)] = 'E';
    return out;
}

std::shared_ptr<IMobileAds> MobileAds() {
    return g_ads.Get();
}
void InstallMobileAds(std::shared_ptr<IMobileAds> ads) {
    g_ads.Install(std::move(ads));
}
std::shared_ptr<IAttribution> Attribution() {
    return g_attribution.Get();
}
void InstallAttribution(std::shared_ptr<IAttribution> attribution) {
    g_attribution.Install(std::move(attribution));
}

void InstallRetryScheduler(RetryScheduler scheduler) {
    std::lock_guard lock(g_mutex);
    g_scheduler = std::move(scheduler);
}

void ScheduleRetry(std::chrono::milliseconds delay, std::function<void()> task) {
    RetryScheduler scheduler;
    {
        // Only the copy is made under the lock. The scheduler runs after it is released, so it may
        // install another scheduler or schedule again without deadlock.
        std::lock_guard lock(g_mutex);
        scheduler = g_scheduler;
    }
    if (scheduler) return scheduler(delay, std::move(task));
    DefaultSchedule(delay, std::move(task));
}

}  // namespace Admob
