#pragma once
// A content server on the loopback host serving the remote root under "/res/", the loopback
// switch on so the update talks to it, recorded analytics, and a runner that steps frames until
// a routine ends or a deadline passes.
#include <chrono>
#include <map>
#include <thread>

#include "ResourcesFixture.h"
#include "core/logging/InternalGA.h"
#include "platform/Md5.h"
#include "testing/http/HttpTestUtil.h"
#include "testing/http/TestHttpServer.h"

namespace restest {

inline std::string Md5Of(std::string_view bytes) {
    return Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), true);
}

class UpdateTest : public ResourcesTest {
protected:
    UpdateTest() {
        Framework::FileSys::FileSystem::SetRemote(server.BaseUrl() + "/", server.Url("/res/"));
        Framework::FileSys::FileSystem::SetLoopbackIsRemote(true);
        // A list without the files the start-up reads is refused; they are listed and already
        // installed, so the tests see only their own files move.
        for (const std::string& name : StartupFiles()) {
            Remote(name, "startup " + name);
            Write(Data(name), "startup " + name);
        }
        QVSDK::InternalGA::SetBackend(
            [this](const std::string& type, const std::string& key, const std::string& json) {
                std::lock_guard lock(analyticsMutex);
                analytics.push_back(type + " " + key + " " + json);
            });
    }
    ~UpdateTest() override {
        QVSDK::InternalGA::SetBackend(nullptr);
        Framework::FileSys::FileSystem::SetLoopbackIsRemote(false);
        Framework::FileSys::FileSystem::SetRemoteBackups({});
    }

    // Steps frames of `delta` seconds until the routine ends (false when the deadline passes
    // first); the network works on other threads meanwhile.
    bool RunUntilDone(OrlaxEngine::Routine routine, float delta = 0.0f,
                      std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        OrlaxEngine::Coroutine c = host->StartCoroutine(std::move(routine));
        return StepWhile([&] { return c.IsRunning(); }, delta, deadline);
    }
    // Steps frames while `busy` holds, at most until the deadline; true when it stopped holding.
    template <class Pred>
    bool StepWhile(Pred&& busy, float delta = 0.0f,
                   std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (busy()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            player.Step(delta);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    static std::vector<std::string> StartupFiles() {
        std::vector<std::string> names{std::string(Framework::FileSys::FileSystem::IN_BUNDLE_ASSETS_MAP)};
        for (std::string_view b : Framework::FileSys::FileSystem::RELEASE_BUNDLE_LIST) names.emplace_back(b);
        return names;
    }

    // A file on the content server, listed in the remote list at Publish.
    void Remote(const std::string& name, const std::string& bytes, const std::string& dlc = "") {
        server.AddFile("/res/" + name, bytes);
        remoteBytes[name] = bytes;
        remoteList[name] = name + "|" + Md5Of(bytes) + "|" + std::to_string(bytes.size()) + "|" + dlc;
    }
    void Publish(std::int64_t buildNo) {
        std::string list;
        for (const auto& [name, line] : remoteList) list += line + "\n";
        server.AddFile("/res/FilesMD5.txt", list);
        server.AddFile("/res/BuildNo.txt", std::to_string(buildNo));
    }
    // A file packaged with the application, with its line for the package list.
    std::string Packaged(const std::string& name, const std::string& bytes) {
        Write((root / "package" / name).string(), bytes);
        return name + "|" + Md5Of(bytes) + "|" + std::to_string(bytes.size()) + "\n";
    }

    struct Result {
        std::vector<std::string> errors;  // "phase: message"
        std::vector<std::string> phases;  // progress phases, each once per run of them
    };
    Result Update(Framework::FileSys::FileSystem& fsys, bool stopAfterPre = false) {
        Result r;
        auto onError = [&r](const std::string& p, const std::string& m) { r.errors.push_back(p + ": " + m); };
        EXPECT_TRUE(RunUntilDone(fsys.PreUpdate(onError)));
        if (!r.errors.empty() || stopAfterPre) return r;
        EXPECT_TRUE(RunUntilDone(fsys.DoUpdate(
            [&r](const std::string& p, const std::string&, float, float, int, int, std::int64_t,
                 std::int64_t) {
                if (r.phases.empty() || r.phases.back() != p) r.phases.push_back(p);
            },
            onError)));
        return r;
    }

    std::vector<std::string> Analytics() {
        std::lock_guard lock(analyticsMutex);
        return analytics;
    }

    Orvane::Testing::TestHttpServer server;
    std::map<std::string, std::string> remoteList;
    std::map<std::string, std::string> remoteBytes;
    std::mutex analyticsMutex;
    std::vector<std::string> analytics;
};

}  // namespace restest
