#pragma once
// A developer's recorder of a running fight, the host's or one the scripts run: per sample, the
// tick it is handed and the hooked fish's own force and behaviour number. RecordFrame has the
// shape of a notification listener; nothing registers it, tools do.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/CBattle.h"
#include "battle/CFishEntity.h"
#include "battle/CFishingFish.h"
#include "core/events/INotification.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"

namespace Tools::BattleDebugger {

// A script table as the recorder reads it; the script host implements it over its own tables.
class IScriptTable {
public:
    virtual ~IScriptTable() = default;
    // The member under key when it is a table, else null.
    virtual std::shared_ptr<IScriptTable> Table(std::string_view key) const = 0;
    // The member under key as a signed 32-bit integer; throws when it is no number.
    virtual int32_t Int32(std::string_view key) const = 0;
    // The member under key when it is a fish entity, else null.
    virtual std::shared_ptr<BattleCore::CFishEntity> FishEntity(std::string_view key) const = 0;
};

struct FishData {
    int32_t AI = 0;
    FIXEDMATH::FInt3 FishForceDir;
    FIXEDMATH::FInt FishForceSize;

    // Between two steps the size reads 0: every physics step clears it.
    static FishData Create(const BattleCore::CFishingFish& fish);
    // A fish of a script fight: its members "FishEntity" (a fish entity, else std::bad_cast)
    // and "AI".
    static FishData Create(const IScriptTable& fish);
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
    std::optional<InputData> inputdata;  // never set
    void Release() {}
};

class BattleDebugData {
public:
    int32_t randSeed = 0;
    bool isLuaBattle = true;                   // the recorded fight is the script fight
    BattleCore::CBattle* _battle = nullptr;    // not owned; must outlive the recording
    std::shared_ptr<IScriptTable> _luabattle;  // the script fight's table
    std::vector<FrameData> framesBuffer;       // oldest first
    bool finished = false;                     // refuses samples; only Clear writes it

    void Init(BattleCore::CBattle& battle);
    void Init(std::shared_ptr<IScriptTable> luabattle);
    // The notification must carry (int64 tick, string); any other kind throws std::bad_cast. A
    // script fight is sampled from its table's context.currentFishObj (std::runtime_error when
    // that is no table).
    void RecordFrame(Framework::Noti::INotification* noti);
    // 1 is the newest sample, GetBufferLength() the oldest; any other offset gives none.
    std::optional<FrameData> GetFrame(int32_t offset) const;
    int32_t GetBufferLength() const { return static_cast<int32_t>(framesBuffer.size()); }
    void Clear();
};

}  // namespace Tools::BattleDebugger
