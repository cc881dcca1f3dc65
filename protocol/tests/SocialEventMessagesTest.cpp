// The social families (guild, blacklist, friends, chat, mail) and the event and progression families
// (achievements, missions, progress rewards, battle pass, board game, card picks, n-days, roulette,
// questionnaires): defaults, write order, the fields each class reads and skips, and the text form.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "protocol/SchemaInfo.h"
#include "protocol/msg/Messages.h"

using namespace prototest;
using namespace orvane::msg::thrift;
using orvane::msg::SchemaInfo;
using orvane::msg::StructInfo;
using orvane::msg::TBase;

namespace {

// Each entry must equal the family text in the schema table exactly. A misspelled one would select
// no classes, which the class counts in the first test would show.
const std::set<std::string> kSocial = {"guild", "blacklist", "friends", "chat", "mail"};
const std::set<std::string> kEvents = {"achieve",   "mission", "progressreward", "battlepass",   "monopoly",
                                       "pickcards", "ndays",   "roulette",       "questionnaire"};
// Stands in for a text form in the expected results. It cannot be mistaken for one, since a text
// form starts with the class name and has parentheses.
constexpr const char* kInvalid = "INVALID_DATA";

// Building blocks of the bodies below.
const std::string kNotify = "0C 00 0A 00 ";              // 10: an empty SystemNotify
// A field is one type byte, a two-byte id and the value, high byte first: 0B is a string, 00 0A is
// id 10, 00 00 00 01 is the length and 63 is "c". There is no stop byte, so each body adds its own
// closing 00. The trailing space lets the pieces be joined.
const std::string kCharId = "0B 00 0A 00 00 00 01 63 ";  // 10: "c"
const std::string kChara = "0B 00 0A 00 00 00 01 63 0A 00 14 00 00 00 00 00 00 00 01 00";  // SCCharaData
// The same record without the i64 at id 20. Its final 00 closes this record only; the records and
// the message around it need their own stop bytes.
const std::string kCharaNoSimpleId = "0B 00 0A 00 00 00 01 63 00";

// Keeps the order of the table and returns pointers to its entries, which the caller must not
// delete.
std::vector<const StructInfo*> ClassesOf(const std::set<std::string>& families) {
    std::vector<const StructInfo*> v;
    for (const StructInfo* s : SchemaInfo::Structs()) {
        if (families.count(s->family) != 0) {
            v.push_back(s);
        }
    }
    return v;
}

// The length test guards the subtraction, which would wrap around for a name shorter than the
// tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The text form of `hex` read into a new `cls`, or kInvalid when the read fails for a missing field.
std::string ReadAs(const std::string& cls, const std::string& hex) {
    // An unknown class name is recorded as a failure and gives an empty text instead of a null
    // dereference, so the remaining rows of a table still run.
    const StructInfo* s = SchemaInfo::FindStruct(cls);
    EXPECT_NE(s, nullptr) << cls;
    if (s == nullptr) {
        return "";
    }
    // A new object for each read, so no field of an earlier case can show up in the text.
    const auto msg = s->create();
    // Only INVALID_DATA becomes the marker. After any other outcome the text of whatever was read
    // is returned, and the comparison in the caller decides.
    if (ProtocolErrorOf([&] { MsgCodec::Decode(*msg, Bytes(hex)); }) == TProtocolException::INVALID_DATA) {
        return kInvalid;
    }
    return msg->ToString();
}

}  // namespace

