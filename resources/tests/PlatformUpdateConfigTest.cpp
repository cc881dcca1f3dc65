/*
 * Writes small platform tags and XML documents into the scratch packaged-texts folder, then has
 * PlatformUpdateConfig::CreateFromConfig read them back. The tag picks which child of the XML root
 * supplies the remote address and root, and the bool argument switches to a second element for the
 * same platform. The tests check the parsed fields or the empty result, together with the lines
 * logged on the way. Files must be written before the call, since nothing is read earlier.
 */
#include "ResourcesFixture.h"
#include "resources/PlatformUpdateConfig.h"

using Framework::FileSys::PlatformUpdateConfig;
using OrlaxEngine::LogType;
using restest::ResourcesTest;
using ::testing::ElementsAre;

namespace {

class UpdateConfigTest : public ResourcesTest {
protected:
    // Writes the platform tag. A test that never calls this runs with the tag resource absent,
    // because the fixture starts from an empty Config folder.
    void Tag(const std::string& text) {
        Write((root / "res" / "Config" / "update_platform.txt").string(), text);
    }
    void Xml(const std::string& text) {
        Write((root / "res" / "Config" / "update_allplatform.xml").string(), text);
    }
};

}  // namespace

TEST_F(UpdateConfigTest, DefaultTagQuotesAndBackupsBeforeThePlatform) {
    // No tag resource: "default". Backups only from "remote_backups" elements before it.
    Xml(R"(<?xml version="1.0"?>
<all_platform_config>
  <remote_backups>
    <a remote_ip="cdn1" backup_ip="mirror1"/>
    <b remote_ip="cdn2"/>
  </remote_backups>
  <other remote_ip="x" remote_root="y"/>
  <remote_backups><c remote_ip="cdn3" backup_ip="mirror3"/></remote_backups>
  <default remote_ip="&quot;http://res.example/&quot;" remote_root="&quot;http://res.example/orvane_res/live/&quot;"/>
  <remote_backups><d remote_ip="late" backup_ip="late2"/></remote_backups>
</all_platform_config>)");
    auto config = PlatformUpdateConfig::CreateFromConfig(false);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Resource_Update_RemoteIP, "http://res.example/");
    EXPECT_EQ(config->Resource_Update_RemoteRoot, "http://res.example/orvane_res/live/");
    // Children contribute pairs: remote address first, then backup address. The element without
    // backup_ip still adds "", which keeps the list even and the pairs aligned. Nothing from
    // "other" or from the group after "default" appears.
    EXPECT_THAT(config->Resource_Update_Backups,
                ElementsAre("cdn1", "mirror1", "cdn2", "", "cdn3", "mirror3"));
    EXPECT_THAT(log.Texts(LogType::Log),
                ElementsAre("UpdateLoadConfig:default", "RemoteIP:http://res.example/",
                            "RemoteRoot:http://res.example/orvane_res/live/"));
}

// The tag "  android \r\n" must be cut down to "android" to match an element name. Passing true
// then looks up "android-obb", so the two calls read different elements of one document.
TEST_F(UpdateConfigTest, TagIsTrimmedAndObbAppends) {
    Tag("  android \r\n");
    Xml(R"(<all_platform_config><android remote_ip="a" remote_root="b"/><android-obb remote_ip="c" remote_root="d"/></all_platform_config>)");
    EXPECT_EQ(PlatformUpdateConfig::CreateFromConfig(false)->Resource_Update_RemoteIP, "a");
    EXPECT_EQ(PlatformUpdateConfig::CreateFromConfig(true)->Resource_Update_RemoteRoot, "d");
}

TEST_F(UpdateConfigTest, Failures) {
    struct Case {
        // Also serves as the trace text, so the missing-document case shows an empty trace.
        std::string xml;  // "" leaves the document missing
        std::string line;
    };
    // An absent attribute, an empty one and one that is empty once its quotes are stripped all end
    // in the same message. A lone quote counts as empty too. A missing platform element has its
    // own message, whereas a wrong root element shares the attribute one.
    const std::vector<Case> cases = {
        {"", "Error:UpdateConfig Read Asset Config:Packaged text not found: Config/update_allplatform"},
        {R"(<all_platform_config><ios remote_ip="a" remote_root="b"/></all_platform_config>)",
         "Error:UpdateConfig not find platform_type error"},
        {R"(<all_platform_config><default remote_ip="a"/></all_platform_config>)",
         "Error:UpdateConfig read all_platform_config error"},
        {R"(<all_platform_config><default remote_ip="" remote_root="b"/></all_platform_config>)",
         "Error:UpdateConfig read all_platform_config error"},
        {R"(<all_platform_config><default remote_ip="&quot;&quot;" remote_root="b"/></all_platform_config>)",
         "Error:UpdateConfig read all_platform_config error"},
        {R"(<all_platform_config><default remote_ip="a" remote_root='"'/></all_platform_config>)",
         "Error:UpdateConfig read all_platform_config error"},
        {R"(<other><default remote_ip="a" remote_root="b"/></other>)",
         "Error:UpdateConfig read all_platform_config error"},
        {R"(<all_platform_config><default remote_ip="a")", "Error:UpdateConfig parse error:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The document of the previous case would otherwise still be there when the "" case needs
        // none.
        std::filesystem::remove(root / "res" / "Config" / "update_allplatform.xml");
        if (!c.xml.empty()) Xml(c.xml);
        log.Clear();
        EXPECT_FALSE(PlatformUpdateConfig::CreateFromConfig(false));
        // Stops here on a mismatch, because the next lines index the first log entry.
        ASSERT_EQ(log.Count(), 1u);
        // Only the start is compared, which leaves room for parser details after "parse error:".
        EXPECT_THAT(log.Lines()[0].text, ::testing::StartsWith(c.line));
        EXPECT_EQ(log.Lines()[0].type, LogType::Log);  // plain lines, not errors
    }
}

// The embedded content names its server relative to itself, so a copied content folder serves itself.
TEST_F(UpdateConfigTest, TheContentTokenNamesTheFolderHoldingThePackagedTexts) {
    Xml(R"(<all_platform_config><default remote_ip="file://{content}/server/" remote_root="file://{content}/server/"/></all_platform_config>)");
    auto config = PlatformUpdateConfig::CreateFromConfig(false);
    ASSERT_TRUE(config);
    const std::string expected =
        "file://" + std::filesystem::absolute(root).lexically_normal().generic_string() + "/server/";
    EXPECT_EQ(config->Resource_Update_RemoteIP, expected);
    EXPECT_EQ(config->Resource_Update_RemoteRoot, expected);
}
