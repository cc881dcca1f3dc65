/*
 * Keeps one process-wide list of records that Add appends to and All and Of read back. Each record
 * is stamped with the current frame, and a positive window makes old frames drop off as the list
 * is used. Since the list stays in frame order, trimming only ever cuts from its front.
 */
#include "engine/rendering/Recorder.h"

#include <charconv>

#include "engine/runtime/Time.h"

namespace OrlaxEngine {
namespace {
struct Store {
    std::vector<Record> records;
    bool enabled = true;
    int window = 0;
};
Store& S() {
    static Store s;
    return s;
}

// With a window of 3 at frame 10, frame 7 is stale (7 <= 10 - 3) while 8, 9 and 10 stay.
bool Stale(const Store& s, const Record& r, int now) {
    return s.window > 0 && r.frame <= now - s.window;
}

// Records are in frame order, so the stale ones are a prefix. Trimmed on reads always, and on
// writes once the prefix is as long as the rest, which keeps each write amortised O(1).
void Trim(Store& s, bool always) {
    if (s.window <= 0 || s.records.empty()) return;
    const int now = Time::frameCount();
    if (!Stale(s, s.records.front(), now)) return;
    std::size_t n = 0;
    while (n < s.records.size() && Stale(s, s.records[n], now)) ++n;
    if (always || n * 2 >= s.records.size()) s.records.erase(s.records.begin(), s.records.begin() + n);
}
}  // namespace

void Recorder::Add(std::string_view channel, std::string_view subject, std::string_view action,
                   std::string detail) {
    auto& s = S();
    if (!s.enabled) return;
    Trim(s, false);
    s.records.push_back(Record{Time::frameCount(), std::string(channel), std::string(subject),
                               std::string(action), std::move(detail)});
}

// The reference points into the live list, so a later Add, Clear or trim can invalidate its
// elements. Of returns copies instead.
const std::vector<Record>& Recorder::All() {
    Trim(S(), true);
    return S().records;
}

std::vector<Record> Recorder::Of(std::string_view channel, std::string_view action) {
    std::vector<Record> out;
    for (const auto& r : All())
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
void Recorder::SetWindow(int frames) {
    S().window = frames > 0 ? frames : 0;
    Trim(S(), true);
}
int Recorder::Window() {
    return S().window;
}

std::string FloatText(float v) {
    char buf[32];
    // to_chars writes no terminator, so r.ptr marks where the text ends.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace OrlaxEngine
