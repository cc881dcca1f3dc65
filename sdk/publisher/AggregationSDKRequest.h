#pragma once
// A pending SDK result that the scripts poll: code -1 and no text until an answer sets them.
// With a positive timeout (milliseconds) a request also counts as done once that much time has
// passed since its creation, still without a result; a late answer is still taken. Time is
// monotonic (SetClock swaps the source). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QVSDK {

class AggregationSDKRequest {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic

    AggregationSDKRequest();

    int timeout = -1;
    int code = -1;
    std::optional<std::string> resultStr;

    bool isDone() const;
    void SetResult(int code, std::optional<std::string> resultStr);

    // nullptr restores the steady clock.
    static void SetClock(Clock clock);
    static std::int64_t NowMilliseconds();

private:
    bool m_IsDone = false;
    std::int64_t m_CreateTime;
};

using RequestPtr = std::shared_ptr<AggregationSDKRequest>;

}  // namespace QVSDK
