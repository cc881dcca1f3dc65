#include "engine/rendering/Recorder.h"

#include <charconv>

#include "engine/runtime/Time.h"

namespace OrlaxEngine {
namespace {
struct Store {
    std::vector<Record> records;
    bool enabled = true;
};
Store& S() {
    static Store s;
    return s;
}
}  // namespace

void Recorder::Add(std::string_view channel, std::string_view subject, std::string_view action,
                   std::string detail) {
    auto& s = S();
    if (!s.enabled) return;
    s.records.push_back(Record{Time::frameCount(), std::string(channel), std::string(subject),
                               std::string(action), std::move(detail)});
}

const std::vector<Record>& Recorder::All() {
    return S().records;
}

std::vector<Record> Recorder::Of(std::string_view channel, std::string_view action) {
    std::vector<Record> out;
    for (const auto& r : S().records)
        if (r.channel == channel && (action.empty() || r.action == action)) out.push_back(r);
    return out;
}

void Recorder::Clear() {
    S().records.clear();
}
void Recorder::SetEnabled(bool on) {
    S().enabled = on;
}
bool Recorder::Enabled() {
    return S().enabled;
}

std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace OrlaxEngine
