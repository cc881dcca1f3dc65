#pragma once
// A developer's recorder of a running host fight: per sample, the tick it is handed and the
// hooked fish's own force and behaviour number. RecordFrame has the shape of a notification
// listener; nothing registers it, tools do.
#include <cstdint>
#include <optional>
#include <vector>

#include "battle/CBattle.h"
#include "battle/CFishingFish.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"
#include "core/INotification.h"

namespace Tools::BattleDebugger {

struct FishData {
    int32_t AI = 0;
    FIXEDMATH::FInt3 FishForceDir;
    FIXEDMATH::FInt FishForceSize;

    // Between two steps the size reads 0: every physics step clears it.
    static FishData Create(const BattleCore::CFishingFish& fish);
};

// The decoded input of a step; nothing fills it.
struct InputData {
    int32_t LogicInput_RodAngle = 0;
    int32_t LogicInput_Sign = 0;
    bool LogicInput_Hold = false;
    bool LogicInput_ULT = false;
};

struct FrameData {
    int64_t tick = 0;
    FishData fishdata;
    std::optional<InputData> inputdata; // never set
    void Release() {}
};

class BattleDebugData {
public:
    int32_t randSeed = 0;
    // A script fight; this host records only host fights, so nothing is sampled while it is set.
    bool isLuaBattle = true;
    BattleCore::CBattle* _battle = nullptr; // not owned; must outlive the recording
    std::vector<FrameData> framesBuffer;    // oldest first
    bool finished = false;                  // refuses samples; only Clear writes it

    void Init(BattleCore::CBattle& battle);
    // The notification must carry (int64 tick, string); any other kind throws std::bad_cast.
    void RecordFrame(Framework::Noti::INotification* noti);
    // 1 is the newest sample, GetBufferLength() the oldest; any other offset gives none.
    std::optional<FrameData> GetFrame(int32_t offset) const;
    int32_t GetBufferLength() const { return static_cast<int32_t>(framesBuffer.size()); }
    void Clear();
};

} // namespace Tools::BattleDebugger