TEST(SocialEventMessages, ClassCountsAndDefaultBodies) {
    const auto social = ClassesOf(kSocial);
    const auto events = ClassesOf(kEvents);
    EXPECT_EQ(social.size(), 149u);
    EXPECT_EQ(events.size(), 119u);
    // The field ids at which the chat requests carry their channel and the guild requests their permission.
    static_assert(system_structConstants::CHAT_THRIFT_MSG_CHANNEL_INDEX == 20);
    // Checked at compile time, so a changed constant stops the build. The value 99 is the 00 63 in
    // the permission bodies below.
    static_assert(system_structConstants::GUILD_THRIFT_MSG_PERMISSION_INDEX == 99);

    // Together with permission9 this covers the guild requests whose permission has a default.
    // Both sets must agree with the list in SchemaTests.
    const std::set<std::string> permission5 = {"CSGuildIgnoreApplyMsg",
                                               "CSGuildIgnoreAllAppliesMsg",
                                               "CSGuildAcceptMsg",
                                               "CSGuildAcceptAllMsg",
                                               "CSGuildSetApplyConditionMsg",
                                               "CSGuildSetIconMsg",
                                               "CSGuildSetOnoticeMsg",
                                               "CSGuildSetInoticeMsg",
                                               "CSGuildSetNameMsg",
                                               "CSGuildSendMailToAllMsg",
                                               "CSGuildDeleteMsg"};
    const std::set<std::string> permission9 = {"CSGuildSetMemberPosMsg", "CSGuildTransferPresidentMsg"};
    // Both groups go through the same checks, 149 + 119 = 268 classes in all.
    std::vector<const StructInfo*> all = social;
    all.insert(all.end(), events.begin(), events.end());
    int batches = 0;
    for (const StructInfo* s : all) {
        const std::string name = s->name;
        SCOPED_TRACE(name);
        // One required field is enough to leave the class out of the encoding below.
        bool required = false;
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            required = required || s->fields[i].required;
        }
        // The text stays empty for a class with required fields. Since the batch and permission
        // branches expect real bytes, they also prove that those classes require nothing.
        const std::string hex = required ? "" : EncodeHex(*s->create());
        if (EndsWith(name, "BatchDataMsg")) {
            ++batches;
            // 02 is a bool, 00 0B is id 11, the next 00 is false and the last is the stop byte.
            // The default is written although nobody set it.
            EXPECT_EQ(hex, "02 00 0B 00 00");
            EXPECT_EQ(s->create()->ToString(), name + "(Clear: False)");
            // A body of only the stop byte leaves the default in place, so an absent clear reads
            // as false and is still printed.
            EXPECT_EQ(ReadAs(name, "00"), name + "(Clear: False)");
        } else if (permission5.count(name) != 0) {
            // An i32 (08) at id 99 (00 63) with the value 5, then the stop byte. The default goes
            // out without a call to the setter.
            EXPECT_EQ(hex, "08 00 63 00 00 00 05 00");
        } else if (permission9.count(name) != 0) {
            EXPECT_EQ(hex, "08 00 63 00 00 00 09 00");
        } else if (!required) {
            // No other field of these families has a default.
            EXPECT_EQ(hex, "00");
        }
    }
    // These families hold 17 of the 50 batch classes that SchemaTests counts in the whole table.
    EXPECT_EQ(batches, 17);
}

