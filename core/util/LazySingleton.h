#pragma once
// Base of a process-wide single instance that exists only after CreateInstance. Main thread only.
#include <type_traits>
#include <utility>

#include "core/logging/CLogger.h"
#include "core/reflection/TypeName.h"

namespace Framework::Utils::NonOrlax {

template <class T>
class LazySingleton {
public:
    // Null before CreateInstance and after Dispose.
    static T* Instance() { return _instance; }

    static void CreateInstance() { CreateInstance<T>(); }
    // Creates a T2 as the instance. A second creation logs
    // "Duplicate Lazy Singleton Instance: <class>" and keeps the first.
    template <class T2>
    requires std::is_base_of_v<T, T2>
    static void CreateInstance() {
        if (_instance) {
            Framework::Log::CLogger::LogError("Duplicate Lazy Singleton Instance: " +
                                              Framework::SimpleClassName<T2>());
            return;
        }
        _instance = new T2();
    }

    // Destroys the instance. Overrides call this last: the object is gone when it returns.
    virtual void Dispose() { delete std::exchange(_instance, nullptr); }

    virtual ~LazySingleton() = default;

protected:
    LazySingleton() = default;
    LazySingleton(const LazySingleton&) = delete;
    LazySingleton& operator=(const LazySingleton&) = delete;

private:
    static inline T* _instance = nullptr;
};

}  // namespace Framework::Utils::NonOrlax
