/*
 * Checks how a class name is read from a small text file: a missing file gives the default, while
 * an existing one gives its text, whole or trimmed, up to a size limit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/reflection/ClassIndirection.h"

using Framework::ClassNameText;
using Framework::kMaxClassIndirectionBytes;
using Framework::ReadClassIndirection;

namespace coretest {

TEST(ClassIndirectionTest, NameFromFileOrDefault) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(ORVANE_BINARY_DIR) / "core_tests_tmp" / "class_indirection";
    fs::create_directories(dir);
    const std::string file = (dir / "Chosen.txt").string();
    // A file left by an interrupted run would hide the default.
    fs::remove(file);
    EXPECT_EQ(ReadClassIndirection(file, "Default.Class", ClassNameText::Trimmed), "Default.Class");

    // 100 characters over the limit, so exactly the first kMaxClassIndirectionBytes must come
    // back. An empty file yields an empty name, not the default.
    const std::string longName(kMaxClassIndirectionBytes + 100, 'x');
    struct Case {
        std::string text;
        ClassNameText form;
        std::string expected;
    };
    const Case cases[] = {
        {"A.B\r\n", ClassNameText::Whole, "A.B\r\n"},
        {" \tA.B\r\n", ClassNameText::Trimmed, "A.B"},
        {"", ClassNameText::Whole, ""},
        {longName, ClassNameText::Whole, longName.substr(0, kMaxClassIndirectionBytes)},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.text;
        EXPECT_EQ(ReadClassIndirection(file, "Default.Class", c.form), c.expected) << c.text.substr(0, 20);
    }
    fs::remove_all(dir);
}

}  // namespace coretest
