#include "sdk/testpanel/PanelServices.h"

#include <nlohmann/json.hpp>

namespace SDKFramework {
namespace {

bool g_enabled = false;
std::shared_ptr<ITestPanelServices> g_services;

std::string Join(const std::string& kind, const std::string& name, const std::vector<std::string>& pairs) {
    std::string line = kind + " " + name;
    for (std::size_t i = 0; i < pairs.size(); ++i) line += (i == 0 ? " " : ",") + pairs[i];
    return line;
}

std::string ValueText(const AnalyticsValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value)) return nlohmann::json(*d).dump();
    return std::get<std::string>(value);
}

}  // namespace

void TestPanels::Enable(bool on) { g_enabled = on; }
bool TestPanels::Enabled() { return g_enabled; }

TestPanelSettings& TestPanelSettings::Current() {
    static TestPanelSettings settings;
    return settings;
}

void RecordingPanelServices::AttributionLog(const std::string& tag, const std::string& text) {
    calls.push_back("log " + tag + " " + text);
}

std::map<std::string, std::string> RecordingPanelServices::ConversionData(const std::string& text) {
    std::map<std::string, std::string> out;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return out;
    for (const auto& [key, value] : json.items()) out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

void RecordingPanelServices::SendAttributionEvent(const std::string& name,
                                                  const std::map<std::string, std::string>& values) {
    std::vector<std::string> pairs;
    for (const auto& [k, v] : values) pairs.push_back(k + "=" + v);
    calls.push_back(Join("event", name, pairs));
}

void RecordingPanelServices::LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                                          double revenue, const std::string& currency,
                                          const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::vector<std::string> pairs{"mediation=" + mediationNetwork, "revenue=" + ValueText(revenue),
                                   "currency=" + currency};
    for (const auto& [k, v] : parameters) pairs.push_back(k + "=" + v);
    calls.push_back(Join("revenue", monetizationNetwork, pairs));
}

void RecordingPanelServices::LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) {
    std::vector<std::string> pairs;
    for (const auto& [k, v] : parameters) pairs.push_back(k + "=" + ValueText(v));
    calls.push_back(Join("analytics", name, pairs));
}

OrlaxEngine::Routine RecordingPanelServices::ReviewInApp() {
    calls.push_back("review");
    co_return;
}

ITestPanelServices& TestPanelServices() {
    if (!g_services) g_services = std::make_shared<RecordingPanelServices>();
    return *g_services;
}

void InstallTestPanelServices(std::shared_ptr<ITestPanelServices> services) { g_services = std::move(services); }

}  // namespace SDKFramework
