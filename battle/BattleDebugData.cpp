/*
 * Turns each notification into one FrameData at the end of framesBuffer, reading the fish from
 * whichever fight the last Init chose. Until a fight is given, samples are dropped. GetFrame
 * counts back from the newest sample, and Clear empties the buffer but keeps the fight.
 */
#include "battle/BattleDebugData.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/events/Notification.h"

namespace Tools::BattleDebugger {

FishData FishData::Create(const BattleCore::CFishingFish& fish) {
    FishData d;
    fish.GetLogic_FishForce(d.FishForceDir, d.FishForceSize);
    d.AI = fish.AI;
    return d;
}

FishData FishData::Create(const IScriptTable& fish) {
    const std::shared_ptr<BattleCore::CFishEntity> entity = fish.FishEntity("FishEntity");
    if (!entity) throw std::bad_cast();
    FishData d;
    d.FishForceDir = entity->Logic_GetFishForceDir();
    d.FishForceSize = entity->Logic_GetFishForceValue();
    d.AI = fish.Int32("AI");
    return d;
}

void BattleDebugData::Init(std::shared_ptr<IScriptTable> luabattle) {
    _luabattle = std::move(luabattle);
    isLuaBattle = true;
}

// Frames already recorded and the script table stay; only the flag decides which fight is read.
void BattleDebugData::Init(BattleCore::CBattle& battle) {
    _battle = &battle;
    isLuaBattle = false;
}

void BattleDebugData::RecordFrame(Framework::Noti::INotification* noti) {
    if (finished) return;
    // A null notification also casts to null and throws.
    const auto* sample = dynamic_cast<const Framework::Noti::Notification<int64_t, std::string>*>(noti);
    if (!sample) throw std::bad_cast();
    FrameData frame;
    frame.tick = sample->data1;
    if (isLuaBattle) {
        if (!_luabattle) return;  // no fight given yet
        const std::shared_ptr<IScriptTable> context = _luabattle->Table("context");
        const std::shared_ptr<IScriptTable> fish = context ? context->Table("currentFishObj") : nullptr;
        // A missing context ends here too, whereas a host fight without a fish skips the sample
        // quietly.
        if (!fish) throw std::runtime_error("the script fight has no context.currentFishObj");
        frame.fishdata = FishData::Create(*fish);
    } else {
        if (!_battle || !_battle->GetContext() || !_battle->GetContext()->currentFishObj) return;
        frame.fishdata = FishData::Create(*_battle->GetContext()->currentFishObj);
    }
    // Reached only with a complete frame, so a throw above leaves the buffer unchanged.
    framesBuffer.push_back(frame);
}

std::optional<FrameData> BattleDebugData::GetFrame(int32_t offset) const {
    if (offset < 1 || offset > GetBufferLength()) return std::nullopt;
    // With 5 frames, offset 1 reads index 4 and offset 5 index 0.
    return framesBuffer[framesBuffer.size() - static_cast<std::size_t>(offset)];
}

void BattleDebugData::Clear() {
    for (FrameData& f : framesBuffer) f.Release();
    framesBuffer.clear();
    finished = false;
}

}  // namespace Tools::BattleDebugger
