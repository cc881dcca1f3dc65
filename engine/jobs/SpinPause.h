#pragma once
// One step of a short spin on a flag another thread sets: tells the core to ease off (and the
// sibling thread to run) without giving the time slice away.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include <thread>
#endif

namespace OrlaxEngine {

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace OrlaxEngine
