// The update configuration: the packaged platform tag (the input up to a NUL byte) and the XML
// of every platform's server (the rest). An accepted configuration must name a server address
// and a root, without quotes, for both the plain and the "-obb" form.
#include "FuzzSupport.h"
#include "resources/PackagedTexts.h"
#include "resources/PlatformUpdateConfig.h"

using namespace Framework::FileSys;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    PackagedTexts::SetRoot((fuzz::Scratch() / "res").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [tag, xml] = fuzz::SplitAtNul(data, size);
    const fs::path config = fuzz::Scratch() / "res" / "Config";
    fuzz::WriteFile(config / "update_platform.txt", tag);
    fuzz::WriteFile(config / "update_allplatform.xml", xml);
    for (bool obb : {false, true}) {
        const auto parsed = PlatformUpdateConfig::CreateFromConfig(obb);
        if (!parsed) continue;
        for (const std::string* value :
             {&parsed->Resource_Update_RemoteIP, &parsed->Resource_Update_RemoteRoot}) {
            fuzz::Check(!value->empty(), "an accepted configuration without a server address or root");
            fuzz::Check(value->find('"') == std::string::npos, "a server address kept its quotes");
        }
        fuzz::Check(parsed->Resource_Update_Backups.size() % 2 == 0, "the backups are not pairs");
    }
    return 0;
}
