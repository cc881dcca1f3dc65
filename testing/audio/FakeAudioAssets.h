/*
 * Stands in for the asset loader of the audio classes and puts itself in place as the current one
 * for as long as it lives. A load looks up the path, counts it and returns a request; an
 * asynchronous one either calls back at once or waits in pending until the test calls Finish. A
 * test can thus unload, stop or replace a sound while its load is still open, and then compare the
 * loads and unloads.
 */
#pragma once
// A loader for the audio classes under test: assets by path, a ledger of loads and unloads, and
// asynchronous loads that finish only when the test says so (or at once for paths marked ready).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "presentation/audio/AudioAssets.h"

namespace audiotest {

class FakeRequest : public Framework::Asset::IAssetRequest {
public:
    FakeRequest(std::string path, std::shared_ptr<OrlaxEngine::Object> asset, std::string error)
        : m_path(std::move(path)), m_asset(std::move(asset)), m_error(std::move(error)) {}
    std::shared_ptr<OrlaxEngine::Object> asset() const override { return m_asset; }
    const std::string& path() const override { return m_path; }
    // There is no partial progress: the value jumps from 0 to 1 when the owner sets m_done.
    float progress() const override { return m_done ? 1.0f : 0.0f; }
    bool isDone() const override { return m_done; }
    bool hasError() const override { return !m_error.empty(); }
    const std::string& error() const override { return m_error; }
    void SetError(std::string error) override { m_error = std::move(error); }
    bool isPersist() const override { return false; }
    void SetIsPersist(bool) override {}
    void Start() override {}
    // Callbacks added here are dropped. Completion is seen only through the callback given to
    // LoadAssetAsync, or by asking isDone() or Wait().
    void AddOnFinished(const Framework::Asset::AssetRequestCallback&) override {}
    void RemoveOnFinished(const Framework::Asset::AssetRequestCallback&) override {}
    void Dispose() override {}
    OrlaxEngine::WaitUntil Wait() override {
        // The condition holds a plain this, so the request must stay alive for as long as
        // something waits on it.
        return {[this] { return m_done; }};
    }
    bool m_done = false;

private:
    std::string m_path;
    std::shared_ptr<OrlaxEngine::Object> m_asset;
    std::string m_error;
};

class FakeAudioAssets : public Framework::Audio::IAudioAssets {
public:
    static constexpr const char* MixerPath = "Assets/InBundle/AudioMixer/OrvaneAudioMixer.mixer";

    FakeAudioAssets() {
        // The mixer is added before the loader becomes current, so it can be loaded from the first
        // moment.
        AddMixer();
        Framework::Audio::IAudioAssets::SetCurrent(this);
    }
    // Clears the current loader without bringing back an earlier one, so two of these must not
    // overlap.
    ~FakeAudioAssets() override { Framework::Audio::IAudioAssets::SetCurrent(nullptr); }

    // The game's mixer: the six groups under Master and the three snapshots.
    std::shared_ptr<OrlaxEngine::AudioMixer> AddMixer() {
        auto mixer = std::make_shared<OrlaxEngine::AudioMixer>("OrvaneAudioMixer");
        mixer->groups = {"Master",    "Master/BGM",  "Master/Effect", "Master/Environmental",
                         "Master/UI", "Master/Voice"};
        mixer->snapshots = {"UI_Common", "Battle_Common", "Battle_Ult"};
        mixer->parameters = {{"MasterVolume", 0.0f}};
        mixer->snapshotValues = {{"UI_Common", {{"MasterVolume", 0.0f}}},
                                 {"Battle_Common", {{"MasterVolume", -5.0f}}},
                                 {"Battle_Ult", {{"MasterVolume", -10.0f}}}};
        // Comes after the groups, snapshots and values are filled in, since it works from them.
        mixer->Build();
        assets[MixerPath] = mixer;
        ready[MixerPath] = true;
        return mixer;
    }
    // A clip of that length; ready ones answer asynchronous loads at once.
    std::shared_ptr<OrlaxEngine::AudioClip> AddClip(const std::string& path, float length,
                                                    bool isReady = true) {
        auto clip = std::make_shared<OrlaxEngine::AudioClip>(path);
        clip->length = length;
        assets[path] = clip;
        ready[path] = isReady;
        return clip;
    }

    Framework::Asset::AssetRequestPtr LoadAsset(std::string_view path,
                                                const OrlaxEngine::AssetType&) override {
        // The ready flag plays no part here: a synchronous load is done on return, even for a clip
        // added as not ready.
        auto request = Make(std::string(path));
        if (request) request->m_done = true;
        return request;
    }
    Framework::Asset::AssetRequestPtr LoadAssetAsync(std::string_view path, const OrlaxEngine::AssetType&,
                                                     Callback callback) override {
        auto request = Make(std::string(path));
        // An unknown path gives null and its callback is never called. A path listed in errors
        // gives a request, which carries the text.
        if (!request) return nullptr;
        // A path without a flag gets false from operator[]. A path that is only in errors
        // therefore waits for Finish, unless the test marks it ready.
        if (ready[request->path()]) {
            request->m_done = true;
            // Runs before this function returns, so the caller does not yet hold the returned
            // request. m_done is set first, so the callback finds the request finished.
            callback(request);
        } else {
            pending.push_back({request, std::move(callback)});
        }
        return request;
    }
    // Only counts. The asset stays available and an open load stays in pending, so it can still be
    // finished after its unload.
    void UnloadAsset(std::string_view path) override { ++unloads[std::string(path)]; }

    // Finishes the oldest pending load of the path; false when none waits.
    bool Finish(const std::string& path) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->request->path() != path) continue;
            // Taken out of the list before the callback runs, because the callback may start
            // another load, and adding to pending could invalidate the iterator. Two open loads of
            // one path need two calls of Finish.
            auto p = std::move(*it);
            pending.erase(it);
            p.request->m_done = true;
            p.callback(p.request);
            return true;
        }
        return false;
    }

    std::map<std::string, std::shared_ptr<OrlaxEngine::Object>> assets;
    std::map<std::string, bool> ready;
    std::map<std::string, std::string> errors;  // paths known but failing with this text
    std::map<std::string, int> loads, unloads;
    struct Pending {
        std::shared_ptr<FakeRequest> request;
        Callback callback;
    };
    std::vector<Pending> pending;

private:
    std::shared_ptr<FakeRequest> Make(const std::string& path) {
        // Errors are looked up first, so a path can be made to fail even though its asset is
        // present. Failing loads are counted and unknown paths are not: after one load of each,
        // loads holds 1 for the failing path and no entry for the unknown one.
        if (auto e = errors.find(path); e != errors.end()) {
            ++loads[path];
            return std::make_shared<FakeRequest>(path, nullptr, e->second);
        }
        auto it = assets.find(path);
        if (it == assets.end()) return nullptr;
        ++loads[path];
        return std::make_shared<FakeRequest>(path, it->second, "");
    }
};

}  // namespace audiotest
