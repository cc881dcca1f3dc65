#include "sdk/device/ReviewThrottle.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "sdk/bridge/JavaBridge.h"

namespace ThirdSDK {

using OrlaxEngine::Debug;

namespace {

int LocalDayOfYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_yday + 1;
}

std::function<int()>& DayOfYear() {
    static std::function<int()> f;
    return f;
}

std::optional<ReviewThrottle::Store>& CustomStore() {
    static std::optional<ReviewThrottle::Store> s;
    return s;
}

std::string Get(std::string_view key) {
    if (auto& s = CustomStore()) return s->get(key);
    return OrlaxEngine::PlayerPrefs::GetString(key);
}

void Set(std::string_view key, std::string_view value) {
    if (auto& s = CustomStore()) return s->set(key, value);
    OrlaxEngine::PlayerPrefs::SetString(key, value);
}

// Counts stop at the top instead of overflowing.
int Counted(int n) {
    return n == INT_MAX ? n : n + 1;
}

}  // namespace

std::string ReviewData::ToJson() const {
    nlohmann::ordered_json j;
    j["lastDay"] = lastDay;
    j["lastWeek"] = lastWeek;
    j["lastMonth"] = lastMonth;
    j["weekTime"] = weekTime;
    j["monthTime"] = monthTime;
    return j.dump();
}

std::optional<ReviewData> ReviewData::FromJson(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    ReviewData d;
    for (auto [name, field] : {std::pair{"lastDay", &d.lastDay}, std::pair{"lastWeek", &d.lastWeek},
                               std::pair{"lastMonth", &d.lastMonth}, std::pair{"weekTime", &d.weekTime},
                               std::pair{"monthTime", &d.monthTime}}) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_number_integer()) return std::nullopt;
        // A number past 32 bits saturates instead of wrapping into a small or negative count.
        if (it->is_number_unsigned())
            *field = static_cast<int>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT_MAX));
        else
            *field = static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), INT_MIN, INT_MAX));
    }
    return d;
}

bool ReviewThrottle::isReviewCanShow() {
    const int day = DayOfYear() ? DayOfYear()() : LocalDayOfYear();
    const int week = day / 7;
    const int month = std::min(day / 30, 12);

    ReviewData data;
    const std::string stored = Get(PrefKey);
    if (stored.empty()) {
        Set(PrefKey, data.ToJson());
    } else if (auto read = ReviewData::FromJson(stored)) {
        data = *read;
    } else {
        Debug::LogError("Error:ReviewData is Empty");
        return false;
    }

    bool refused = false;
    if (data.lastDay == day) {
        Debug::Log("ReviewData:already show flow,today");
        refused = true;
    } else {
        data.lastDay = day;
    }
    if (data.lastWeek == week) {
        if ((data.weekTime = Counted(data.weekTime)) >= 3) {
            Debug::Log("ReviewData:already show flow,week");
            refused = true;
        }
    } else {
        data.lastWeek = week;
        data.weekTime = 0;
    }
    if (data.lastMonth == month) {
        if ((data.monthTime = Counted(data.monthTime)) >= 5) {
            Debug::Log("ReviewData:already show flow,month");
            refused = true;
        }
    } else {
        data.lastMonth = month;
        data.monthTime = 0;
    }
    Set(PrefKey, data.ToJson());
    return !refused;
}

void ReviewThrottle::OpenInAppReview() {
    SDKFramework::Device::IJavaBridge& bridge = SDKFramework::Device::Bridge();
    if (bridge.Platform() != SDKFramework::Device::DevicePlatform::Android) return;
    bridge.Call(*bridge.CurrentActivity(), "InAppReview", {});
    Debug::Log("Call Android In-App Review");
}

void ReviewThrottle::SetDayOfYear(std::function<int()> dayOfYear) {
    DayOfYear() = std::move(dayOfYear);
}
void ReviewThrottle::SetStore(std::optional<Store> store) {
    CustomStore() = std::move(store);
}

}  // namespace ThirdSDK
