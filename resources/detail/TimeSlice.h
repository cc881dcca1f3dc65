#pragma once
// The 20 ms budget of long file work per frame, on the engine's real-time clock (injectable,
// so tests drive the slicing without sleeping):
//     if (slice.Used()) { co_yield nullptr; slice.Restart(); }
#include <sstream>
#include <string>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

namespace Framework::FileSys::detail {

class TimeSlice {
public:
    static constexpr double BUDGET = 0.02;

    TimeSlice() : m_start(Now()) {}
    bool Used() const { return Now() - m_start > BUDGET; }
    void Restart() { m_start = Now(); }
    static double Now() { return OrlaxEngine::Time::realtimeSinceStartupAsDouble(); }

private:
    double m_start;
};

// Seconds as decimal text with "." as the point.
inline std::string FormatSeconds(double seconds) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << seconds;
    return out.str();
}

// The update's timing lines "game_init_step_<n> cost: <seconds since the previous line>"; trace
// lines, shown only at the debug level.
class StepTimer {
public:
    void Mark() {
        const double now = TimeSlice::Now();
        OrlaxEngine::Debug::Trace("game_init_step_" + std::to_string(m_step++) +
                                  " cost: " + FormatSeconds(now - m_last));
        m_last = now;
    }

private:
    int m_step = 0;
    double m_last = TimeSlice::Now();
};

}  // namespace Framework::FileSys::detail
