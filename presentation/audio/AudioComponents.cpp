/*
 * Connects object templates and interface components to the audio manager. Registration installs
 * factories that add a component and copy the record's text fields into it; enabling, disabling
 * and clicking then turn into play and stop requests. These pass through two small helpers that do
 * nothing while no manager exists. The components keep a player's ID, not its pointer, because the
 * manager reuses players and gives each use a new ID, so a late stop cannot hit somebody else's
 * sound.
 */
#include "presentation/audio/AudioComponents.h"

#include "core/reflection/Format.h"
#include "engine/assets/Moldel.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIButton.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/AudioNames.h"

namespace {

// An interface sound through the manager: not looping, full volume and speed, no cool-down.
Framework::Audio::AudioPlayer* PlayInterfaceSound(const std::string& path, const std::string& group) {
    // Null comes back both without a manager and when the manager refuses the sound, so a caller
    // must check before reading the ID.
    Framework::Audio::AudioManager* manager = Framework::Audio::AudioManager::Current();
    if (!manager) return nullptr;
    return manager->PlaySound(path, group, "", false, 1.0f, 1.0f, 0.0, 0.0f, 0.0f);
}

void StopInterfaceSound(int id) {
    if (Framework::Audio::AudioManager* manager = Framework::Audio::AudioManager::Current())
        manager->StopSound(id, 0.0f);
}

// An absent field leaves the component's own default in place, so ActiveSound keeps AutoStop true
// unless the record names it.
void ReadText(const OrlaxEngine::ComponentRecord& r, const char* name, std::string& out) {
    if (const std::string* v = r.Field(name)) out = *v;
}

void ReadBool(const OrlaxEngine::ComponentRecord& r, const char* name, bool& out) {
    // Only the exact text "true" gives true; "True" or "1" gives false.
    if (const std::string* v = r.Field(name)) out = *v == "true";
}

// With the sound pattern used below, the name "click" gives "Assets/InBundle/UI/Sound/click.wav".
std::string FormatName(const std::string& pattern, const std::string& name) {
    const Framework::Value args[] = {Framework::Value(name)};
    return Framework::Format(pattern, args);
}

}  // namespace

namespace Framework::Audio {

void RegisterAudioComponents() {
    using OrlaxEngine::ComponentRecord;
    using OrlaxEngine::Moldel;
    using OrlaxEngine::Zorvid;
    Moldel::RegisterComponent("AudioAutoPlayer", [](Zorvid& z, const ComponentRecord& r) {
        auto* c = z.AddComponent<AudioAutoPlayer>();
        ReadText(r, "audioPath", c->audioPath);
        ReadText(r, "mixerGroup", c->mixerGroup);
        ReadBool(r, "autoStop", c->autoStop);
    });
    Moldel::RegisterComponent("ActiveSound", [](Zorvid& z, const ComponentRecord& r) {
        auto* c = z.AddComponent<Orvane::ActiveSound>();
        ReadBool(r, "AutoStop", c->AutoStop);
        ReadText(r, "audioName", c->audioName);
    });
    Moldel::RegisterComponent("ButtonSound", [](Zorvid& z, const ComponentRecord& r) {
        ReadText(r, "audioName", z.AddComponent<Orvane::ButtonSound>()->audioName);
    });
}

void UnregisterAudioComponents() {
    // Must list the same names as the registrations above; a type added there has to be added here
    // as well.
    for (const char* type : {"AudioAutoPlayer", "ActiveSound", "ButtonSound"})
        OrlaxEngine::Moldel::UnregisterComponent(type);
}

void AudioAutoPlayer::OnEnable() {
    AudioPlayer* player = PlayInterfaceSound(audioPath, mixerGroup.empty() ? AudioGroupName::UI : mixerGroup);
    m_playerID = player ? player->ID : 0;
}

void AudioAutoPlayer::OnDisable() {
    // If the sound has already ended, its ID is no longer among the playing ones and the stop does
    // nothing.
    if (m_playerID != 0 && autoStop) StopInterfaceSound(m_playerID);
}

}  // namespace Framework::Audio

namespace Orvane {

// m_path stays a pattern here, so a changed audioName takes effect at the next enable.
void ActiveSound::OnEnable() {
    if (auto* player =
            PlayInterfaceSound(FormatName(m_path, audioName), Framework::Audio::AudioGroupName::UI))
        m_id = player->ID;
}

void ActiveSound::OnDisable() {
    if (!AutoStop) return;
    if (m_id >= 0) StopInterfaceSound(m_id);
    m_id = 0;
}

void ButtonSound::Start() {
    // Overwrites the pattern with the finished path, so audioName must be set before Start; later
    // changes to it have no effect.
    m_path = FormatName(m_path, audioName);
}

void ButtonSound::Play() {
    PlayInterfaceSound(m_path, Framework::Audio::AudioGroupName::UI);
}

void ButtonSound::OnPointerClick(OrlaxEngine::EventSystems::PointerEventData& eventData) {
    // Comes before the button check, so the sound is requested whether or not the click is passed
    // on.
    Play();
    auto* button = GetComponent<OrlaxEngine::UI::Button>();
    if (button && button->enabled()) return;
    OrlaxEngine::Transform* parent = transform() ? transform()->parent() : nullptr;
    if (!parent || !parent->zorvid()) return;
    using OrlaxEngine::EventSystems::ExecuteEvents;
    // The search starts at the parent because starting at this object would find this handler
    // again and recurse.
    ExecuteEvents::ExecuteHierarchy<OrlaxEngine::EventSystems::IPointerClickHandler>(parent->zorvid(),
                                                                                     eventData);
}

void ButtonSound::OnPointerDown(OrlaxEngine::EventSystems::PointerEventData&) {}
void ButtonSound::OnPointerUp(OrlaxEngine::EventSystems::PointerEventData&) {}

}  // namespace Orvane
