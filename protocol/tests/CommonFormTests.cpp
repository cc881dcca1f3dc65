// The common form of the message classes: constructors, defaults, Read, Write and ToString.
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "protocol/BinaryProtocol.h"
#include "protocol/msg/Messages.h"

using namespace prototest;
using namespace orvane::msg::thrift;

namespace {

// Reads `hex` into a fresh T and reports how many input bytes were left after it.
template <class T>
T DecodeWithRest(const std::string& hex, uint32_t& rest) {
    // The bytes live in a named local because Reading gets a bare pointer and a size. The pointer
    // stays valid until the function returns or throws, so both calls to available_read still look
    // at a live buffer.
    const auto bytes = Bytes(hex);
    const auto protocol = MsgCodec::Reading(bytes.data(), bytes.size());
    T msg;
    // The rest is measured on both paths. When Read throws, the count is stored first and the same
    // exception is passed on, so a caller can still see how far the failed read got.
    try {
        msg.Read(protocol.get());
    } catch (...) {
        rest = protocol->Buffer().available_read();
        throw;
    }
    rest = protocol->Buffer().available_read();
    return msg;
}

}  // namespace

TEST(CommonForm, RequiredFieldConstructorStoresAndWritesEveryField) {
    const TTypeIdAndCount t(1, 2, 3);
    // Each field is a type byte, a two-byte id and a big-endian value. 08 00 01 is an i32 at id 1,
    // 0A 00 02 an i64 at id 2, and the single 00 at the end closes the structure. Three different
    // values make a swapped constructor argument show up.
    EXPECT_EQ(EncodeHex(t),
              "08 00 01 00 00 00 01 0A 00 02 00 00 00 00 00 00 00 02 0A 00 03 00 00 00 00 00 00 00 03 00");
    EXPECT_EQ(t.ToString(), "TTypeIdAndCount(Typ: 1, Id: 2, Count: 3)");
    const auto back = DecodeHex<TTypeIdAndCount>(EncodeHex(t));
    EXPECT_EQ(back.Typ(), 1);
    EXPECT_EQ(back.Id(), 2);
    EXPECT_EQ(back.Count(), 3);
    // Negative numbers go out in two's complement, so -1 as an i32 is FF FF FF FF.
    EXPECT_EQ(EncodeHex(TPoint(-1, 7)), "08 00 01 FF FF FF FF 08 00 02 00 00 00 07 00");
}

TEST(CommonForm, DefaultsAreStoredMarkedSetAndWritten) {
    const SCItemBatchDataMsg fresh;
    // 02 00 0B 00 is the bool at id 11 with the value false, and the last 00 is the stop byte. The
    // list is not marked set, so nothing is written for it.
    EXPECT_EQ(EncodeHex(fresh), "02 00 0B 00 00");
    EXPECT_TRUE(fresh.GetIsset().clear);
    EXPECT_FALSE(fresh.GetIsset().itemList);
    EXPECT_EQ(fresh.ToString(), "SCItemBatchDataMsg(Clear: False)");

    // A body without field 11 leaves the default in place, still marked set.
    const auto read = DecodeHex<SCItemBatchDataMsg>("0F 00 0A 0C 00 00 00 00 00");
    EXPECT_FALSE(read.Clear());
    EXPECT_TRUE(read.GetIsset().clear);
    // An empty list that arrived is set. The body held field 10 with a count of 0, so the flag is
    // true while the container has no elements.
    EXPECT_TRUE(read.GetIsset().itemList);
    EXPECT_TRUE(read.ItemList().empty());

    // Both defaults reach the wire without a setter call: id 10 carries 1 and id 20 (14 in hex)
    // carries 20.
    EXPECT_EQ(EncodeHex(CSQueryDuelRankMsg()), "08 00 0A 00 00 00 01 08 00 14 00 00 00 14 00");
    // Id 99 is 63 in hex, the same number as GUILD_THRIFT_MSG_PERMISSION_INDEX, and it carries the
    // default 9.
    EXPECT_EQ(EncodeHex(CSGuildSetMemberPosMsg()), "08 00 63 00 00 00 09 00");
    EXPECT_EQ(CSGuildDeleteMsg().Permission(), 5);
}

