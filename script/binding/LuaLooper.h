#pragma once
// Drives the scripts' frame events: the global callables "UpdateBeat" (each frame, with the
// frame's delta and unscaled delta), "LateUpdateBeat" (late in each frame) and
// "FixedUpdateBeat" (each physics step, with the fixed delta), fetched when the state is set.
// A script error in an event is logged with its traceback; the next frame calls it again.
#include <memory>

#include "engine/objects/Component.h"

namespace Orvane::Lua {

class LuaFunction;
class LuaState;

class LuaLooper : public OrlaxEngine::Component {
public:
    static constexpr const char* UPDATE_BEAT = "UpdateBeat";
    static constexpr const char* LATE_UPDATE_BEAT = "LateUpdateBeat";
    static constexpr const char* FIXED_UPDATE_BEAT = "FixedUpdateBeat";

    // Fetches the three events; one that is missing is logged and skipped.
    void SetLuaState(std::shared_ptr<LuaState> state);
    LuaState* luaState() const { return m_state.get(); }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<LuaState> m_state;
    std::shared_ptr<LuaFunction> m_update;
    std::shared_ptr<LuaFunction> m_lateUpdate;
    std::shared_ptr<LuaFunction> m_fixedUpdate;
};

}  // namespace Orvane::Lua
