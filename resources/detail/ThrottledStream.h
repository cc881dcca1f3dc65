#pragma once
// A reader that keeps the average rate of the bytes it hands out within a limit, by sleeping
// through a clock before a read that would run ahead of it. The average is taken since the
// limit was last set, so a transfer may run one block ahead of the line, never more.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/runtime/Clock.h"

namespace Framework::FileSys::detail {

class ThrottledStream {
public:
    using Source = std::function<std::size_t(void*, std::size_t)>;

    // bytesPerSecond 0 or below: no limit.
    ThrottledStream(Source source, std::shared_ptr<OrlaxEngine::Clock> clock, std::int64_t bytesPerSecond);

    std::size_t Read(void* buffer, std::size_t size);

    std::int64_t MaximumBytesPerSecond() const { return m_limit; }
    // A new limit starts a new averaging window.
    void SetMaximumBytesPerSecond(std::int64_t bytesPerSecond);

    // A process-wide steady clock for readers that are not given one.
    static std::shared_ptr<OrlaxEngine::Clock> DefaultClock();

private:
    Source m_source;
    std::shared_ptr<OrlaxEngine::Clock> m_clock;
    std::int64_t m_limit = 0;
    double m_windowStart = 0.0;
    std::int64_t m_windowBytes = 0;
};

}  // namespace Framework::FileSys::detail
