// UTF-8 of drawn text: well-formed sequences decode to their code points, and every maximal
// ill-formed part becomes one U+FFFD, the bytes after it decoded afresh.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Font.h"

namespace {

using OrlaxEngine::Font;

// One row of the table; what is printed on failure to tell the rows apart. The bytes come from C
// literals, so a row built this way cannot contain a zero byte.
struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
};

TEST(FontDecodeTest, DecodesStrictlyWithOneReplacementPerMaximalIllFormedPart) {
    // A continuation byte joins a part only if it could still lead to a valid character. E2 82
    // before x is a good start and gives one U+FFFD, while E0 must be followed by A0 to BF, so E0
    // 80 AF gives three. The literal ending in F0 9F is split before "a", since a hex escape would
    // otherwise take that letter as another digit.
    const Case cases[] = {
        {"ascii and every length", "a\xC2\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F", U"a\u00A9\u20AC\U0001F41F"},
        {"the edges of the ranges",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
         U"\u007F\u0080\u07FF\u0800\uD7FF\uE000\U0010FFFF"},
        {"overlong two bytes", "\xC0\xAF\xC1\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuations", "\x80\xBFx", U"\uFFFD\uFFFDx"},
        {"a cut sequence is one replacement", "\xE2\x82x\xF0\x9F\x90", U"\uFFFDx\uFFFD"},
        {"the breaking byte starts anew",
         "\xE2\xC2\xA9\xF0\x9F"
         "a",
         U"\uFFFD\u00A9\uFFFDa"},
        {"lead bytes that never start", "\xF8\x88\x80\x80\x80\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"nothing", "", U""},
    };
    // Uses EXPECT rather than ASSERT, so one bad row does not hide the rows after it.
    for (const Case& c : cases) EXPECT_EQ(Font::Decode(c.bytes), c.expected) << c.what;
}

}  // namespace