TEST(CommonForm, StructureWithoutFields) {
    const CSCancelMatchMsg msg;
    EXPECT_EQ(EncodeHex(msg), "00");
    EXPECT_EQ(msg.ToString(), "CSCancelMatchMsg()");
    // Anything is skipped, and the input stays in step: only the trailing byte is left.
    uint32_t rest = 0;
    // The skipped fields are an i32, the string "hi", a list with one i32, a map from i32 to an
    // empty structure, and a structure holding a bool. Each needs its own way of finding its end.
    // One miscounted byte would make the reader take data for a field header and change the rest.
    DecodeWithRest<CSCancelMatchMsg>(
        "08 00 01 00 00 00 05 0B 00 02 00 00 00 02 68 69 0F 00 03 08 00 00 00 01 00 00 00 07 "
        "0D 00 04 08 0C 00 00 00 01 00 00 00 01 00 0C 00 05 02 00 01 01 00 00 FF",
        rest);
    EXPECT_EQ(rest, 1u);
}

TEST(CommonForm, UnknownIdsAndWrongTypesAreSkippedInStep) {
    // CSPingMsg: clientTime (10) arrives as an i64, then flag (11) as it should.
    const auto ping = DecodeHex<CSPingMsg>("0A 00 0A 00 00 00 00 00 00 00 05 03 00 0B FE 00");
    // The eight bytes of the i64 are passed over without being converted to the declared type, and
    // the flag stays down. The next header is then read from the right place.
    EXPECT_FALSE(ping.GetIsset().clientTime);
    EXPECT_TRUE(ping.GetIsset().flag);
    // FE is read as a signed byte, which gives -2 and not 254.
    EXPECT_EQ(ping.Flag(), -2);
    EXPECT_EQ(ping.ToString(), "CSPingMsg(Flag: -2)");

    // TPos has no field 1.
    const auto pos = DecodeHex<TPos>("0C 00 01 08 00 01 00 00 00 01 00 0A 00 02 00 00 00 00 00 00 00 09 00");
    // The unknown structure has a stop byte of its own. If that 00 were taken for the end of TPos,
    // the i64 at id 2, which holds 9, would never be read.
    EXPECT_EQ(pos.ToString(), "TPos(X: 9)");

    // A required field of the wrong type does not count as seen.
    EXPECT_EQ(ProtocolErrorOf([] { DecodeHex<SCPingMsg>("08 00 0A 00 00 00 01 00"); }),
              TProtocolException::INVALID_DATA);
}

TEST(CommonForm, MissingRequiredFieldFailsAfterTheWholeStructure) {
    uint32_t rest = 0;
    // The message is declared outside the lambda so that its fields can be looked at after Read
    // has thrown.
    TTypeIdAndCount msg;
    const auto bytes =
        Bytes("08 00 01 00 00 00 07 0A 00 02 00 00 00 00 00 00 00 09 0B 00 04 00 00 00 00 00 AB");
    // The body has ids 1 and 2, an unknown empty string at id 4, the stop byte and then AB. The
    // required id 3 is missing.
    const auto protocol = MsgCodec::Reading(bytes.data(), bytes.size());
    std::string what;
    EXPECT_EQ(ProtocolErrorOf([&] { msg.Read(protocol.get()); }, &what), TProtocolException::INVALID_DATA);
    EXPECT_EQ(what, "TProtocolException: Invalid data");  // no text of its own
    rest = protocol->Buffer().available_read();
    // One byte left means the stop byte was consumed before the failure was raised. The check for
    // required fields comes at the end, not at the first gap.
    EXPECT_EQ(rest, 1u);
    // A failed read does not roll back. Values that arrived before the exception stay in the
    // message, so a caller must not take a filled field as proof of a complete read.
    EXPECT_EQ(msg.Typ(), 7);
    EXPECT_EQ(msg.Id(), 9);

    EXPECT_EQ(ProtocolErrorOf([] { DecodeHex<SCSystemDailyResetBeginMsg>("00"); }),
              TProtocolException::INVALID_DATA);
    EXPECT_EQ(ProtocolErrorOf([] { DecodeHex<SCSystemDailyResetDoneMsg>("00"); }),
              TProtocolException::INVALID_DATA);
    // The same one-byte body is accepted here because this class has no required field.
    EXPECT_EQ(DecodeHex<SCSystemTipMsg>("00").ToString(), "SCSystemTipMsg()");
}

