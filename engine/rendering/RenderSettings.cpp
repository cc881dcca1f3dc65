/*
 * Every call looks up the current player again and works on its app state; nothing is stored here,
 * and the returned references point into that state.
 */
#include "engine/rendering/RenderSettings.h"

#include "engine/detail/AppState.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {

RenderSettings& RenderSettings::current() {
    return Player::Current().app().renderSettings;
}
QualitySettings& QualitySettings::current() {
    return Player::Current().app().quality;
}
bool GL::invertCulling() {
    return Player::Current().app().invertCulling;
}
void GL::SetInvertCulling(bool invert) {
    Player::Current().app().invertCulling = invert;
}

}  // namespace OrlaxEngine
