#include "sdk/publisher/AggregationSDKRequest.h"

#include <chrono>

namespace QVSDK {
namespace {

AggregationSDKRequest::Clock& CurrentClock() {
    static AggregationSDKRequest::Clock clock;
    return clock;
}

}  // namespace

AggregationSDKRequest::AggregationSDKRequest() : m_CreateTime(NowMilliseconds()) {}

bool AggregationSDKRequest::isDone() const {
    if (timeout <= 0 || m_IsDone) return m_IsDone;
    return NowMilliseconds() - m_CreateTime > timeout;
}

void AggregationSDKRequest::SetResult(int newCode, std::optional<std::string> text) {
    resultStr = std::move(text);
    code = newCode;
    m_IsDone = true;
}

void AggregationSDKRequest::SetClock(Clock clock) {
    CurrentClock() = std::move(clock);
}

std::int64_t AggregationSDKRequest::NowMilliseconds() {
    if (const Clock& clock = CurrentClock()) return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace QVSDK
