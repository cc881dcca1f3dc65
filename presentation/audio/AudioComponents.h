#pragma once
// Components that let object templates play interface sounds through the audio manager: a sound
// while the object is enabled, and a button's click sound. Main thread only.
#include <string>

#include "engine/events/EventHandlers.h"
#include "engine/objects/Component.h"

namespace Framework::Audio {

// Lets object templates name "AudioAutoPlayer", "ActiveSound" and "ButtonSound" with their fields.
void RegisterAudioComponents();
void UnregisterAudioComponents();

// Plays audioPath once when enabled; stops it when disabled if autoStop is set.
class AudioAutoPlayer : public OrlaxEngine::Component {
public:
    std::string audioPath;
    std::string mixerGroup;  // "UI" when empty
    bool autoStop = false;
    int playerID() const { return m_playerID; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_playerID = 0;  // 0 when refused
};

}  // namespace Framework::Audio

namespace Orvane {

// Plays the named interface sound when enabled; stops it when disabled if AutoStop is set.
class ActiveSound : public OrlaxEngine::Component {
public:
    bool AutoStop = true;
    std::string audioName;
    const std::string& path() const { return m_path; }
    int id() const { return m_id; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_path = "Assets/InBundle/UI/Sound/{0}.wav";
    int m_id = -1;
};

// Plays the named interface sound on click. A click on an object without an enabled button is
// passed on to the first click handler above it.
class ButtonSound : public OrlaxEngine::Component,
                    public OrlaxEngine::EventSystems::IPointerClickHandler,
                    public OrlaxEngine::EventSystems::IPointerDownHandler,
                    public OrlaxEngine::EventSystems::IPointerUpHandler {
public:
    std::string audioName;
    void Play();
    void OnPointerClick(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    const std::string& path() const { return m_path; }

protected:
    void Start() override;

private:
    std::string m_path = "Assets/InBundle/UI/Sound/{0}.wav";
};

}  // namespace Orvane
