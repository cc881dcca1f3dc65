#pragma once
// Base of a process-wide single instance made on first use:
//   class AudioManager : public Singleton<AudioManager> { friend class Singleton<AudioManager>; ... };
// Main thread only (no lock).
#include <utility>

namespace Framework::Utils::NonOrlax {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance = new T();
        return *_instance;
    }

    // Destroys the instance; the next Instance() makes a new one. Overrides release their own
    // resources and call this last: the object is gone when it returns.
    virtual void Dispose() { delete std::exchange(_instance, nullptr); }

    virtual ~Singleton() = default;

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    // Not destroyed at exit: managers may be reached while statics are torn down.
    static inline T* _instance = nullptr;
};

}  // namespace Framework::Utils::NonOrlax
