#pragma once
// The in-app review prompt and its throttle: at most once a day of the year, three times a week
// bucket and five times a month bucket. Buckets count from the first day of the year. The day
// of the year and the preference store are injected; the defaults are the local date and the
// engine's per-user preferences. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ThirdSDK {

// Stored as compact JSON, members in this order.
struct ReviewData {
    int lastDay = -1;    // day of the year (1..366) of the last check
    int lastWeek = -1;   // day / 7
    int lastMonth = -1;  // min(day / 30, 12)
    int weekTime = 0;    // checks in the current week bucket after the first
    int monthTime = 0;   // checks in the current month bucket after the first

    std::string ToJson() const;
    // None for text that is not a record.
    static std::optional<ReviewData> FromJson(std::string_view text);
};

class ReviewThrottle {
public:
    static constexpr const char* PrefKey = "Review_data";

    struct Store {
        std::function<std::string(std::string_view key)> get;  // empty text when absent
        std::function<void(std::string_view key, std::string_view value)> set;
    };

    // True when a review prompt may be shown now. Every call moves the counters, refused or not.
    static bool isReviewCanShow();
    // Asks the activity for its review prompt ("InAppReview"); nothing without a device.
    static void OpenInAppReview();

    // None restores the default.
    static void SetDayOfYear(std::function<int()> dayOfYear);
    static void SetStore(std::optional<Store> store);
};

}  // namespace ThirdSDK
