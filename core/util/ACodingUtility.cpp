/*
 * Encodes UTF-8 text as GBK bytes and, where a text is wanted, decodes those bytes again, so
 * callers get UTF-8 back and not GBK. The two text functions share RoundTrip and differ in logging
 * and in what a failure returns.
 */
#include "core/util/ACodingUtility.h"

#include "core/logging/CLogger.h"
#include "platform/CodePage.h"

using Orvane::Platform::CodePage;

namespace {

std::optional<std::string> RoundTrip(std::string_view str) {
    const auto bytes = CodePage::FromUtf8(CodePage::GBK, str);
    if (!bytes) return std::nullopt;
    return CodePage::ToUtf8(CodePage::GBK, *bytes);
}

}  // namespace

std::optional<std::string> ACodingUtility::UTF8ToGB2312(std::string_view str) {
    try {
        auto text = RoundTrip(str);
        // Inside the try, so a std::exception from logging also ends as no text.
        if (text) Framework::Log::CLogger::Log(*text);
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> ACodingUtility::UTF8ToGB2312_Bytes(std::string_view str) {
    try {
        const auto bytes = CodePage::FromUtf8(CodePage::GBK, str);
        if (!bytes) return std::nullopt;
        return std::vector<uint8_t>(bytes->begin(), bytes->end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ACodingUtility::GB2312ToUTF8(std::string_view str) {
    try {
        // A caller cannot tell a failure from an empty result here.
        return RoundTrip(str).value_or(std::string());
    } catch (const std::exception&) {
        return {};
    }
}

std::string ACodingUtility::BytesToString(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t b : bytes) out += b > 127 ? '?' : static_cast<char>(b);
    return out;
}
