/*
 * Holds the panels' process-wide switch, settings and two replaceable service objects, and writes
 * calls on the default services down as text lines. An accessor builds a recorder when none is
 * installed, so installing null makes its next call start a new one with no recorded calls. An
 * install releases the previous object, so a reference taken from an accessor should not be kept
 * across it.
 */
#include "sdk/testpanel/PanelServices.h"

#include <nlohmann/json.hpp>

namespace SDKFramework {
namespace {

bool g_enabled = false;
std::shared_ptr<ITestPanelServices> g_services;
std::shared_ptr<IAdsTestTools> g_adsTools;

// Buy with a=1 and b=2 as an event gives "event buy a=1,b=2"; without pairs nothing follows the
// name.
std::string Join(const std::string& kind, const std::string& name, const std::vector<std::string>& pairs) {
    std::string line = kind + " " + name;
    for (std::size_t i = 0; i < pairs.size(); ++i) line += (i == 0 ? " " : ",") + pairs[i];
    return line;
}

std::string ValueText(const AnalyticsValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    // std::to_string would write 2.5 as 2.500000; the JSON dump gives 2.5 and keeps 2.0 distinct
    // from the integer 2.
    if (auto* d = std::get_if<double>(&value)) return nlohmann::json(*d).dump();
    return std::get<std::string>(value);
}

}  // namespace

void TestPanels::Enable(bool on) {
    g_enabled = on;
}
bool TestPanels::Enabled() {
    return g_enabled;
}

TestPanelSettings& TestPanelSettings::Current() {
    static TestPanelSettings settings;
    return settings;
}

void RecordingPanelServices::AttributionLog(const std::string& tag, const std::string& text) {
    calls.push_back("log " + tag + " " + text);
}

std::map<std::string, std::string> RecordingPanelServices::ConversionData(const std::string& text) {
    std::map<std::string, std::string> out;
    // With exceptions off, malformed text becomes a discarded value, which is no object and so
    // yields an empty map.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return out;
    for (const auto& [key, value] : json.items())
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

void RecordingPanelServices::SendAttributionEvent(const std::string& name,
                                                  const std::map<std::string, std::string>& values) {
    std::vector<std::string> pairs;
    // The map yields its keys sorted, whatever order the caller added them in; analytics
    // parameters keep the caller's order.
    for (const auto& [k, v] : values) pairs.push_back(k + "=" + v);
    calls.push_back(Join("event", name, pairs));
}

void RecordingPanelServices::LogAnalyticsEvent(const std::string& name,
                                               const AnalyticsParameters& parameters) {
    std::vector<std::string> pairs;
    for (const auto& [k, v] : parameters) pairs.push_back(k + "=" + ValueText(v));
    calls.push_back(Join("analytics", name, pairs));
}

ITestPanelServices& TestPanelServices() {
    if (!g_services) g_services = std::make_shared<RecordingPanelServices>();
    return *g_services;
}

void InstallTestPanelServices(std::shared_ptr<ITestPanelServices> services) {
    g_services = std::move(services);
}

void RecordingAdsTestTools::SetRaiseAdEventsOnMainThread(bool on) {
    calls.push_back(on ? "main thread on" : "main thread off");
}
void RecordingAdsTestTools::Initialize(std::function<void(const std::string& status)> done) {
    calls.push_back("initialize");
    // Held back rather than run, so a test decides when initialisation completes.
    initialized = std::move(done);
}
void RecordingAdsTestTools::OpenAdInspector(std::function<void()> closed) {
    calls.push_back("inspector");
    if (closed) closed();
}
std::string RecordingAdsTestTools::BannerResponseInfo(const Admob::IBannerView&) {
    return "stand-in banner response";
}

IAdsTestTools& AdsTestTools() {
    if (!g_adsTools) g_adsTools = std::make_shared<RecordingAdsTestTools>();
    return *g_adsTools;
}

void InstallAdsTestTools(std::shared_ptr<IAdsTestTools> tools) {
    g_adsTools = std::move(tools);
}

}  // namespace SDKFramework
