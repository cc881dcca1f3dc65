/*
 * Checks how an Android renderer name is sorted into a GPU family and how model numbers are read
 * from it. The name is cut into tokens, checkGPU_Android returns them in lower case through its
 * second argument, and the number readers work on such a list. The inputs are plain strings, so no
 * graphics device is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/CGpuDetect.h"

using Gameplay::CGpuDetect;
using Gameplay::CGpuDetectType;
using Tokens = std::vector<std::string>;

namespace {

TEST(CGpuDetectTest, FamilyFromTheFirstTokens) {
    const struct {
        std::string name;
        std::string family;
        CGpuDetectType type;
    } cases[] = {
        {"Adreno (TM) 640", "adreno", CGpuDetectType::adreno},
        {"ARM Mali-G76 MP10", "mali", CGpuDetectType::mali},
        {"Mali-T880", "mali", CGpuDetectType::mali},
        {"Samsung Mali G52", "mali", CGpuDetectType::mali},  // second token
        {"PowerVR Rogue GE8320", "powervr", CGpuDetectType::powervr},
        {"Imagination Technologies", "powervr", CGpuDetectType::powervr},
        {"SGX544", "unknow", CGpuDetectType::Unknown},  // the first token must be exactly sgx
        {"Vivante GC1000", "vivante", CGpuDetectType::vivante},
        {"NVIDIA Tegra", "unknow", CGpuDetectType::Unknown},
        {"", "tokenerror", CGpuDetectType::Unknown},
        {std::string(" +-:\0\t", 6), "tokenerror", CGpuDetectType::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CGpuDetect::DetectAndroidType(c.name), c.family);
        Tokens tokens;
        EXPECT_EQ(CGpuDetect::checkGPU_Android(c.name, tokens), c.type);
    }
}

TEST(CGpuDetectTest, TokensAndAdrenoNumber) {
    Tokens tokens;
    CGpuDetect::checkGPU_Android("Adreno (TM) 640", tokens);
    EXPECT_EQ(tokens, (Tokens{"adreno", "(tm)", "640"}));
    EXPECT_EQ(CGpuDetect::GetFromTokens_AnrenoNumber(tokens), 640);
    // The length of 20 keeps the embedded null, which counts as a separator; a plain literal would
    // end after T880. Splitting alone leaves the case as it is.
    EXPECT_EQ(CGpuDetect::Split2Tokens(std::string("Mali-T880\0MP12+x:y\r\n", 20)),
              (Tokens{"Mali", "T880", "MP12", "x", "y"}));
    EXPECT_EQ(CGpuDetect::GetFromTokens_AnrenoNumber({"adreno", "99999999999", "x"}), -1);  // beyond 32 bits
    EXPECT_TRUE(CGpuDetect::isTokensContains({"adreno", "(tm)"}, "tm"));
    EXPECT_FALSE(CGpuDetect::isTokensContains({"adreno", "(tm)"}, "TM"));
}

TEST(CGpuDetectTest, MaliTModelNumber) {
    const std::pair<Tokens, int> cases[] = {
        {{"mali", "t880", "mp12"}, 880}, {{"mali", "t628mp6"}, 628}, {{"mali", "g76", "mp10"}, -1},
        {{"mali", "400", "mp"}, -1},     {{"mali", "T880"}, -1},     {{"t7"}, -1},
        {{"tmp4", "t760"}, 760},
    };
    // The number is the run of digits right after a lower-case t, so t628mp6 gives 628. In the
    // last case tmp4 has no digit there and the search goes on to t760.
    for (const auto& [tokens, number] : cases)
        EXPECT_EQ(CGpuDetect::GetFromTokens_MailNumber(tokens), number) << tokens.back();
}

TEST(CGpuDetectTest, TryGetInt) {
    int32_t v = 7;
    EXPECT_TRUE(CGpuDetect::TryGetInt(" -12 ", v));
    EXPECT_EQ(v, -12);
    EXPECT_FALSE(CGpuDetect::TryGetInt("12a", v));
    // A failed parse overwrites the earlier -12 with 0, so a caller cannot keep a default in v.
    EXPECT_EQ(v, 0);
    // One more than the largest 32-bit signed value.
    EXPECT_FALSE(CGpuDetect::TryGetInt("2147483648", v));
}

}  // namespace
