#pragma once
// Classification of the device's graphics processor from its reported name: the family, and the
// model number of Adreno and Mali-T chips. Stateless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Gameplay {

enum class CGpuDetectType {
    adreno = 0,
    mali = 1,
    tegra = 2,
    vivante = 3,
    powervr = 4,
    Unknown = 5,
    Unsupport = 6
};

class CGpuDetect {
public:
    // "adreno", "mali", "vivante", "powervr", "unknow", or "tokenerror" for a name without tokens.
    static std::string DetectAndroidType(std::string_view gpuName);
    // The same as an enumeration; the lower-cased tokens through tokensInfo.
    static CGpuDetectType checkGPU_Android(std::string_view gpuName, std::vector<std::string>& tokensInfo);
    // Split at blank, tab, carriage return, line feed, "+", "-", ":" and U+0000; empty pieces
    // dropped; letter case kept.
    static std::vector<std::string> Split2Tokens(std::string_view gpuName);
    // Some token contains key (exact case).
    static bool isTokensContains(const std::vector<std::string>& tokens, std::string_view key);
    // The first token that is a whole 32-bit integer, else -1.
    static int32_t GetFromTokens_AnrenoNumber(const std::vector<std::string>& tokens);
    // The Mali-T model number ("t880", "t628mp6"), else -1. Expects lower-case tokens.
    static int32_t GetFromTokens_MailNumber(const std::vector<std::string>& tokens);
    static bool TryGetInt(std::string_view str, int32_t& val);
};

}  // namespace Gameplay
