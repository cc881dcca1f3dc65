#pragma once
// What a device would have shown or played, as records stamped with the frame they happened
// in. The headless player draws, plays and vibrates nothing; tests read these records instead.
// Main thread only, like the objects that write them.
#include <string>
#include <string_view>
#include <vector>

namespace OrlaxEngine {

struct Record {
    int frame = 0;        // Time::frameCount() when it was written
    std::string channel;  // "material", "shader", "commandbuffer", "camera", "particles", "audio", ...
    std::string subject;  // the object's name (or the buffer's, the parameter's)
    std::string action;   // "SetFloat", "Blit", "Simulate", ...
    std::string detail;   // the arguments as text
};

class Recorder {
public:
    static void Add(std::string_view channel, std::string_view subject, std::string_view action,
                    std::string detail = {});
    static const std::vector<Record>& All();
    // Records of one channel (and action, when given), in order.
    static std::vector<Record> Of(std::string_view channel, std::string_view action = {});
    static void Clear();
    // On by default, so tests read what a frame did; the client switches it off unless asked.
    static void SetEnabled(bool on);
    static bool Enabled();
    // Keeps only the records of the last `frames` frames (0, the default, keeps every record),
    // so a long run with the recorder on stays within a bounded memory.
    static void SetWindow(int frames);
    static int Window();
};

// Shortest round-trip text of a float, for record details.
std::string FloatText(float v);

}  // namespace OrlaxEngine
