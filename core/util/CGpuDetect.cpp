/*
 * Sorts GPU names into families by their first words and reads model numbers from the remaining
 * ones. checkGPU_Android lowers and splits the name and hands the tokens back to its caller, in
 * the form the number readers take. Those compare with lower-case letters, so tokens split from a
 * name that was not lowered can be missed.
 */
#include "core/util/CGpuDetect.h"

#include "core/reflection/NumberText.h"

namespace Gameplay {
namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '+' || c == '-' || c == ':' || c == '\0';
}

// Changes ASCII letters alone, independent of the locale; other bytes pass through.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::vector<std::string> CGpuDetect::Split2Tokens(std::string_view gpuName) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < gpuName.size()) {
        while (i < gpuName.size() && IsSeparator(gpuName[i])) ++i;
        const std::size_t start = i;
        while (i < gpuName.size() && !IsSeparator(gpuName[i])) ++i;
        // Separators at the end leave nothing between start and i, so no empty token is added.
        // "Mali-T880 MP4" gives Mali, T880 and MP4.
        if (i > start) tokens.emplace_back(gpuName.substr(start, i - start));
    }
    return tokens;
}

CGpuDetectType CGpuDetect::checkGPU_Android(std::string_view gpuName, std::vector<std::string>& tokensInfo) {
    tokensInfo = Split2Tokens(Lower(gpuName));
    if (tokensInfo.empty()) return CGpuDetectType::Unknown;
    const std::string& t0 = tokensInfo[0];
    // A view into tokensInfo, valid while the vector is unchanged; it is empty when there is one
    // token.
    const std::string_view t1 = tokensInfo.size() > 1 ? std::string_view(tokensInfo[1]) : std::string_view();
    // Matched anywhere within the first token, while the names below must fill a whole token.
    if (t0.find("vivante") != std::string::npos) return CGpuDetectType::vivante;
    if (t0 == "adreno") return CGpuDetectType::adreno;
    if (t0 == "powervr" || t0 == "imagination" || t0 == "sgx") return CGpuDetectType::powervr;
    if (t0 == "arm" || t0 == "mali" || t1 == "mali") return CGpuDetectType::mali;
    return CGpuDetectType::Unknown;
}

std::string CGpuDetect::DetectAndroidType(std::string_view gpuName) {
    std::vector<std::string> tokens;
    switch (checkGPU_Android(gpuName, tokens)) {
        case CGpuDetectType::adreno:
            return "adreno";
        case CGpuDetectType::mali:
            return "mali";
        case CGpuDetectType::tegra:
            return "tegra";
        case CGpuDetectType::vivante:
            return "vivante";
        case CGpuDetectType::powervr:
            return "powervr";
        default:
            // Tells a name without any token from one whose family was not recognised.
            return tokens.empty() ? "tokenerror" : "unknow";
    }
}

bool CGpuDetect::isTokensContains(const std::vector<std::string>& tokens, std::string_view key) {
    for (const auto& t : tokens)
        if (t.find(key) != std::string::npos) return true;
    return false;
}

int32_t CGpuDetect::GetFromTokens_AnrenoNumber(const std::vector<std::string>& tokens) {
    for (const auto& t : tokens) {
        int32_t v = 0;
        // The first token that parses wins: adreno, (tm), 530 gives 530.
        if (TryGetInt(t, v)) return v;
    }
    return -1;
}

int32_t CGpuDetect::GetFromTokens_MailNumber(const std::vector<std::string>& tokens) {
    for (const auto& t : tokens) {
        if (t.size() < 3) continue;
        const bool s = t.front() == 't';
        const std::size_t k = t.rfind("mp");
        const std::size_t from = s ? 1 : 0;
        std::string_view digits;
        // Takes the digits between a leading t and the last "mp": for t880mp4, from is 1 and k is
        // 4, which leaves 880.
        if (k != std::string::npos && k > 0)
            digits = k >= from ? std::string_view(t).substr(from, k - from) : std::string_view();
        else
            digits = std::string_view(t).substr(from);
        int32_t v = 0;
        TryGetInt(digits, v);
        // A positive number without the leading t ends the search: 450mp4 gives -1, and later
        // tokens are not tried.
        if (v > 0) return s ? v : -1;
    }
    return -1;
}

bool CGpuDetect::TryGetInt(std::string_view str, int32_t& val) {
    const auto parsed = Framework::TryParseInteger<int32_t>(str);
    // Written on failure too, so a caller may ignore the result and test val for 0.
    val = parsed.value_or(0);
    return parsed.has_value();
}

}  // namespace Gameplay
