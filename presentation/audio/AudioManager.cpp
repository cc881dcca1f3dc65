/*
 * Plays pooled sounds, one music track and one ambience track through the groups of a single
 * mixer. A sound request passes a volume and a cool-down check, takes an idle player and joins the
 * playing list; Tick returns the player to the idle list once it has finished. The pool owns the
 * players, while the lists and the tag map only point at them. Loads are counted per path, and
 * recent-use lists decide when a path's loads are given back. Tick has to run every frame, since
 * fades, endings and cool-downs advance there, and Dispose must run while the asset loader is
 * still available.
 */
#include "presentation/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/reflection/Format.h"
#include "engine/runtime/Debug.h"
#include "presentation/audio/AudioAssets.h"
#include "presentation/audio/AudioNames.h"

namespace Framework::Audio {

using OrlaxEngine::AudioMixerGroup;

namespace {
// Below this effective scale a group counts as inaudible: new sounds are refused and tracks change
// without a transition. Master 0.2 times group 0.2 gives 0.04, which is below it.
constexpr float kAudibleScale = 0.05f;

std::string FormatOne(std::string_view format, const std::string& arg) {
    const Framework::Value args[] = {Framework::Value(arg)};
    return Framework::Format(format, args);
}
}  // namespace

AudioManager::AudioManager() {
    OrlaxEngine::Zorvid* root = OrlaxEngine::Zorvid::Create("AudioManager");
    OrlaxEngine::Object::DontDestroyOnLoad(root);
    m_root = root;
    rootTrans = root->transform();
    try {
        InitMixer();
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the root object has to be
        // destroyed by hand here.
        OrlaxEngine::Object::DestroyImmediate(root);
        throw;
    }
    // Published only after the mixer has loaded, so a failed construction leaves no pointer to a
    // dead manager behind.
    s_current = this;
    IAudioMixer::SetCurrent(this);
}

// Does no teardown of its own; loads, the root object and the current pointers are given up in
// Dispose.
AudioManager::~AudioManager() = default;

void AudioManager::InitMixer() {
    auto request =
        IAudioAssets::Current().LoadAsset(MixerPath, OrlaxEngine::AssetType::Of<OrlaxEngine::AudioMixer>());
    if (!request) throw std::runtime_error(std::string("Can't find the audio mixer: ") + MixerPath);
    if (request->hasError()) throw std::runtime_error(request->error());
    m_audioMixer = request->GetAsset<OrlaxEngine::AudioMixer>();
    if (!m_audioMixer) {
        // The asset did load, only with another type. ReleaseMixer skips a null mixer, so this
        // load must be given back here.
        IAudioAssets::Current().UnloadAsset(MixerPath);
        throw std::runtime_error(std::string("Not an audio mixer: ") + MixerPath);
    }
    const std::pair<const char*, std::shared_ptr<AudioMixerGroup>*> groups[] = {
        {AudioGroupName::Master, &MixerGroup_Master},
        {AudioGroupName::BGM, &MixerGroup_BGM},
        {AudioGroupName::Effect, &MixerGroup_Effect},
        {AudioGroupName::Environmental, &MixerGroup_Environmental},
        {AudioGroupName::UI, &MixerGroup_UI},
        {AudioGroupName::Voice, &MixerGroup_Voice},
    };
    for (const auto& [name, slot] : groups) {
        auto found = m_audioMixer->FindMatchingGroups(name);
        *slot = found.empty() ? nullptr : found.front();
        // A group missing from the mixer gets no entry in either map. Its scale then reads as 0,
        // and PlaySound refuses sounds sent to it.
        if (!*slot) continue;
        _MixerGroupMap[name] = *slot;
        // Keyed by raw pointer; the shared pointer stored in the name map keeps the group alive,
        // so the key stays valid.
        _MixerGroupVolumeScaleMap[slot->get()] = 1.0f;
    }
}

void AudioManager::ReleaseMixer() {
    // Unloads only while a mixer is held, so a second call does not give the same load back twice.
    if (m_audioMixer) IAudioAssets::Current().UnloadAsset(MixerPath);
    m_audioMixer.reset();
}

// A source without a group follows the master scale, and without a manager every source gets full
// scale.
float AudioManager::SourceVolumeScale(const OrlaxEngine::AudioSource& source) {
    const AudioManager* manager = s_current;
    if (!manager) return 1.0f;
    const AudioMixerGroup* group = source.outputAudioMixerGroup.get();
    return group ? manager->GetVolumeScale(group) : manager->GetVolumeScale(manager->MixerGroup_Master.get());
}

// --- volume scales -------------------------------------------------------------------------

bool AudioManager::SetVolumeScale(std::string_view groupName, float scale) {
    // A NaN would slip through the audibility checks, because comparing it with the threshold is
    // always false.
    if (std::isnan(scale)) return false;
    auto group = GetMixerGroup(groupName);
    if (!group) return false;
    auto it = _MixerGroupVolumeScaleMap.find(group.get());
    if (it == _MixerGroupVolumeScaleMap.end()) return false;
    it->second = scale;
    return true;
}

// A group's effective scale is the master scale times its own: master 0.5 and music 0.4 give 0.2.
// The master itself is returned once, as 0.5, not squared. A null or unknown group gives 0, and a
// missing master makes every group 0.
float AudioManager::GetVolumeScale(const AudioMixerGroup* group) const {
    auto master = _MixerGroupVolumeScaleMap.find(MixerGroup_Master.get());
    const float m = master == _MixerGroupVolumeScaleMap.end() ? 0.0f : master->second;
    if (group && group == MixerGroup_Master.get()) return m;
    auto it = group ? _MixerGroupVolumeScaleMap.find(group) : _MixerGroupVolumeScaleMap.end();
    return it == _MixerGroupVolumeScaleMap.end() ? 0.0f : m * it->second;
}

float AudioManager::GetVolumeScale(std::string_view groupName) const {
    if (groupName == AudioGroupName::Master) return GetVolumeScale(MixerGroup_Master.get());
    auto group = GetMixerGroup(groupName);
    return group ? GetVolumeScale(group.get()) : 0.0f;
}

std::shared_ptr<AudioMixerGroup> AudioManager::GetMixerGroup(std::string_view groupName) const {
    auto it = _MixerGroupMap.find(groupName);
    return it == _MixerGroupMap.end() ? nullptr : it->second;
}

// --- pooled sounds -------------------------------------------------------------------------

OrlaxEngine::AudioSource* AudioManager::NewSource() {
    OrlaxEngine::Zorvid* root = m_root.Get();
    return root ? root->AddComponent<OrlaxEngine::AudioSource>() : nullptr;
}

AudioPlayer* AudioManager::_GetIdleSoundPlayer() {
    AudioPlayer* player = nullptr;
    if (!m_idleSounds.empty()) {
        player = m_idleSounds.front();
        m_idleSounds.pop_front();
    } else {
        OrlaxEngine::AudioSource* source = NewSource();
        if (!source) return nullptr;
        // The pool holds unique pointers, so its growth does not move the players and the raw
        // pointers in the lists and tag map stay valid.
        m_pool.push_back(std::make_unique<AudioPlayer>(source));
        player = m_pool.back().get();
    }
    // Every use gets a new ID, so an ID kept from an earlier use of the same player no longer
    // finds it.
    player->ID = ++_AUTO_INC_ID;
    player->SetAudioMixer(nullptr);
    return player;
}

// Returns null when the sound is refused. Both refusal checks come before the tag is stopped, so a
// refused request leaves the sound already playing under that tag alone.
AudioPlayer* AudioManager::PlaySound(const std::string& resPath, const std::string& groupName,
                                     const std::string& soundTag, bool looping, float volume, float speed,
                                     double startTime, float cooldown, float fadeOut) {
    if (GetVolumeScale(groupName) < kAudibleScale) return nullptr;
    if (auto it = m_cooldownDict.find(resPath); it != m_cooldownDict.end() && it->second > 0) return nullptr;
    // Stopping comes before taking a player: without a fade the old player goes to the idle list
    // at once and can be reused, and its tag is free for the new sound.
    if (!soundTag.empty()) StopSound(soundTag, fadeOut);
    AudioPlayer* player = _GetIdleSoundPlayer();
    if (!player) return nullptr;
    if (!soundTag.empty()) m_soundTagDict[soundTag] = player;
    // A player listed twice would be ticked twice a frame and could end up in the idle list twice.
    if (std::find(m_playingSounds.begin(), m_playingSounds.end(), player) == m_playingSounds.end())
        m_playingSounds.push_back(player);
    player->soundTag = soundTag;
    player->SetAudioMixer(GetMixerGroup(groupName));
    player->PushAnimQuestAsync(resPath, looping, volume, speed, startTime);
    // The cool-down runs from the request, not from the end of the sound. With 0.5 and ticks of
    // 0.2 it goes 0.3, 0.1, -0.1, so the path is accepted again after the third tick.
    m_cooldownDict[resPath] = cooldown;
    if (ENABLE_LRU) UpdateLRU(m_soundLRU, SOUND_LRU_CAPACITY, resPath);
    return player;
}

void AudioManager::ToIdle(AudioPlayer* player) {
    std::erase(m_playingSounds, player);
    m_idleSounds.push_back(player);
}

void AudioManager::DropTag(AudioPlayer* player) {
    if (player->soundTag.empty()) return;
    // Erases the entry only if it still points at this player; a tag now held by another player is
    // left in place.
    if (auto it = m_soundTagDict.find(player->soundTag); it != m_soundTagDict.end() && it->second == player)
        m_soundTagDict.erase(it);
    player->soundTag.clear();
}

// An ID that is not playing is ignored. With a fade the player stays in the playing list, so Tick
// can carry the fade to its end and then return it to the idle list. The tag is released at once
// in both cases.
void AudioManager::StopSound(int playerID, float fadeOut) {
    AudioPlayer* player = GetSound(playerID);
    if (!player) return;
    if (fadeOut > 0) {
        player->FadeOut(fadeOut);
    } else {
        player->Stop();
        ToIdle(player);
    }
    DropTag(player);
}

void AudioManager::StopSound(const std::string& soundTag, float fadeOut) {
    AudioPlayer* player = GetSound(soundTag);
    if (!player) return;
    StopSound(player->ID, fadeOut);
    m_soundTagDict.erase(soundTag);
    player->soundTag.clear();
}

// Stops without fades and also forgets all cool-downs, so a path that was blocked can be played
// again immediately.
void AudioManager::StopAllSounds() {
    for (auto it = m_playingSounds.rbegin(); it != m_playingSounds.rend(); ++it) {
        (*it)->Stop();
        m_idleSounds.push_back(*it);
    }
    m_playingSounds.clear();
    m_soundTagDict.clear();
    m_cooldownDict.clear();
}

void AudioManager::StopGroupSounds(const std::string& groupName) {
    // IDs are gathered first because StopSound removes entries from the playing list, which would
    // invalidate the iterators of this loop.
    std::vector<int> ids;
    for (auto it = m_playingSounds.rbegin(); it != m_playingSounds.rend(); ++it)
        if ((*it)->groupName() == groupName) ids.push_back((*it)->ID);
    for (int id : ids) StopSound(id, 0.0f);
}

// Searches playing sounds only, so the last ID of an idle player gives null.
AudioPlayer* AudioManager::GetSound(int playerID) const {
    for (AudioPlayer* p : m_playingSounds)
        if (p->ID == playerID) return p;
    return nullptr;
}

AudioPlayer* AudioManager::GetSound(const std::string& soundTag) const {
    if (soundTag.empty()) return nullptr;
    auto it = m_soundTagDict.find(soundTag);
    return it == m_soundTagDict.end() ? nullptr : it->second;
}

// Empty if the path has no entry; a value of zero or less means its cool-down has run out.
std::optional<float> AudioManager::cooldown(const std::string& path) const {
    auto it = m_cooldownDict.find(path);
    if (it == m_cooldownDict.end()) return std::nullopt;
    return it->second;
}

// --- music and ambience --------------------------------------------------------------------

DoubleAudioPlayer& AudioManager::TrackPlayer(std::unique_ptr<DoubleAudioPlayer>& player,
                                             const std::shared_ptr<AudioMixerGroup>& group) {
    // Created on first use and kept until Dispose, with two sources of its own on the root object.
    if (!player) {
        OrlaxEngine::AudioSource* a = NewSource();
        OrlaxEngine::AudioSource* b = NewSource();
        player = std::make_unique<DoubleAudioPlayer>(a, b, group);
    }
    return *player;
}

float AudioManager::TrackTransition(const AudioMixerGroup* group, float transitionTime) const {
    return GetVolumeScale(group) < kAudibleScale ? 0.0f : transitionTime;
}

void AudioManager::PlayBGM(const std::string& resPath, float transitionTime, float volume, float speed,
                           double startTime) {
    DoubleAudioPlayer& player = TrackPlayer(m_bgmPlayer, MixerGroup_BGM);
    // A request for the current path is dropped whole, including its new volume, speed and start
    // time.
    if (resPath == player.audioPath()) return;
    player.PushAudioQuestAsync(resPath, TrackTransition(MixerGroup_BGM.get(), transitionTime), true, volume,
                               speed, startTime);
    if (ENABLE_LRU) UpdateLRU(m_bgmLRU, BGM_LRU_CAPACITY, resPath);
}

std::shared_ptr<OrlaxEngine::AudioClip> AudioManager::PlayBGMSync(const std::string& resPath,
                                                                  float transitionTime, float volume,
                                                                  float speed, double startTime) {
    DoubleAudioPlayer& player = TrackPlayer(m_bgmPlayer, MixerGroup_BGM);
    // Null here means the path is already current, not that loading it failed.
    if (resPath == player.audioPath()) return nullptr;
    auto clip = player.PushAudioQuest(resPath, TrackTransition(MixerGroup_BGM.get(), transitionTime), true,
                                      volume, speed, startTime);
    if (ENABLE_LRU) UpdateLRU(m_bgmLRU, BGM_LRU_CAPACITY, resPath);
    return clip;
}

void AudioManager::StopBGM(float transitionTime) {
    if (m_bgmPlayer) m_bgmPlayer->FadeOut(transitionTime);
}

// Unlike music, a request for the path already playing is not filtered out here but goes on to the
// track player.
void AudioManager::PlayEnvironmental(const std::string& resPath, float transitionTime, float volume,
                                     float speed, double startTime) {
    DoubleAudioPlayer& player = TrackPlayer(m_envPlayer, MixerGroup_Environmental);
    player.PushAudioQuestAsync(resPath, TrackTransition(MixerGroup_Environmental.get(), transitionTime), true,
                               volume, speed, startTime);
    if (ENABLE_LRU) UpdateLRU(m_envLRU, ENV_LRU_CAPACITY, resPath);
}

void AudioManager::StopEnvironmental(float transitionTime) {
    if (m_envPlayer) m_envPlayer->FadeOut(transitionTime);
}

// --- frame ---------------------------------------------------------------------------------

void AudioManager::Tick(float deltaTime) {
    if (m_bgmPlayer) m_bgmPlayer->Tick(deltaTime);
    if (m_envPlayer) m_envPlayer->Tick(deltaTime);
    _TickSounds(deltaTime);
    _tempList.clear();
    for (const auto& [path, left] : m_cooldownDict) _tempList.push_back(path);
    for (const std::string& path : _tempList) {
        float& left = m_cooldownDict[path];
        // Counting stops at or just below zero, and the entry stays in the map until StopAllSounds
        // clears it.
        if (left > 0) left -= deltaTime;
    }
}

void AudioManager::_TickSounds(float deltaTime) {
    // Walks backwards by index, so erasing the current entry does not shift those still to be
    // visited.
    for (std::size_t i = m_playingSounds.size(); i-- > 0;) {
        AudioPlayer* player = m_playingSounds[i];
        // A frame time of zero is taken as a paused game; the first later frame with time in it
        // lifts the pause.
        player->SetPlayerPaused(deltaTime == 0);
        if (player->Tick(deltaTime)) continue;
        m_playingSounds.erase(m_playingSounds.begin() + static_cast<std::ptrdiff_t>(i));
        m_idleSounds.push_back(player);
        if (auto it = m_soundTagDict.find(player->soundTag);
            it != m_soundTagDict.end() && it->second == player)
            m_soundTagDict.erase(it);
    }
}

// --- clip accounting -----------------------------------------------------------------------

void AudioManager::AddResRef(const std::string& path) {
    // Each count stands for one load still to be given back; ReleaseRes unloads the path that many
    // times.
    ++m_loadedCounter[path];
}

void AudioManager::ReduceResRef(const std::string& path) {
    // Lowers the count without unloading. An entry that reaches 0 stays, and ReleaseRes then
    // removes it with no unload.
    if (auto it = m_loadedCounter.find(path); it != m_loadedCounter.end()) --it->second;
}

int AudioManager::loadedCount(const std::string& path) const {
    auto it = m_loadedCounter.find(path);
    return it == m_loadedCounter.end() ? 0 : it->second;
}

void AudioManager::ReleaseRes(const std::string& path) {
    auto it = m_loadedCounter.find(path);
    if (it == m_loadedCounter.end()) return;
    for (int i = 0; i < it->second; ++i) IAudioAssets::Current().UnloadAsset(path);
    m_loadedCounter.erase(it);  // last: path may be this entry's key
}

bool AudioManager::InUse(const std::string& path) const {
    // The three recent lists count as use too, so a path evicted from one list keeps its loads
    // while another still names it.
    for (const auto* lru : {&m_bgmLRU, &m_envLRU, &m_soundLRU})
        if (std::find(lru->begin(), lru->end(), path) != lru->end()) return true;
    for (const AudioPlayer* p : m_playingSounds)
        if (p->Uses(path)) return true;
    return (m_bgmPlayer && m_bgmPlayer->Uses(path)) || (m_envPlayer && m_envPlayer->Uses(path));
}

// The newest path stands in front. With capacity 2 and the list b, a, playing c gives c, b, a and
// evicts a, while playing a only reorders it to a, b. A call adds at most one path, so one
// eviction is enough.
void AudioManager::UpdateLRU(std::list<std::string>& lru, int capacity, const std::string& path) {
    if (auto it = std::find(lru.begin(), lru.end(), path); it != lru.end())
        lru.splice(lru.begin(), lru, it);
    else
        lru.push_front(path);
    if (static_cast<int>(lru.size()) > capacity) ReleaseColdestRes(lru);
}

void AudioManager::ReleaseColdestRes(std::list<std::string>& lru) {
    // Copied, because pop_back destroys the string. The pop must precede the InUse check, or this
    // list's own entry would keep the path in use forever.
    const std::string path = lru.back();
    lru.pop_back();
    // A clip still heard, or still listed as recent elsewhere, keeps its loads until it is
    // evicted again when nobody uses it (or until the manager goes).
    if (!InUse(path)) ReleaseRes(path);
}

// --- snapshots and parameters --------------------------------------------------------------

void AudioManager::TransitionTo(const std::string& SnapShotName, float timeToReach) {
    if (!m_audioMixer) return;
    if (auto snapshot = m_audioMixer->FindSnapshot(SnapShotName))
        snapshot->TransitionTo(timeToReach);
    else
        OrlaxEngine::Debug::LogError(
            FormatOne("Transition Failed,Can Not Find SnapShot,Name:{0}", SnapShotName));
}

// All or nothing: one unknown name is logged and no transition starts. The weights are passed on
// as given, in the order of the names.
void AudioManager::TransitionToSnapshots(const std::vector<std::string>& snapShotNames,
                                         const std::vector<float>& weights, float timeToReach) {
    if (!m_audioMixer) return;
    std::vector<std::shared_ptr<OrlaxEngine::AudioMixerSnapshot>> snapshots;
    for (const std::string& name : snapShotNames) {
        auto snapshot = m_audioMixer->FindSnapshot(name);
        if (!snapshot) {
            OrlaxEngine::Debug::LogError(FormatOne("Can Not Find SnapShot,Name:{0}", name));
            return;
        }
        snapshots.push_back(std::move(snapshot));
    }
    m_audioMixer->TransitionToSnapshots(snapshots, weights, timeToReach);
}

// Empty means no mixer is loaded, which differs from a mixer that returns an empty list.
std::optional<std::vector<std::shared_ptr<AudioMixerGroup>>> AudioManager::AllMixerGroups() const {
    if (!m_audioMixer) return std::nullopt;
    return m_audioMixer->FindMatchingGroups("");
}

bool AudioManager::GetFloat(std::string_view name, float& value) const {
    // Set first, so the caller reads 0 and not an old value when there is no mixer.
    value = 0;
    return m_audioMixer && m_audioMixer->GetFloat(name, value);
}

bool AudioManager::SetFloat(std::string_view name, float value) {
    return m_audioMixer && m_audioMixer->SetFloat(name, value);
}

// --- teardown ------------------------------------------------------------------------------

void AudioManager::_DisposeSounds() {
    // Moves every playing player to the idle list, so the loop below reaches all of them. The pool
    // goes last, since the lists hold raw pointers into it.
    StopAllSounds();
    for (AudioPlayer* p : m_idleSounds) p->Dispose();
    m_idleSounds.clear();
    m_pool.clear();
}

void AudioManager::Dispose() {
    // The players go first: they use clips whose loads are given back further down, and sources
    // that live on the root object destroyed after that.
    _DisposeSounds();
    if (m_bgmPlayer) m_bgmPlayer->Dispose();
    if (m_envPlayer) m_envPlayer->Dispose();
    m_bgmPlayer.reset();
    m_envPlayer.reset();
    // Loads still counted would otherwise stay referenced for the rest of the process.
    while (!m_loadedCounter.empty()) ReleaseRes(m_loadedCounter.begin()->first);
    if (OrlaxEngine::Zorvid* root = m_root.Get()) OrlaxEngine::Object::DestroyImmediate(root);
    m_root.Reset();
    rootTrans = nullptr;
    ReleaseMixer();
    // Cleared only if it still points here, so another mixer installed in the meantime stays
    // current.
    if (IAudioMixer::Current() == this) IAudioMixer::SetCurrent(nullptr);
    s_current = nullptr;
    Singleton::Dispose();
}

}  // namespace Framework::Audio