TEST(SocialEventMessages, WriteOrderAndValues) {
    // Permission is left alone here, so the 9 in the expected bytes is the default. The fields go
    // out by rising id: 20 (14), 30 (1E) and 99 (63).
    CSGuildSetMemberPosMsg pos;
    pos.TargetCharId("a");
    pos.Pos(2);
    CSGuildAcceptMsg accept;
    accept.TargetCharId("a");
    // An explicit value replaces the default: 77 is 4D in the expected bytes, where the untouched
    // request above writes 5.
    CSGuildSetIconMsg icon;
    icon.Permission(77);
    CSFriendsGetInvitationRewardMsg reward;
    reward.TargetCharId("a");
    SCInvitationInfo invitation;
    // The keys are given as 5, -128 but written in signed order. After the types 03 03 and the
    // count 2 come 80 7F for -128 to 127, then 05 FF for 5 to -1. An unsigned comparison would put
    // 05 first.
    invitation.IndexToReward({{5, -1}, {-128, 127}});
    // The map is never set in this one, so only the key is written; the next object shows the same
    // class with the map.
    SCPickCardsData cards("c");
    SCPickCardsData cardsWithMap("c");
    // Key 1 holds an empty list and still gets its entry: the element type 08 and a count of 0. It
    // also moves in front of key 2, which was given first.
    cardsWithMap.RegionToItemHeroTpIds({{2, {7}}, {1, {}}});
    SCChatContent content;
    // Calling a setter marks the field as present whatever the value, so an empty string is
    // written with its header and a length of 0. The empty list in roulette and the empty set in
    // sets below behave the same way.
    content.Bytes("");
    SCRouletteData roulette("c");
    roulette.CurGotIndexes({});
    // Items is set before NewScore but written after it, because the order follows the ids, 41
    // (29) before 99 (63), and not the calls. The empty records for notify and items each consist
    // of their own stop byte.
    SCMonopolyRollDiceMsg dice(SystemNotify{});
    dice.Items(TTypeIdAndCountList{});
    dice.NewScore(3);
    SCFriendsGetAllAndSendAllMsg sets(SystemNotify{});
    sets.SendTargetCharIds({});
    const CSChatLoginMsg login("ab");

    // The table holds pointers to the objects above, so those must stay alive until the loop ends.
    // Going through the base class lets one loop encode them all.
    const std::pair<const TBase*, const char*> cases[] = {
        {&pos, "0B 00 14 00 00 00 01 61 08 00 1E 00 00 00 02 08 00 63 00 00 00 09 00"},
        {&accept, "0B 00 14 00 00 00 01 61 08 00 63 00 00 00 05 00"},
        // Nothing holds the permission to 5 or 9.
        {&icon, "08 00 63 00 00 00 4D 00"},
        {&reward, "0B 00 16 00 00 00 01 61 00"},
        // Signed bytes both ways, in key order.
        {&invitation, "0D 00 17 03 03 00 00 00 02 80 7F 05 FF 00"},
        {&cards, "0B 00 0A 00 00 00 01 63 00"},
        {&cardsWithMap,
         "0B 00 0A 00 00 00 01 63 0D 00 37 08 0F 00 00 00 02 00 00 00 01 08 00 00 00 00 "
         "00 00 00 02 08 00 00 00 01 00 00 00 07 00"},
        {&content, "0B 00 46 00 00 00 00 00"},
        {&roulette, "0B 00 0A 00 00 00 01 63 0F 00 34 08 00 00 00 00 00"},
        {&dice, "0C 00 0A 00 08 00 29 00 00 00 03 0C 00 63 00 00"},
        {&sets, "0C 00 0A 00 0E 00 1E 0B 00 00 00 00 00"},
        {&login, "0B 00 01 00 00 00 02 61 62 00"},
    };
    for (const auto& [msg, hex] : cases) {
        // The class name tells which row failed, since the hex alone does not.
        EXPECT_EQ(EncodeHex(*msg), hex) << msg->ClassName();
    }

    // Reading the bytes back proves that the signs survive: 80 returns as -128 and FF as -1.
    const auto back = DecodeHex<SCInvitationInfo>(EncodeHex(invitation));
    EXPECT_EQ(back.IndexToReward().at(-128), 127);
    EXPECT_EQ(back.IndexToReward().at(5), -1);
    const auto region = DecodeHex<SCPickCardsData>(EncodeHex(cardsWithMap));
    EXPECT_EQ(region.RegionToItemHeroTpIds().at(2), std::vector<int32_t>{7});
    // at() throws for a missing key, so this tells an entry with an empty list from no entry.
    EXPECT_TRUE(region.RegionToItemHeroTpIds().at(1).empty());

    // The two questionnaire records differ only in name, which the wire does not carry.
    SCQuestionnaire a;
    a.TpId(4);
    a.EndTime(9);
    Questionnaire b;
    b.TpId(4);
    b.EndTime(9);
    EXPECT_EQ(EncodeHex(a), EncodeHex(b));
}

TEST(SocialEventMessages, RepeatsInSetsMapsAndLists) {
    // A repeated key keeps the value read last; a repeated set element is held once; a list keeps all.
    const auto invitation = DecodeHex<SCInvitationInfo>("0D 00 17 03 03 00 00 00 02 01 0A 01 0B 00");
    // The wire announces two entries, 1 to 10 and then 1 to 11. One entry remains, holding 11.
    EXPECT_EQ(invitation.IndexToReward().size(), 1u);
    EXPECT_EQ(invitation.IndexToReward().at(1), 11);
    // Key 1 arrives first with the list {5} and then with an empty list. The empty result shows
    // that the second value replaces the first and is not appended to it.
    const auto cards =
        DecodeHex<SCPickCardsData>(kCharId +
                                   "0D 00 37 08 0F 00 00 00 02 00 00 00 01 08 00 00 00 01 00 00 00 05 "
                                   "00 00 00 01 08 00 00 00 00 00");
    EXPECT_TRUE(cards.RegionToItemHeroTpIds().at(1).empty());
    // Three elements arrive as 2, 1, 2. The set ends with two, in ascending order, and the repeat
    // is no error.
    const auto progress = DecodeHex<SCProgressRewardData>(
        kCharId + "0E 00 16 08 00 00 00 03 00 00 00 02 00 00 00 01 00 00 00 02 00");
    EXPECT_EQ(progress.HasRewarded(), (std::set<int32_t>{1, 2}));
    // The order and the repeats are kept, and a string of length 0 is an element like any other.
    const auto deleted = DecodeHex<SCGuildDeleteMembersMsg>(
        "0F 00 14 0B 00 00 00 03 00 00 00 01 61 00 00 00 00 00 00 00 01 61 00");
    EXPECT_EQ(deleted.DeleteMemberCharIds(), (std::vector<std::string>{"a", "", "a"}));
    // An empty list that was on the wire still counts as present. The isset flag is what tells it
    // from a list that was not sent, since both hold no elements.
    EXPECT_TRUE(
        DecodeHex<SCGuildDeleteMembersMsg>("0F 00 14 0B 00 00 00 00 00").GetIsset().deleteMemberCharIds);
}

