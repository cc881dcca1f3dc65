#pragma once
// What the SDK test panels need beyond the facade: their developer switch, their settings, and
// the service clients only the aggregate panel calls (attribution events, analytics), and what
// the mobile-ads panel needs of the ads SDK beyond the advertising items' interface
// (Admob::IMobileAds). Nothing of those clients runs on this machine; the installed services
// default to a recording stand-in that tests read. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/ads/MobileAds.h"

namespace SDKFramework {

// The developer switch of both panels, off unless a developer build turns it on. A panel
// placed in a scene while it is off removes itself at its creation and draws nothing.
class TestPanels {
public:
    static void Enable(bool on);
    static bool Enabled();
};

struct TestPanelSettings {
    std::string testGameServer = "http://127.0.0.1:8081/";
    std::string privacyUrl = "http://privacy.orvane.test/agreement_zh.html";
    std::string termsUrl = "http://terms.orvane.test/agreement_zh.html";
    std::string phoneNumber = "13800000000";
    std::string storeProductCode = "orvane.test.gold1";
    // The login check sends the user id and the authorisation code as a form body, so that they
    // stay out of addresses that proxies and servers log; off for an endpoint that only takes
    // them as query values.
    bool verifyWithPost = true;

    static TestPanelSettings& Current();
};

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class ITestPanelServices {
public:
    virtual ~ITestPanelServices() = default;
    // The attribution package's own log, under a tag.
    virtual void AttributionLog(const std::string& tag, const std::string& text) = 0;
    // The attribution package's reading of conversion data into keys and values.
    virtual std::map<std::string, std::string> ConversionData(const std::string& text) = 0;
    virtual void SendAttributionEvent(const std::string& name,
                                      const std::map<std::string, std::string>& values) = 0;
    virtual void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

class RecordingPanelServices : public ITestPanelServices {
public:
    void AttributionLog(const std::string& tag, const std::string& text) override;
    std::map<std::string, std::string> ConversionData(const std::string& text) override;
    void SendAttributionEvent(const std::string& name,
                              const std::map<std::string, std::string>& values) override;
    void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    // One line per call, as "kind name k=v,k=v".
    std::vector<std::string> calls;
};

ITestPanelServices& TestPanelServices();
// None puts a fresh recording stand-in back.
void InstallTestPanelServices(std::shared_ptr<ITestPanelServices> services);

// The mobile-ads SDK's set-up and tools. Callbacks may come on any thread.
class IAdsTestTools {
public:
    virtual ~IAdsTestTools() = default;
    virtual void SetRaiseAdEventsOnMainThread(bool on) = 0;
    virtual void Initialize(std::function<void(const std::string& status)> done) = 0;
    virtual void OpenAdInspector(std::function<void()> closed) = 0;
    virtual std::string BannerResponseInfo(const Admob::IBannerView& view) = 0;
};

class RecordingAdsTestTools : public IAdsTestTools {
public:
    void SetRaiseAdEventsOnMainThread(bool on) override;
    void Initialize(std::function<void(const std::string& status)> done) override;
    void OpenAdInspector(std::function<void()> closed) override;
    std::string BannerResponseInfo(const Admob::IBannerView& view) override;

    // "main thread on", "initialize", "inspector", in call order.
    std::vector<std::string> calls;
    std::function<void(const std::string&)> initialized;
};

IAdsTestTools& AdsTestTools();
// None puts a fresh recording stand-in back.
void InstallAdsTestTools(std::shared_ptr<IAdsTestTools> tools);

}  // namespace SDKFramework
