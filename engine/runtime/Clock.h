#pragma once
#include <chrono>
#include <mutex>

namespace OrlaxEngine {

// The one source of real time. The player reads frame deltas and real time from it and
// sleeps through it, so tests drive time with a ManualClock and never sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds, monotonic
    virtual void SleepUntil(double seconds) = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock();
    double Now() const override;
    void SleepUntil(double seconds) override;

private:
    std::chrono::steady_clock::time_point m_origin;
};

// Time moves only when told to; sleeping moves it to the wake-up time at once.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : m_now(start) {}
    double Now() const override;
    void SleepUntil(double seconds) override;
    void Advance(double seconds);
    void Set(double seconds);

private:
    mutable std::mutex m_mutex;
    double m_now;
};

}  // namespace OrlaxEngine
