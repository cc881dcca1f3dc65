#pragma once
// What the SDK test panels need beyond the facade: their developer switch, their settings, and
// the service clients only the aggregate panel calls (attribution events, analytics, the store
// review). Nothing of those clients runs on this machine; the installed services default to a
// recording stand-in that tests read. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Routine.h"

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
    virtual void SendAttributionEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    // An ad revenue through the attribution package's revenue connector; parameters in order.
    virtual void LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                              double revenue, const std::string& currency,
                              const std::vector<std::pair<std::string, std::string>>& parameters) = 0;
    virtual void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    // The store's in-app review flow, run as a routine of the caller.
    virtual OrlaxEngine::Routine ReviewInApp() = 0;
};

class RecordingPanelServices : public ITestPanelServices {
public:
    void AttributionLog(const std::string& tag, const std::string& text) override;
    std::map<std::string, std::string> ConversionData(const std::string& text) override;
    void SendAttributionEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    void LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork, double revenue,
                      const std::string& currency,
                      const std::vector<std::pair<std::string, std::string>>& parameters) override;
    void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    OrlaxEngine::Routine ReviewInApp() override;

    // One line per call, as "kind name k=v,k=v".
    std::vector<std::string> calls;
};

ITestPanelServices& TestPanelServices();
// None puts a fresh recording stand-in back.
void InstallTestPanelServices(std::shared_ptr<ITestPanelServices> services);

}  // namespace SDKFramework
