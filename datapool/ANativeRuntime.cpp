/*
 * Hands the data-table library two static functions to call back with raw buffers. Both convert by
 * way of UTF-8 and do the whole conversion on each call, so measuring with a null output and then
 * filling a buffer converts the text twice.
 */
#include "datapool/ANativeRuntime.h"

#include <cstring>
#include <string>

#include "datapool/detail/Utf.h"
#include "platform/CodePage.h"

void ANativeRuntime::Init() {
    setupAssetFILEWrapper();
    InitEncodingConvertor();
}

void ANativeRuntime::InitEncodingConvertor() {
    exp_init_encodingConverter(&ANativeRuntime::WcsToMbsConverter, &ANativeRuntime::MbsToWcsConverter);
}

int32_t ANativeRuntime::WcsToMbsConverter(int32_t codePage, const void* input, int32_t inputLength,
                                          void* output, int32_t outputSize) {
    // A null input or a length of zero or less counts as empty text.
    std::u16string text(inputLength > 0 && input ? static_cast<std::size_t>(inputLength) : 0, u'\0');
    if (!text.empty()) std::memcpy(text.data(), input, text.size() * 2);
    // Through UTF-8: an unpaired surrogate becomes U+FFFD there, then "?" like any character the
    // code page lacks.
    const auto bytes = Orvane::Platform::CodePage::FromUtf8(
        codePage, script::detail::Utf8FromUtf16(text.data(), text.size()));
    // The count is returned as int32_t, so a longer result has to fail here instead of turning
    // negative.
    if (!bytes || bytes->size() > static_cast<std::size_t>(INT32_MAX)) return -1;
    const auto count = static_cast<int32_t>(bytes->size());
    // Tested before the size, so a measuring call works with any outputSize, even 0.
    if (!output) return count;
    if (count > outputSize) return -1;
    std::memcpy(output, bytes->data(), bytes->size());
    return count;
}

int32_t ANativeRuntime::MbsToWcsConverter(int32_t codePage, const void* input, int32_t inputLength,
                                          void* output, int32_t outputSize) {
    const std::string_view bytes(static_cast<const char*>(input),
                                 inputLength > 0 && input ? static_cast<std::size_t>(inputLength) : 0);
    const auto utf8 = Orvane::Platform::CodePage::ToUtf8(codePage, bytes);
    if (!utf8) return -1;
    const std::u16string text = script::detail::Utf16FromUtf8(*utf8);
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return -1;
    const auto count = static_cast<int32_t>(text.size());
    if (!output) return count;
    if (count > outputSize) return -1;
    // Sizes are in code units but the copy is in bytes: 3 units copy 6 bytes.
    std::memcpy(output, text.data(), text.size() * 2);
    return count;
}
