#pragma once
// The outside packages the facade starts with the keys the device hands out: crash reporter,
// attribution, ad mediation, ad revenue. Nothing of theirs runs on this machine; the recording
// stand-in notes what was started (tests read it).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SDKFramework {

class IOutsidePackages {
public:
    virtual ~IOutsidePackages() = default;
    virtual void StartCrashReporter(const std::string& appId, bool debug) = 0;
    // No app id; callbacks go to the facade, which handles none of them.
    virtual void StartAttribution(const std::string& devKey, bool debug) = 0;
    // No ad unit list.
    virtual void StartAdMediation(const std::string& sdkKey) = 0;
    virtual void StartAdRevenue(bool debug) = 0;
};

class RecordingPackages : public IOutsidePackages {
public:
    struct Start {
        std::string package;  // "crash reporter", "attribution", "ad mediation", "ad revenue"
        std::string key;
        bool debug = false;
    };
    void StartCrashReporter(const std::string& appId, bool debug) override {
        Add({"crash reporter", appId, debug});
    }
    void StartAttribution(const std::string& devKey, bool debug) override {
        Add({"attribution", devKey, debug});
    }
    void StartAdMediation(const std::string& sdkKey) override { Add({"ad mediation", sdkKey, false}); }
    void StartAdRevenue(bool debug) override { Add({"ad revenue", "", debug}); }
    std::vector<Start> Starts() const {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }

private:
    void Add(Start s) {
        std::lock_guard lock(m_mutex);
        m_starts.push_back(std::move(s));
    }
    mutable std::mutex m_mutex;
    std::vector<Start> m_starts;
};

IOutsidePackages& OutsidePackages();
// None puts a fresh recording stand-in back.
void InstallOutsidePackages(std::shared_ptr<IOutsidePackages> packages);

}  // namespace SDKFramework