// A field is taken only when both its id and its wire type match; otherwise its value is stepped
// over and reading goes on. CSBattlePassGetRewardMsg shows it: an i32 (08) at id 1 leaves no
// trace, while an i16 (06) at id 1 reads as Source: 1. A skipped field does not satisfy a
// requirement: SCMissionData fails with a string at 20 and passes with an i32 there.
TEST(SocialEventMessages, FieldsReadAndSkipped) {
    // Only the eight value bytes, so each case puts its own type and id in front, such as 0A 00 14
    // for an i64 at 20.
    const std::string i64One = "00 00 00 00 00 00 00 01 ";
    // The two keys of a mail row, charId "c" at 10 and the mail id 2 at 20. There is no stop byte,
    // so a case can add value fields behind them.
    const std::string mailKeys = kCharId + "0A 00 14 00 00 00 00 00 00 00 02 ";
    // A requirement inside a nested record counts for the whole message. SCGuildUpdateMembersMsg
    // fails when one member's profile lacks its i64 at 20 and reads once that field is there,
    // although the outer message requires nothing itself.
    const struct {
        // Has to be the exact schema name, since ReadAs looks the class up by it.
        const char* cls;
        // The whole body with every stop byte. Nested records need one each: in the guild member
        // rows, the 00 that ends the profile is followed by one for the member and one for the
        // message.
        std::string hex;
        // The expected text, or kInvalid. Enum values print by name when they have one: MoveType 3
        // gives TELEPORT, while 0 has none and prints as 0. Bytes print as signed numbers, so 80
        // becomes -128. Fields come in declared order even when the wire had another, as in
        // SCGetMissionRewardsNotifyMsg, where 20 arrives before 10 but Notify is printed first.
        std::string text;
    } cases[] = {
        // Guild: the dialog list only at 11; profiles inside a reply must be whole.
        {"SCGuildQueryDialogMsg", kNotify + "0F 00 14 0C 00 00 00 00 00",
         "SCGuildQueryDialogMsg(, Notify: SystemNotify())"},
        {"SCGuildQueryDialogMsg", kNotify + "0F 00 0B 0C 00 00 00 01 00 00",
         "SCGuildQueryDialogMsg(, Notify: SystemNotify(), Dialogs: list<SCGuildDialogInfo>)"},
        {"SCGuildQueryAppliesMsg", kNotify + "0F 00 14 0C 00 00 00 01 " + kCharaNoSimpleId + " 00", kInvalid},
        {"SCGuildQueryOtherMsg", kNotify + "0F 00 1E 0C 00 00 00 01 0C 00 0A " + kCharaNoSimpleId + " 00 00",
         kInvalid},
        {"SCGuildUpdateMembersMsg", "0F 00 14 0C 00 00 00 01 0C 00 0A " + kCharaNoSimpleId + " 00 00",
         kInvalid},
        {"SCGuildUpdateMembersMsg", "0F 00 14 0C 00 00 00 01 0C 00 0A " + kChara + " 00 00",
         "SCGuildUpdateMembersMsg(MemberInfos: list<SCGuildMemberInfo>)"},
        {"SCGuildHasNewApplyMsg", "00", kInvalid},
        {"SCGuildIgnoreAllAppliesMsg", "00", kInvalid},
        {"SCGuildBeKickedOutMsg", "08 00 0A 00 00 00 01 00", kInvalid},
        {"SCGuildSetMemberPosMsg", kNotify + "0B 00 14 00 00 00 01 61 00",
         "SCGuildSetMemberPosMsg(, Notify: SystemNotify())"},
        {"SCGuildSetNameMsg", kNotify + "00", "SCGuildSetNameMsg(, Notify: SystemNotify())"},
        {"SCGuildUpdateMembersMsg", "08 00 0A 00 00 00 01 0C 00 0A 00 00", "SCGuildUpdateMembersMsg()"},
        {"CSGuildAcceptMsg", "00", "CSGuildAcceptMsg(Permission: 5)"},
        {"CSGuildAcceptMsg", "08 00 63 00 00 00 07 00", "CSGuildAcceptMsg(Permission: 7)"},
        {"CSGuildTransferPresidentMsg", "0B 00 14 00 00 00 01 61 00",
         "CSGuildTransferPresidentMsg(TargetCharId: a, Permission: 9)"},
        {"CSGuildQueryDialogMsg", "08 00 01 00 00 00 01 0C 00 02 00 00", "CSGuildQueryDialogMsg()"},
        // Blacklist and friends.
        {"SCBlacklistData", kCharId + "00", kInvalid},
        {"CSBlacklistDataMsg", "0B 00 14 00 00 00 01 74 00", kInvalid},
        {"SCBlacklistKey", kCharId + "0B 00 14 00 00 00 01 74 00",
         "SCBlacklistKey(, CharId: c, TargetCharId: t)"},
        {"SCBlacklistDataDelMsg", "0F 00 14 0C 00 00 00 01 " + kCharId + "00 00", kInvalid},
        {"SCFriendsApplyMsg", kNotify + "0B 00 14 00 00 00 01 61 00",
         "SCFriendsApplyMsg(, Notify: SystemNotify())"},
        {"SCFriendsBeSendGiftMsg", "0B 00 14 00 00 00 01 61 00", kInvalid},
        {"SCFriendInfo", "00", "SCFriendInfo()"},
        {"SCFriendInfo", "02 00 14 00 00", "SCFriendInfo(HasGift: False)"},
        {"SCInvitationInfo", "03 00 15 05 03 00 16 07 00", "SCInvitationInfo(InviteReward: 7)"},
        {"SCFriendsInfoData", kCharId + "08 00 14 00 00 00 01 0B 00 1E 00 00 00 00 03 00 38 80 00",
         "SCFriendsInfoData(, CharId: c, FinalReward: -128)"},
        {"SCFriendsInfoKey", kCharId + "08 00 14 00 00 00 01 00", "SCFriendsInfoKey(, CharId: c)"},
        {"SCFriendsInfoData", "00", kInvalid},
        {"SCFriendData", kCharId + "00", kInvalid},
        {"CSFriendDataMsg", "0B 00 14 00 00 00 01 74 00", kInvalid},
        // Chat.
        {"CSChatLoginMsg", "08 00 02 00 00 00 02 00", kInvalid},
        {"CSChatLoginMsg", "0B 00 01 00 00 00 01 78 08 00 02 00 00 00 02 00", "CSChatLoginMsg(, Lang: 2)"},
        {"SCChatPingMsg", "04 00 14 3F F8 00 00 00 00 00 00 00", kInvalid},
        {"SCChatPingMsg", "0A 00 0A " + i64One + "04 00 14 3F F8 00 00 00 00 00 00 00",
         "SCChatPingMsg(, ServerTime: 1, ClientTime: 1.5)"},
        {"SCChatContent", "08 00 2C 00 00 00 05 00", "SCChatContent()"},
        {"SCChatContent", "03 00 2C 80 08 00 1E 00 00 00 06 08 00 1F 00 00 00 07 00",
         "SCChatContent(ChTyp: GUILD_ARENE, Typ: 7, Sex: -128)"},
        {"SCChatChannel", "08 00 0A 00 00 00 00 08 00 22 00 00 00 02 00",
         "SCChatChannel(ChTyp: 0, OnlineStatus: 2)"},
        {"SCChatTopChannelMsg", kNotify + "0A 00 14 " + i64One + "02 00 15 01 00",
         "SCChatTopChannelMsg(, Notify: SystemNotify(), IsTop: True)"},
        {"CSChatSelectLangChannelMsg", "0A 00 15 " + i64One + "00",
         "CSChatSelectLangChannelMsg(ChannelId: 1)"},
        // Mail: the reward list at its own id in each reply; rows number their values differently.
        {"SCMailGetAllAttachmentsMsg", kNotify + "0C 00 0D 00 00",
         "SCMailGetAllAttachmentsMsg(, Notify: SystemNotify())"},
        {"SCMailGetAllAttachmentsMsg", kNotify + "0C 00 0B 00 00",
         "SCMailGetAllAttachmentsMsg(, Notify: SystemNotify(), Items: TTypeIdAndCountList())"},
        {"SCMailGetAttachmentsMsg", kNotify + "0A 00 0B " + i64One + "02 00 0C 01 0C 00 0B 00 00",
         "SCMailGetAttachmentsMsg(, Notify: SystemNotify(), MailId: 1, Read_: True)"},
        {"CSMailGetAllAttachmentsMsg", "0A 00 0B " + i64One + "00", "CSMailGetAllAttachmentsMsg()"},
        {"SCTpMailData", mailKeys + "0C 00 37 00 0F 00 38 0B 00 00 00 00 02 00 34 01 00",
         "SCTpMailData(, CharId: c, MailId: 2, Read_: True)"},
        {"SCCuMailData", mailKeys + "0A 00 33 " + i64One + "00", "SCCuMailData(, CharId: c, MailId: 2)"},
        {"SCCuMailKey", kCharId + "00", kInvalid},
        {"CSTpMailDataMsg", "0A 00 14 " + i64One + "00", kInvalid},
        {"SCCuMailDataDelMsg", "0F 00 0A 0C 00 00 00 00 00", "SCCuMailDataDelMsg()"},
        // Achievements: replies and rows take their fields at their own ids.
        {"SCAchieveGroupRewardMsg", kNotify + "08 00 15 00 00 00 03 00",
         "SCAchieveGroupRewardMsg(, Notify: SystemNotify())"},
        {"SCAchieve", "00", "SCAchieve()"},
        {"SCAchieveWantedData", kCharId + "08 00 14 00 00 00 03 00", kInvalid},
        {"SCAchieveWantedData", kCharId + "08 00 0B 00 00 00 03 00",
         "SCAchieveWantedData(, CharId: c, WantedTpId: 3)"},
        {"SCAchieveCategoryKey", kCharId + "08 00 0B 00 00 00 03 00", kInvalid},
        {"SCAchieveWantedFish", "0A 00 0A " + i64One + "08 00 0B 00 00 00 01 0A 00 0C " + i64One + "00",
         "SCAchieveWantedFish()"},
        {"SCAchieveWantedRewardMsg", kNotify + "0C 00 15 00 0C 00 16 00 00",
         "SCAchieveWantedRewardMsg(, Notify: SystemNotify())"},
        {"SCAchieveKey", kCharId + "00", "SCAchieveKey(, CharId: c)"},
        // Missions: five replies without a required notice, one with.
        {"SCGetMissionMsg", "00", "SCGetMissionMsg()"},
        {"SCGetMissionMsg", "08 00 14 00 00 00 05 00", "SCGetMissionMsg(MissionTpId: 5)"},
        {"SCGetMissionRewardsNotifyMsg", "08 00 14 00 00 00 05 " + kNotify + "00",
         "SCGetMissionRewardsNotifyMsg(Notify: SystemNotify(), MissionTpId: 5)"},
        {"SCJumpMissionMsg", "08 00 14 00 00 00 05 00", "SCJumpMissionMsg(JumpEnumId: 5)"},
        {"SCGetDLCNodeRewardsMsg", "00", kInvalid},
        {"SCGetDLCNodeRewardsMsg", kNotify + "08 00 14 00 00 00 01 00",
         "SCGetDLCNodeRewardsMsg(, Notify: SystemNotify())"},
        {"CSGetDLCNodeRewardsMsg", "08 00 14 00 00 00 01 08 00 0B 00 00 00 02 00",
         "CSGetDLCNodeRewardsMsg(DlcNodeId: 2)"},
        {"SCAchieveMissionMsg", kNotify + "00", "SCAchieveMissionMsg()"},
        {"SCMissionCondition", "08 00 14 00 00 00 01 08 00 15 00 00 00 01 00", "SCMissionCondition()"},
        {"SCMissionGroup", "08 00 14 00 00 00 01 00", "SCMissionGroup()"},
        {"SCMissionData", kCharId + "0B 00 14 00 00 00 00 08 00 1E 00 00 00 01 00", kInvalid},
        {"SCMissionData", kCharId + "08 00 14 00 00 00 02 08 00 1E 00 00 00 01 00",
         "SCMissionData(, CharId: c, MissionType: 2, MissionTpId: 1)"},
        {"CSMissionDataMsg", kCharId + "08 00 14 00 00 00 02 00", kInvalid},
        {"SCMissionGroupInfoData", kCharId + "00", "SCMissionGroupInfoData(, CharId: c)"},
        // Progress rewards and the battle pass.
        {"CSProgressRewardMsg", "08 00 01 00 00 00 01 0F 00 02 08 00 00 00 00 00", "CSProgressRewardMsg()"},
        {"SCProgressRewardMsg", kNotify + "0C 00 14 00 00", "SCProgressRewardMsg(, Notify: SystemNotify())"},
        {"SCProgressRewardMsg", "0C 00 17 00 00", kInvalid},
        {"SCProgressRewardData", kCharId + "08 00 17 00 00 00 01 00", "SCProgressRewardData(, CharId: c)"},
        {"SCBattlePassData", kCharId + "08 00 14 00 00 00 01 08 00 1E 00 00 00 02 00", kInvalid},
        {"SCBattlePassData", kCharId + "08 00 0B 00 00 00 01 08 00 0C 00 00 00 02 00",
         "SCBattlePassData(, CharId: c, MainId: 1, GroupId: 2)"},
        {"SCBattlePassKey", kCharId + "08 00 0B 00 00 00 01 08 00 0C 00 00 00 02 00", kInvalid},
        {"CSBattlePassDataMsg", kCharId + "08 00 14 00 00 00 01 08 00 1E 00 00 00 02 00",
         "CSBattlePassDataMsg(, CharId: c, MainId: 1, GroupId: 2)"},
        {"CSBattlePassGetRewardMsg", "08 00 01 00 00 00 01 08 00 14 00 00 00 03 00",
         "CSBattlePassGetRewardMsg()"},
        {"CSBattlePassGetRewardMsg", "06 00 01 00 01 00", "CSBattlePassGetRewardMsg(Source: 1)"},
        {"SCBattlePassGetRewardMsg", "06 00 01 00 01 08 00 0A 00 00 00 03 " + kNotify + "00",
         "SCBattlePassGetRewardMsg(Source: 1, Notify: SystemNotify())"},
        {"SCBattlePassBuySuccessMsg", "08 00 14 00 00 00 03 00", kInvalid},
        // Board game, card picks, n-days, roulette, questionnaires.
        {"SCMonopolyData", kCharId + "08 00 14 00 00 00 01 00", "SCMonopolyData(, CharId: c)"},
        {"SCMonopolyRollDiceMsg", kNotify + "0B 00 14 00 00 00 01 78 00",
         "SCMonopolyRollDiceMsg(, Notify: SystemNotify())"},
        {"SCMonopolyRound", "08 00 14 00 00 00 03 00", "SCMonopolyRound(MoveType: TELEPORT)"},
        {"SCMonopolyRound", "08 00 14 00 00 00 00 00", "SCMonopolyRound(MoveType: 0)"},
        {"SCMonopolyRankMember", "00", "SCMonopolyRankMember()"},
        {"SCMonopolyKey", "00", kInvalid},
        {"SCPickCardsData", kCharId + "0A 00 35 " + i64One + "0A 00 3A " + i64One + "00",
         "SCPickCardsData(, CharId: c)"},
        {"SCPickCardsKey", "00", kInvalid},
        {"SCNDaysEventQueryRankMsg", kNotify + "0A 00 14 " + i64One + "00",
         "SCNDaysEventQueryRankMsg(, Notify: SystemNotify())"},
        {"SCNDaysEventQueryRankMsg", kNotify + "0A 00 19 " + i64One + "00",
         "SCNDaysEventQueryRankMsg(, Notify: SystemNotify(), RoomId: 1)"},
        {"SCNDaysEventData", kCharId + "00", kInvalid},
        {"SCNDaysEventKey", "08 00 14 00 00 00 01 00", kInvalid},
        {"SCNDaysRankMember", "00", "SCNDaysRankMember()"},
        {"SCRouletteData", kCharId + "08 00 14 00 00 00 01 00", "SCRouletteData(, CharId: c)"},
        {"SCRouletteData", "08 00 32 00 00 00 01 00", kInvalid},
        {"CSDoneQuestionnaireMsg", "08 00 0A 00 00 00 01 00", "CSDoneQuestionnaireMsg()"},
        {"SCDoneQuestionnaireMsg", kNotify + "08 00 0B 00 00 00 04 00",
         "SCDoneQuestionnaireMsg(, Notify: SystemNotify(), QuestionTpId: 4)"},
        {"QuestionnaireAnswer", "0B 00 0C 00 00 00 01 61 00", "QuestionnaireAnswer(Content: a)"},
        {"SCQuestionnaireKey", "00", kInvalid},
    };
    // A failed row does not end the loop, so one run lists every row that differs.
    for (const auto& c : cases) {
        // Many classes have several rows, so the message adds the hex to tell them apart.
        EXPECT_EQ(ReadAs(c.cls, c.hex), c.text) << c.cls << " <- " << c.hex;
    }
}

