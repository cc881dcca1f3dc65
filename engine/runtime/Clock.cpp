/*
 * Real time counts seconds from the clock's construction; manual time is a number under a mutex.
 */
#include "engine/runtime/Clock.h"

#include <thread>

namespace OrlaxEngine {

SteadyClock::SteadyClock() : m_origin(std::chrono::steady_clock::now()) {}

double SteadyClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}

void SteadyClock::SleepUntil(double seconds) {
    // Counts from m_origin as Now does, converted to the clock's own ticks; a moment already past
    // returns at once.
    std::this_thread::sleep_until(m_origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(seconds)));
}

double ManualClock::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualClock::SleepUntil(double seconds) {
    std::lock_guard lock(m_mutex);
    // A wake-up time in the past leaves the clock alone; only Set can jump back to one.
    if (seconds > m_now) m_now = seconds;
}

void ManualClock::Advance(double seconds) {
    std::lock_guard lock(m_mutex);
    m_now += seconds;
}

void ManualClock::Set(double seconds) {
    std::lock_guard lock(m_mutex);
    m_now = seconds;
}

}  // namespace OrlaxEngine
