/*
 * Checks three low-level helpers: text conversion between UTF-8 and code page 936, a stream over a
 * fixed block of memory, and AES encryption with a configured key. The tests pin exact bytes,
 * positions and exception types, above all for cut, broken or out-of-range input.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/util/ACodingUtility.h"
#include "core/util/AESEncrypt.h"
#include "core/util/IntPtrStream.h"
#include "engine/runtime/Debug.h"
#include "platform/CodePage.h"

using Orvane::Platform::CodePage;

namespace {

TEST(ACodingUtilityTest, CodePage936RoundTrip) {
    OrlaxEngine::Debug::SetEcho(false);
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87 abc";  // "中文 abc"
    const auto bytes = ACodingUtility::UTF8ToGB2312_Bytes(chinese);
    ASSERT_TRUE(bytes);
    // The two Chinese characters shrink from three bytes each to two and the ASCII part stays as
    // it is, so 10 bytes become 8.
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{0xD6, 0xD0, 0xCE, 0xC4, ' ', 'a', 'b', 'c'}));
    OrlaxEngine::LogCapture log;
    EXPECT_EQ(ACodingUtility::UTF8ToGB2312(chinese), chinese);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Log, chinese));
    EXPECT_EQ(ACodingUtility::GB2312ToUTF8(chinese), chinese);
    EXPECT_EQ(CodePage::ToUtf8(936, std::string(bytes->begin(), bytes->end())), chinese);

    // Characters the code page lacks (here an emoji) and broken UTF-8 become "?".
    EXPECT_EQ(ACodingUtility::GB2312ToUTF8("a\xF0\x9F\x90\x9F"
                                           "b"),
              "a?b");
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_EQ(ACodingUtility::GB2312ToUTF8("a\xFF"
                                           "b"),
              "a?b");
    // 0xD6 opens a two-byte character whose second byte is missing; the result is U+FFFD, the
    // replacement character.
    EXPECT_EQ(CodePage::ToUtf8(936, "\xD6"), "\xEF\xBF\xBD");  // cut short
    EXPECT_EQ(CodePage::FromUtf8(12345678, "x"), std::nullopt);
}

TEST(ACodingUtilityTest, BytesToStringIsAscii) {
    const std::vector<uint8_t> bytes{72, 105, 200};
    // 72 and 105 are H and i; 200 lies above the ASCII limit of 127 and becomes "?".
    EXPECT_EQ(ACodingUtility::BytesToString(bytes), "Hi?");
}

TEST(IntPtrStreamTest, ReadsStayInsideTheBlock) {
    const std::array<uint8_t, 4> block{1, 2, 3, 4};
    IntPtrStream s(block.data(), 4);
    std::vector<uint8_t> buffer(12, 0);
    // Ten bytes are asked for but four are left, so buffer[2] to buffer[5] are filled. Offset 2
    // plus 10 just fits the buffer of 12.
    EXPECT_EQ(s.Read(buffer, 2, 10), 4);
    EXPECT_EQ(buffer[2], 1);
    EXPECT_EQ(buffer[5], 4);
    EXPECT_EQ(s.Position(), 4);
    // Exactly at the end a block read returns 0; only beyond the end, as at position 5 below, does
    // it throw.
    EXPECT_EQ(s.Read(buffer, 0, 10), 0);
    EXPECT_THROW(s.ReadByte(), EndOfStreamException);
    EXPECT_EQ(s.Position(), 5);  // kept where it failed
    EXPECT_THROW(s.Read(buffer, 0, 1), EndOfStreamException);
    // 4 + 9 exceeds the 12 bytes of the buffer. The position is past the end as well, so the
    // buffer range is checked first.
    EXPECT_THROW(s.Read(buffer, 4, 9), std::out_of_range);

    // The failed seek still moves the position to -1, and the failing ReadByte leaves it there.
    EXPECT_THROW(s.Seek(-1, IntPtrStream::SeekOrigin::Begin), EndOfStreamException);
    EXPECT_THROW(s.ReadByte(), EndOfStreamException);
    EXPECT_EQ(s.Position(), -1);
    EXPECT_EQ(s.Seek(0, IntPtrStream::SeekOrigin::End), 4);
    EXPECT_EQ(s.Seek(-3, IntPtrStream::SeekOrigin::Current), 1);
    EXPECT_EQ(s.ReadByte(), 2);
    EXPECT_EQ(*s.CurPtr(), 3);
    // Goes from 2 to 4, the end itself, which is allowed; one step more is not.
    s.IncreaseOffset(2);
    EXPECT_THROW(s.IncreaseOffset(1), EndOfStreamException);
    EXPECT_THROW(s.SetPosition(int64_t{1} << 32), EndOfStreamException);  // not folded into range
    // Length plus INT64_MAX does not fit into 64 bits and must not wrap round to a valid position.
    EXPECT_THROW(s.Seek(INT64_MAX, IntPtrStream::SeekOrigin::End), EndOfStreamException);
    EXPECT_THROW(s.Write(buffer, 0, 1), NotImplementedException);
    EXPECT_EQ(s.Length(), 4);
    EXPECT_FALSE(s.CanWrite());
}

TEST(AESEncryptTest, EcbWithPaddingUnderTheConfiguredKey) {
    // The key is static state and may already be set, so the unconfigured case is checked only
    // when it applies.
    if (!AESEncrypt::IsConfigured()) {
        EXPECT_THROW(AESEncrypt::Encrypt({}), AESEncrypt::CryptographicException);
    }
    EXPECT_THROW(AESEncrypt::Configure("short", "0123456789abcdef"), AESEncrypt::CryptographicException);
    AESEncrypt::Configure("0123456789abcdef0123456789abcdef", "fedcba9876543210");
    const auto empty = AESEncrypt::Encrypt({});
    EXPECT_EQ(empty.size(), 16u);
    EXPECT_TRUE(AESEncrypt::Decrypt(empty).empty());

    const std::vector<uint8_t> text(16, 'a');
    const auto cipher = AESEncrypt::Encrypt(text);
    EXPECT_EQ(cipher.size(), 32u);  // a whole block of padding
    const std::vector<uint8_t> firstBlock{0x3e, 0x6f, 0x04, 0x6e, 0x89, 0x43, 0x31, 0x4b,
                                          0x83, 0x9d, 0x17, 0x30, 0x1b, 0x1a, 0xb9, 0xf0};
    // In ECB each block is encrypted on its own, so the first 16 bytes depend only on the key and
    // the first plain block, not on the padding.
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 16), firstBlock);
    EXPECT_EQ(AESEncrypt::Decrypt(cipher), text);
    EXPECT_THROW(AESEncrypt::Decrypt(std::vector<uint8_t>(15)), AESEncrypt::CryptographicException);
    // A whole block, unlike the 15 bytes above, but what it decrypts to under this key does not
    // end in valid padding.
    EXPECT_THROW(AESEncrypt::Decrypt(std::vector<uint8_t>(16)), AESEncrypt::CryptographicException);
}

}  // namespace