TEST(SocialEventMessages, TextFormSeparators) {
    // A class whose first declared field is required puts ", " before every field, the first included.
    SCGuildSetIconMsg icon(SystemNotify{});
    icon.Icon(3);
    // Source is declared first and is optional, so this class follows the other form: no leading
    // separator, and a ", " only between fields that are printed. noSource below shows that Notify
    // then starts the text without one.
    SCGuildQueryMsg withSource(SystemNotify{});
    withSource.Source(1);
    CSGuildSearchMsg search;
    search.Lang(2);
    // The first declared field is the required notice, so the text starts with ", ".
    SCMailReadMsg mail(SystemNotify{});
    mail.MailId(7);
    // Being set decides whether a field is printed, not its value, so a false given here appears
    // as Read_: False.
    mail.Read_(false);
    SCGuildMemberInfo member;
    // The profile is printed in place by its own rules: CharId comes without a leading separator,
    // unlike the CharId of SCBlacklistData below.
    member.TargetCharaData(SCCharaData("c", 1));
    // The setters run in the reverse of the printed order, which shows that the text follows the
    // declaration. Notify is optional in this class, so there is no leading separator.
    SCGetMissionRewardsMsg rewards;
    rewards.MissionTpId(5);
    rewards.Notify(SystemNotify{});
    // The optional icon is not set and is left out entirely, together with its separator.
    const SCGuildSetIconMsg iconOnly(SystemNotify{});
    const SCGuildQueryMsg noSource(SystemNotify{});
    // Built without its required notice on purpose. A required field that is null is printed as
    // <null>, where an unset optional one would be left out.
    const SCGuildHasNewApplyMsg noNotice;
    // The permission is printed although it was never set, because its default counts as present.
    const CSGuildAcceptAllMsg acceptAll;
    // The value passed here must not appear in the text: the class prints empty parentheses,
    // although the field is written to the wire, as the login case in WriteOrderAndValues shows.
    const CSChatLoginMsg login("secret");
    const SCBlacklistData row("c", "t");
    // All the keys are given to the constructor, and each one is printed with the separator in
    // front.
    const SCMissionKey key("c", 1, 2);

    // As in WriteOrderAndValues, the table only points at the locals above, which therefore need
    // names and must outlive the loop.
    const std::pair<const TBase*, const char*> cases[] = {
        {&icon, "SCGuildSetIconMsg(, Notify: SystemNotify(), Icon: 3)"},
        {&iconOnly, "SCGuildSetIconMsg(, Notify: SystemNotify())"},
        {&withSource, "SCGuildQueryMsg(Source: 1, Notify: SystemNotify())"},
        {&noSource, "SCGuildQueryMsg(Notify: SystemNotify())"},
        {&noNotice, "SCGuildHasNewApplyMsg(, Notify: <null>)"},
        {&search, "CSGuildSearchMsg(Lang: 2)"},
        {&acceptAll, "CSGuildAcceptAllMsg(Permission: 5)"},
        {&mail, "SCMailReadMsg(, Notify: SystemNotify(), MailId: 7, Read_: False)"},
        {&login, "CSChatLoginMsg()"},
        // An embedded profile keeps its own family's form.
        {&member, "SCGuildMemberInfo(TargetCharaData: SCCharaData(CharId: c, SimpleId: 1))"},
        {&rewards, "SCGetMissionRewardsMsg(Notify: SystemNotify(), MissionTpId: 5)"},
        {&row, "SCBlacklistData(, CharId: c, TargetCharId: t)"},
        {&key, "SCMissionKey(, CharId: c, MissionType: 1, MissionTpId: 2)"},
    };
    for (const auto& [msg, text] : cases) {
        EXPECT_EQ(msg->ToString(), text);
    }
}
