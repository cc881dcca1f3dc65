#pragma once
// A script function as a callback that any thread may call: the call is posted to the main
// thread, where the script runs at the next frame. A script error there is logged by the frame.
#include <memory>
#include <vector>

#include "core/events/ScriptFunction.h"
#include "core/reflection/Value.h"
#include "engine/jobs/MainThreadQueue.h"

namespace ThirdSDK {

template <class... Args, class Convert>
auto ScriptCallback(std::shared_ptr<Framework::IScriptFunction> f, Convert convert) {
    return [f = std::move(f), convert](Args... args) {
        Framework::ValueArray values = convert(args...);
        OrlaxEngine::MainThreadQueue::Post([f, values = std::move(values)] { f->Call(values); });
    };
}

}  // namespace ThirdSDK
