// The privacy panel's remote configuration: "\r\n"-separated lines whose first two carry the
// version and the text after '='. An accepted configuration's values hold no '=' and no line
// break, and a version is read as a number only when it is a whole decimal.
#include <string>

#include "FuzzSupport.h"
#include "sdk/device/PanelAgreePrivacy.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::AsText(data, size));
    const auto config = PanelAgreePrivacy::ParseConfig(text);
    if (!config) return 0;
    for (const std::string* value : {&config->version, &config->content}) {
        fuzz::Check(value->find('=') == std::string::npos, "a value holds an '='");
        fuzz::Check(value->find("\r\n") == std::string::npos, "a value holds a line break");
    }
    if (config->number) {
        const std::string& v = config->version;
        const std::size_t digits = !v.empty() && v[0] == '-' ? 1 : 0;
        fuzz::Check(v.size() > digits && v.find_first_not_of("0123456789", digits) == std::string::npos,
                    "a version number read from text that is not a whole decimal");
    }
    return 0;
}