TEST(CommonForm, RepeatedValues) {
    // otherArgMap (42) of CSFishingCastMsg: key 1 twice keeps the second value.
    const auto cast = DecodeHex<CSFishingCastMsg>(
        "0D 00 2A 08 08 00 00 00 02 00 00 00 01 00 00 00 0A 00 00 00 01 00 00 00 0B 00");
    // ASSERT and not EXPECT, because at(1) below would throw if the entry were missing.
    ASSERT_EQ(cast.OtherArgMap().size(), 1u);
    EXPECT_EQ(cast.OtherArgMap().at(1), 11);
    // Keys out of order, one repeated: read back and written again in key order, as stock thrift does.
    const auto shuffled = DecodeHex<CSFishingCastMsg>(
        "0D 00 2A 08 08 00 00 00 04 00 00 00 03 00 00 00 1E 00 00 00 01 00 00 00 0A "
        "00 00 00 02 00 00 00 14 00 00 00 01 00 00 00 0B 00");
    // Copying the entries into a vector keeps the iteration order, so the comparison below checks
    // the order as well as the contents.
    std::vector<std::pair<int32_t, int32_t>> entries(shuffled.OtherArgMap().begin(),
                                                     shuffled.OtherArgMap().end());
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{1, 11}, {2, 20}, {3, 30}}));
    // Searching for a part of the output pins the map field alone, whatever else the message
    // writes. The count has dropped from the 4 entries sent to 3.
    EXPECT_NE(
        EncodeHex(shuffled).find("0D 00 2A 08 08 00 00 00 03 00 00 00 01 00 00 00 0B 00 00 00 02 00 00 00 14 "
                                 "00 00 00 03 00 00 00 1E"),
        std::string::npos);

    // A set collapses a repeated value.
    const auto friends = DecodeHex<SCFriendsGetAllAndSendAllMsg>(
        "0C 00 0A 00 0E 00 14 0B 00 00 00 02 00 00 00 01 61 00 00 00 01 61 00");
    EXPECT_EQ(friends.GetTargetCharIds(), (std::set<std::string>{"a"}));

    // A list keeps both; a container arriving twice replaces the first; a scalar twice keeps the last.
    const auto gm = DecodeHex<CSGmCommandMsg>(
        "0F 00 0C 0B 00 00 00 02 00 00 00 01 61 00 00 00 01 61 "
        "0B 00 0A 00 00 00 01 78 "
        "0F 00 0C 0B 00 00 00 01 00 00 00 01 62 "
        "0B 00 0A 00 00 00 01 79 00");
    // The first list held "a" twice and the second only "b". Had the second been appended, three
    // elements would be here.
    EXPECT_EQ(gm.Params(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(gm.BgModule(), "y");
    EXPECT_EQ(DecodeHex<CSGmCommandMsg>("0F 00 0C 0B 00 00 00 02 00 00 00 01 61 00 00 00 01 61 00").Params(),
              (std::vector<std::string>{"a", "a"}));
}

TEST(CommonForm, WritesByIdButPrintsInDeclarationOrder) {
    CSGuildSearchMsg search;
    search.IdOrName("a");
    search.Lang(2);
    // Lang has id 20 (14) and IdOrName id 21 (15), so Lang is written first although it was set
    // second and is printed second.
    EXPECT_EQ(EncodeHex(search), "08 00 14 00 00 00 02 0B 00 15 00 00 00 01 61 00");
    EXPECT_EQ(search.ToString(), "CSGuildSearchMsg(IdOrName: a, Lang: 2)");

    SCFishingHookMsg hook;
    hook.Source(1);
    hook.Notify(SystemNotify());
    hook.BoosterIds({5});
    hook.Result(FishingHookResult::SUCCESS);
    // One default element costs a single byte on the wire, the 00 that ends its empty structure.
    // The final 00 after it belongs to the message.
    hook.Fishes(std::vector<SCFish>(1));
    EXPECT_EQ(EncodeHex(hook),
              "06 00 01 00 01 0C 00 0A 00 0F 00 18 08 00 00 00 01 00 00 00 05 08 00 1E 00 00 00 01 "
              "0F 00 1F 0C 00 00 00 01 00 00");
    EXPECT_EQ(hook.ToString(),
              "SCFishingHookMsg(Source: 1, Notify: SystemNotify(), Result: SUCCESS, Fishes: list<SCFish>, "
              "BoosterIds: list<i32>)");
}

TEST(CommonForm, TextForm) {
    SystemNotify onlyMsg;
    onlyMsg.Msg("hi");
    CSReportMsg known;
    known.RType(ReportType::ScamsFrauds);
    CSReportMsg unknown;
    // The cast makes a value that no member names. It prints as its number and must survive
    // writing and reading.
    unknown.RType(static_cast<ReportType>(42));
    CSPingMsg ping;
    ping.ClientTime(1.5);
    ping.Flag(-3);
    SCEffect effect;
    effect.Recommend(true);
    // A zero that was set is still printed. Presence follows the setter call and not the value.
    effect.Value(0);
    CSChatSendContentMsg chat;
    chat.Bytes(std::string("\x01\x02", 2));
    // The braces matter: with SystemNotify() in their place, this line would declare a function
    // and not a variable.
    SCMailReadMsg mail(SystemNotify{});
    mail.Read_(true);
    SCStoreData row("c", 7);
    const CSChatLoginMsg chatLogin("secret-code");
    CSChatLoginMsg chatLoginLang("secret-code");
    chatLoginLang.Lang(2);

    // The rows hold pointers to the locals above, so those must outlive the loop. Calling through
    // the base class also checks that each concrete class supplies its own text.
    const std::pair<const orvane::msg::TBase*, const char*> cases[] = {
        {&onlyMsg, "SystemNotify(Msg: hi)"},
        {&known, "CSReportMsg(RType: ScamsFrauds)"},
        {&unknown, "CSReportMsg(RType: 42)"},
        {&ping, "CSPingMsg(ClientTime: 1.5, Flag: -3)"},
        {&effect, "SCEffect(Value: 0, Recommend: True)"},
        {&chat, "CSChatSendContentMsg(Bytes: binary)"},
        {&mail, "SCMailReadMsg(, Notify: SystemNotify(), Read_: True)"},
        {&row, "SCStoreData(CharId: c, Key: 7)"},
        // The chat login's secret is left out, label and all.
        {&chatLogin, "CSChatLoginMsg()"},
        {&chatLoginLang, "CSChatLoginMsg(, Lang: 2)"},
    };
    for (const auto& [msg, text] : cases) {
        // The whole text is compared, so separators and field order are part of what is fixed
        // here.
        EXPECT_EQ(msg->ToString(), text);
    }
    // A value without a member is carried unchanged.
    EXPECT_EQ(EncodeHex(unknown), "08 00 0C 00 00 00 2A 00");
    EXPECT_EQ(static_cast<int>(DecodeHex<CSReportMsg>("08 00 0C 00 00 00 2A 00").RType()), 42);
    EXPECT_EQ(DecodeHex<CSReportMsg>("08 00 0C 00 00 00 04 00").ToString(),
              "CSReportMsg(RType: ScamsFrauds)");
}

TEST(CommonForm, RequiredTextOrStructureThatHoldsNothingFailsTheWrite) {
    // Printing tolerates the missing notice and shows <null>, while encoding the same message is
    // refused.
    EXPECT_EQ(SCReportMsg().ToString(), "SCReportMsg(Notify: <null>)");
    EXPECT_EQ(ProtocolErrorOf([] { MsgCodec::Encode(SCReportMsg()); }), TProtocolException::INVALID_DATA);
    EXPECT_EQ(ProtocolErrorOf([] { MsgCodec::Encode(SCItemData()); }), TProtocolException::INVALID_DATA);
    // An empty string counts as a value: it goes out as length 0. The default-constructed item
    // above fails because it has no string at all.
    EXPECT_EQ(EncodeHex(SCItemData("", 1, 2)),
              "0B 00 0A 00 00 00 00 08 00 14 00 00 00 01 08 00 1E 00 00 00 02 00");
    // An empty notice is a value: field 10 is written with it.
    EXPECT_EQ(EncodeHex(SCReportMsg(SystemNotify())), "0C 00 0A 00 00");
    EXPECT_EQ(EncodeHex(SystemNotify()), "00");
    EXPECT_EQ(EncodeHex(TTypeIdAndCountList()), "00");
    TTypeIdAndCountList empty;
    empty.Tiacs({});
    // Set but empty writes a list header with count 0, whereas the unset list above writes nothing
    // but the stop byte.
    EXPECT_EQ(EncodeHex(empty), "0F 00 01 0C 00 00 00 00 00");
    EXPECT_EQ(EncodeHex(SCSystemMaintenanceMsg(SystemNotify())), "0C 00 0A 00 00");
}

TEST(CommonForm, ConstantsAndScopedEnumerations) {
    // These are checked when the test is compiled, so a changed constant stops the build before
    // any test runs.
    static_assert(system_structConstants::MIN_DATA_MSG_ID == 25000);
    static_assert(system_structConstants::GUILD_THRIFT_MSG_PERMISSION_INDEX == 99);
    static_assert(ClientMessageIdConstants::CS_DATA_HEAD == 8192);
    static_assert(ClientMessageIdConstants::SC_DATA_BATCH_UPDATE_TAIL == 30719);
    EXPECT_EQ(system_structConstants::THRIFT_UPDATE_TIME, "2024-03-28 09:45:56");
    EXPECT_EQ(kvsConstants::STORE_KEYS_DUEL_REWARDS_GOT_TIMES, 10001);
    // The same member name in two enumerations.
    EXPECT_STREQ(ToName(OSType::Unknow), "Unknow");
    EXPECT_STREQ(ToName(NetworkType::Unknow), "Unknow");
    // A number without a member has no name, and callers of ToName have to handle the null
    // pointer.
    EXPECT_EQ(ToName(static_cast<ReportType>(0)), nullptr);
}

TEST(CommonForm, NestedAndContainerValuesRoundTrip) {
    SCBaitAndRodStarLevelUpMsg msg(SystemNotify{});
    SCEffect e;
    e.TpId(3);
    // Key 1 holds an empty list and key 2 two effects, so the round trip covers an empty inner
    // container next to a filled one.
    msg.UpStarUnConfirmRandomEffects({{1, {}}, {2, {SCEffect{}, std::move(e)}}});
    TTypeIdAndCountList list;
    list.Tiacs({TTypeIdAndCount(1, 2, 3), TTypeIdAndCount(4, 5, 6)});
    SCAquariumSeeHangUpRewardMsg reward(SystemNotify{});
    std::map<int32_t, TTypeIdAndCountList> items;
    items.emplace(9, std::move(list));
    reward.TpIdItems(std::move(items));

    const auto effects = DecodeHex<SCBaitAndRodStarLevelUpMsg>(EncodeHex(msg));
    ASSERT_EQ(effects.UpStarUnConfirmRandomEffects().size(), 2u);
    EXPECT_EQ(effects.UpStarUnConfirmRandomEffects().at(2).at(1).TpId(), 3);
    // Comparing the encoded bytes covers all written fields at once, including those the lines
    // above do not read back.
    EXPECT_EQ(EncodeHex(effects), EncodeHex(msg));

    const auto back = DecodeHex<SCAquariumSeeHangUpRewardMsg>(EncodeHex(reward));
    EXPECT_EQ(back.TpIdItems().at(9).Tiacs().at(1).ToString(), "TTypeIdAndCount(Typ: 4, Id: 5, Count: 6)");
    EXPECT_EQ(EncodeHex(back), EncodeHex(reward));
}
