// The duel, championship and ranking families: matchmaking, the live duel, the duel snapshot and end, duel
// standing and rewards, divisions, global rankings, self-ranks, championships and challenges.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FamilyTestUtil.h"
#include "protocol/msg/Messages.h"

using namespace prototest;
using namespace orvane::msg::thrift;
using orvane::msg::StructInfo;

namespace {

// The strings are matched against the family recorded for each structure in the schema. The tests
// that loop over ClassesOf take their classes from here, so a new family joins them by being added
// to this set, and the fixed counts in the tests then have to follow.
const std::set<std::string> kFamilies = {"duel", "division", "rank", "selfrank", "championship", "challenge"};

}  // namespace

TEST(DuelRankingMessages, IdIndexRegistryAndConstants) {
    using C = ::ClientMessageIdConstants;  // a class of the global namespace
    // Each row puts the constant next to its number written out and the name of its class. The
    // number is repeated on purpose and not taken from the constant: if an id is changed by
    // accident, the two no longer agree and the row fails.
    const std::vector<IdRow> index = {
        {C::CS_QUERY_CHALLENGE_RANK, 23, "CSQueryChallengeRankMsg"},
        {C::CS_QUERY_CHALLENGE_SELF_RANK, 24, "CSQueryChallengeSelfRankMsg"},
        {C::SC_QUERY_CHALLENGE_RANK, 25, "SCQueryChallengeRankMsg"},
        {C::SC_QUERY_CHALLENGE_SELF_RANK, 26, "SCQueryChallengeSelfRankMsg"},
        {C::CS_QUERY_CHAMPIONSHIPS_RANK, 27, "CSQueryChampionshipsRankMsg"},
        {C::SC_QUERY_CHAMPIONSHIPS_RANK, 29, "SCQueryChampionshipsRankMsg"},
        {C::CS_ENTER_MATCH, 68, "CSEnterMatchMsg"},
        {C::CS_CANCEL_MATCH, 69, "CSCancelMatchMsg"},
        {C::CS_SCENE_LOADED, 71, "CSSceneLoadedMsg"},
        {C::CS_DUEL_GIVE_UP, 72, "CSDuelGiveUpMsg"},
        {C::CS_DUEL_PING, 74, "CSDuelPingMsg"},
        {C::SC_ENTER_MATCH, 75, "SCEnterMatchMsg"},
        {C::SC_CANCEL_MATCH, 76, "SCCancelMatchMsg"},
        {C::SC_MATCHED, 77, "SCMatchedMsg"},
        {C::SC_DUEL_START, 80, "SCDuelStartMsg"},
        {C::SC_SCORE_CHANGED, 81, "SCScoreChangedMsg"},
        {C::SC_DUEL_END, 83, "SCDuelEndMsg"},
        {C::SC_EXIST_DUEL, 84, "SCExistDuelMsg"},
        {C::SC_DUEL_PING, 85, "SCDuelPingMsg"},
        {C::CS_GLOBAL_RANK_QUERY, 135, "CSGlobalRankQueryMsg"},
        {C::CS_GLOBAL_RANK_FIRST_QUERY, 136, "CSGlobalRankFirstQueryMsg"},
        {C::CS_GLOBAL_SPECIAL_RANK_FIRST_QUERY_S1, 137, "CSGlobalSpecialRankFirstQueryS1Msg"},
        {C::SC_GLOBAL_RANK_QUERY, 138, "SCGlobalRankQueryMsg"},
        {C::SC_GLOBAL_RANK_FIRST_QUERY, 139, "SCGlobalRankFirstQueryMsg"},
        {C::SC_GLOBAL_SPECIAL_RANK_FIRST_QUERY_S1, 140, "SCGlobalSpecialRankFirstQueryS1Msg"},
        {C::SC_DUEL_GIVE_UP, 271, "SCDuelGiveUpMsg"},
        {C::SC_DUEL_RIVAL_GIVE_UP, 272, "SCDuelRivalGiveUpMsg"},
        {C::CS_QUERY_DUEL_INFO, 275, "CSQueryDuelInfoMsg"},
        {C::CS_DUEL_END, 276, "CSDuelEndMsg"},
        {C::CS_EXIST_DUEL, 277, "CSExistDuelMsg"},
        {C::SC_QUERY_DUEL_INFO, 278, "SCQueryDuelInfoMsg"},
        {C::SC_DUEL_END_NOTICE, 283, "SCDuelEndNoticeMsg"},
        {C::SC_DUEL_RIVAL_EVENT, 299, "SCDuelRivalEventMsg"},
        {C::SC_NOTIFY_CHAMPIONSHIPS_MEMBER_SCORE_CHANGE, 300, "SCNotifyChampionshipsMemberScoreChangeMsg"},
        {C::CS_QUERY_DUEL_RANK, 317, "CSQueryDuelRankMsg"},
        {C::SC_QUERY_DUEL_RANK, 318, "SCQueryDuelRankMsg"},
        {C::CS_BONUS, 320, "CSBonusMsg"},
        {C::CS_DUEL_EMOJI, 321, "CSDuelEmojiMsg"},
        {C::SC_DUEL_EMOJI, 322, "SCDuelEmojiMsg"},
        {C::SC_DUEL_RIVAL_EMOJI, 323, "SCDuelRivalEmojiMsg"},
        {C::CS_REPEATABLE_CHALLENGE_GET_REWARDS, 345, "CSRepeatableChallengeGetRewardsMsg"},
        {C::SC_REPEATABLE_CHALLENGE_GET_REWARDS, 346, "SCRepeatableChallengeGetRewardsMsg"},
        {C::CS_QUERY_DIVISION_RANK, 384, "CSQueryDivisionRankMsg"},
        {C::SC_QUERY_DIVISION_RANK, 385, "SCQueryDivisionRankMsg"},
        {C::CS_CHAMPIONSHIPS_BEGIN_LIMITED_PLAY, 386, "CSChampionshipsBeginLimitedPlayMsg"},
        {C::CS_CHAMPIONSHIPS_GET_UN_GET_REWARDS, 387, "CSChampionshipsGetUnGetRewardsMsg"},
        {C::SC_CHAMPIONSHIPS_BEGIN_LIMITED_PLAY, 388, "SCChampionshipsBeginLimitedPlayMsg"},
        {C::SC_CHAMPIONSHIPS_GET_UN_GET_REWARDS, 389, "SCChampionshipsGetUnGetRewardsMsg"},
        {C::CS_CHAMPIONSHIPS_QUERY_LIMITED_PLAY_INFO, 394, "CSChampionshipsQueryLimitedPlayInfoMsg"},
        {C::SC_CHAMPIONSHIPS_QUERY_LIMITED_PLAY_INFO, 395, "SCChampionshipsQueryLimitedPlayInfoMsg"},
        {C::CS_DUEL_SELECT_CARD, 402, "CSDuelSelectCardMsg"},
        {C::CS_DUEL_CONFIRM_CARD, 403, "CSDuelConfirmCardMsg"},
        {C::SC_DUEL_SELECT_CARD, 404, "SCDuelSelectCardMsg"},
        {C::SC_DUEL_CONFIRM_CARD, 405, "SCDuelConfirmCardMsg"},
        {C::SC_DUEL_CARD_SELECTED, 406, "SCDuelCardSelectedMsg"},
        {C::CS_SELF_RANK_LIKES, 431, "CSSelfRankLikesMsg"},
        {C::CS_SELF_RANK_RECORD, 432, "CSSelfRankRecordMsg"},
        {C::SC_SELF_RANK_LIKES, 433, "SCSelfRankLikesMsg"},
        {C::SC_SELF_RANK_RECORD, 434, "SCSelfRankRecordMsg"},
        {C::SC_DUEL_BATCH_DATA, 25017, "SCDuelBatchDataMsg"},
        {C::SC_DUEL_DATA_DEL, 25018, "SCDuelDataDelMsg"},
        {C::SC_REPEATABLE_CHALLENGE_BATCH_DATA, 25077, "SCRepeatableChallengeBatchDataMsg"},
        {C::SC_REPEATABLE_CHALLENGE_DATA_DEL, 25078, "SCRepeatableChallengeDataDelMsg"},
        {C::SC_DIVISION_BATCH_DATA, 25089, "SCDivisionBatchDataMsg"},
        {C::SC_DIVISION_DATA_DEL, 25090, "SCDivisionDataDelMsg"},
        {C::SC_SELF_RANK_BATCH_DATA, 25101, "SCSelfRankBatchDataMsg"},
        {C::SC_SELF_RANK_DATA_DEL, 25102, "SCSelfRankDataDelMsg"},
    };
    // The count guards the table itself, so a row dropped during an edit is noticed even though
    // the remaining rows would still pass.
    ASSERT_EQ(index.size(), 67u);
    // The 26 equals what remains when the 67 rows are taken from the 93 classes counted on the
    // next line. The three numbers have to move together when a class is added or removed.
    ExpectIndex(index, 26, kFamilies);
    EXPECT_EQ(ClassesOf(kFamilies).size(), 93u);
    // These ids lie in the gaps of the table or just past a run of rows: 28 sits between 27 and
    // 29, and 86 follows 85. The factory has to answer null for them and not hand out a
    // neighbouring class.
    for (const int32_t none : {28, 70, 73, 78, 79, 82, 86}) {
        EXPECT_EQ(Orvane::Network::Thrift::ThriftMapping::MsgFactory(none), nullptr) << none;
    }
    // The member counts come from the schema, so a member added to either enumeration fails here
    // until the number is updated.
    for (const auto& [name, members] :
         std::map<std::string, unsigned>{{"DuelEventType", 6}, {"DuelStatusType", 4}}) {
        const auto* e = orvane::msg::SchemaInfo::FindEnum(name);
        // ASSERT leaves the test when the enumeration is not found, because the next line
        // dereferences the pointer.
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->memberCount, members) << name;
    }
    // The values are not contiguous. CHANGE_EQUIPMENT is 50, while 6 has no name although the
    // enumeration has six members, so a member count must not be used as an upper bound for
    // values.
    EXPECT_STREQ(ToName(static_cast<DuelEventType>(50)), "CHANGE_EQUIPMENT");
    EXPECT_EQ(ToName(static_cast<DuelEventType>(6)), nullptr);
    EXPECT_STREQ(ToName(static_cast<DuelStatusType>(4)), "SETTLE");
    EXPECT_EQ(ToName(static_cast<DuelStatusType>(0)), nullptr);
}

// The notice stands at 10, required, in every server message with an id but the ping and the eight table
// pushes, and in the two reward replies; `source` only in the six championship and ranking pairs.
TEST(DuelRankingMessages, NoticeAndSourceFields) {
    // The set lists both halves of each pair by name. It is compared as a whole at the end, so a
    // missing `source` and an extra one both fail.
    const std::set<std::string> withSource = {"CSChampionshipsBeginLimitedPlayMsg",
                                              "SCChampionshipsBeginLimitedPlayMsg",
                                              "CSChampionshipsGetUnGetRewardsMsg",
                                              "SCChampionshipsGetUnGetRewardsMsg",
                                              "CSChampionshipsQueryLimitedPlayInfoMsg",
                                              "SCChampionshipsQueryLimitedPlayInfoMsg",
                                              "CSGlobalRankQueryMsg",
                                              "SCGlobalRankQueryMsg",
                                              "CSGlobalRankFirstQueryMsg",
                                              "SCGlobalRankFirstQueryMsg",
                                              "CSGlobalSpecialRankFirstQueryS1Msg",
                                              "SCGlobalSpecialRankFirstQueryS1Msg"};
    int notices = 0;
    std::set<std::string> sources;
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        const std::string name = s->name;
        SCOPED_TRACE(name);
        // Table pushes are recognised by their names alone. A new push class has to contain one of
        // these two parts, or it will be expected to carry a notice.
        const bool push =
            name.find("BatchDataMsg") != std::string::npos || name.find("DataDelMsg") != std::string::npos;
        // rfind with position 0 tests only the start of the name. SCDuelEndMsg has an id and is no
        // push, so it must carry the notice. SCDuelDataDelMsg has an id too but is a push, so it
        // must not. The two reward replies are named because the id test does not let them in.
        const bool reply =
            name.rfind("SC", 0) == 0 && ((s->msgId >= 0 && !push && name != "SCDuelPingMsg") ||
                                         name == "SCDuelGetRewardsMsg" || name == "SCDuelGetTierRewardsMsg");
        bool notice = false;
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const auto& f = s->fields[i];
            if (std::string(f.name) == "notify") {
                // All three properties have to hold. A field called `notify` at another id,
                // optional or of another type leaves the flag false, and the comparison after the
                // loop then fails for a class that should have it.
                notice = f.id == 10 && f.required && std::string(f.type) == "SystemNotify";
                // Only `source` may come before it.
                EXPECT_TRUE(i == 0 || (i == 1 && std::string(s->fields[0].name) == "source"));
            }
            if (std::string(f.name) == "source") {
                EXPECT_EQ(f.id, 1);
                EXPECT_STREQ(f.type, "i16");
                EXPECT_FALSE(f.required);
                // Id 1 is lower than the notice's 10, so `source` comes first in the schema's
                // field order as well as on the wire.
                EXPECT_EQ(i, 0u);
                sources.insert(name);
            }
        }
        // Equality checks both directions: a reply without the notice fails, and so does a request
        // or push that has one.
        EXPECT_EQ(notice, reply);
        // The bool adds 0 or 1.
        notices += notice;
    }
    // The table has 33 server messages besides the eight pushes. Without the ping that makes 32,
    // and the two reward replies bring it to 34. The total catches a class that disappears from
    // the schema, which the loop alone would not notice.
    EXPECT_EQ(notices, 34);
    EXPECT_EQ(sources, withSource);
}

// Names that carry one type across the families: character ids are strings, also as the keys of the
// charIdTo... maps; a duel id is an i32 in requests and an i64 in the three summaries; the duel's points in
// time are i64, its durations i32, the client's clock a double; the liked ids are the one set.
TEST(DuelRankingMessages, FieldTypesNamedAlike) {
    // These sets gather names over all classes and are compared after the loop. A per-field check
    // could not show that an expected field is missing altogether.
    std::set<std::string> longDuelIds;
    std::set<std::string> sets;
    std::set<std::string> doubles;
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        const std::string name = s->name;
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const std::string field = s->fields[i].name;
            const std::string type = s->fields[i].type;
            SCOPED_TRACE(name + "." + field);
            if (field == "charId") {
                EXPECT_EQ(type, "string");
            }
            if (field.rfind("charIdTo", 0) == 0) {
                // Only the start of the type is compared, so the values may be numbers, lists or
                // further maps as long as the key is a string.
                EXPECT_EQ(type.rfind("map<string,", 0), 0u);
            }
            if (field == "duelId") {
                EXPECT_TRUE(type == "i32" || type == "i64");
                // This ties the type to the direction. In a class whose name starts with CS the
                // duel id must be an i32, and in others it must not be, which together with the
                // line above leaves i64.
                EXPECT_EQ(type == "i32", name.rfind("CS", 0) == 0);
                if (type == "i64") {
                    longDuelIds.insert(name);
                }
            }
            // The comparison with a std::string is one of text and not of addresses. The time
            // checks inside apply to the duel family alone, so the same field names elsewhere are
            // free to have other types.
            if (s->family == std::string("duel")) {
                if (field == "beginTime" || field == "endTime" || field == "prepareUntil" ||
                    field == "fromTime") {
                    EXPECT_EQ(type, "i64");
                }
                if (field == "estimateTimeMs") {
                    EXPECT_EQ(type, "i32");
                }
            }
            if (type.rfind("set<", 0) == 0) {
                // The type is stored with the name, so a set whose element type changes fails as
                // well as one that is added or dropped.
                sets.insert(name + "." + field + ":" + type);
            }
            if (type == "double") {
                doubles.insert(name + "." + field);
            }
        }
    }
    // The sets must match exactly. A fourth message with an i64 duel id fails here even though it
    // passes the checks in the loop.
    EXPECT_EQ(longDuelIds, (std::set<std::string>{"SCMatchedMsg", "SCExistDuelMsg", "SCDuelEndMsg"}));
    EXPECT_EQ(sets, (std::set<std::string>{"SCSelfRankData.likeCharIds:set<string>"}));
    // The client clock is a double in the request and in the reply that carries it back. The
    // reply's own serverTime is not in this set and is written as an i64 in the wire forms below.
    EXPECT_EQ(doubles, (std::set<std::string>{"CSDuelPingMsg.clientTime", "SCDuelPingMsg.clientTime"}));
}

TEST(DuelRankingMessages, EveryClassRoundTripsFullyFilled) {
    // The classes come from the schema and not from a list in the test, so a class added to one of
    // the families is round-tripped without an edit here.
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        RoundTripFullyFilled(*s, {});
    }
}

TEST(DuelRankingMessages, CutBodiesFailCleanly) {
    // As in the round trip, the loop follows the schema. It covers input that ends too early,
    // while the reading cases further down cover complete bodies with wrong or missing fields.
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        ExpectEveryPrefixFails(*s);
    }
}

TEST(DuelRankingMessages, WireFormsAndTextForms) {
    // These nested records are built ahead because they are moved into, or passed to, messages in
    // the table. Each moved one serves a single row. A second row using it would find a moved-from
    // object, so a new row needs a record of its own.
    SCDuelRivalState state;
    state.FromTime(2);
    state.EstimateTimeMs(3);
    SCDuelRankMember self;
    self.Rank(1);
    self.Cup(2);
    SCGlobalRanker ranker;
    ranker.Likes(5);
    SCEffect effect;
    effect.TpId(1);
    SCChallengeScene scene;
    scene.Endtime(1);
    // Each row gives a message, its expected bytes and its expected text. With applies the lambda
    // to the message it is given, and make_unique serves where the constructor is enough. In the
    // bytes, 02 is a bool, 04 a double, 06 an i16, 08 an i32, 0A an i64, 0B a string, 0C a
    // structure, 0D a map, 0E a set and 0F a list. Then come the two-byte id and the value, and 00
    // closes each structure.
    const WireCase cases[] = {
        // Matchmaking
        {With(CSEnterMatchMsg{}, [](auto& m) { m.SeriesId(3); }), "08 00 14 00 00 00 03 00",
         "CSEnterMatchMsg(SeriesId: 3)"},
        {std::make_unique<CSEnterMatchMsg>(), "00", "CSEnterMatchMsg()"},
        {std::make_unique<CSCancelMatchMsg>(), "00", "CSCancelMatchMsg()"},
        {With(CSSceneLoadedMsg{}, [](auto& m) { m.ReEnter(false); }), "02 00 14 00 00",
         "CSSceneLoadedMsg(ReEnter: False)"},
        {With(CSSceneLoadedMsg{},
              [](auto& m) {
                  // The duel id goes to id 15 (0F) and the flag to id 20 (14). A bool takes one
                  // byte, 01 here and 00 in the row above, where false is written because it was
                  // set.
                  m.DuelId(4);
                  m.ReEnter(true);
              }),
         "08 00 0F 00 00 00 04 02 00 14 01 00", "CSSceneLoadedMsg(DuelId: 4, ReEnter: True)"},
        {std::make_unique<SCMatchedMsg>(SystemNotify{}), "0C 00 0A 00 00",
         "SCMatchedMsg(Notify: SystemNotify())"},
        {With(SCMatchedMsg(SystemNotify{}),
              [](auto& m) {
                  // The value needs more than 32 bits: 2 to the 40th is 1099511627776, written as
                  // 00 00 01 00 00 00 00 00. The int64_t operand is necessary, since shifting a
                  // 32-bit int by 40 is undefined.
                  m.DuelId(int64_t{1} << 40);
                  m.OptionalCardTpIds({7});
                  // Set last but written before the other two, since the rival has id 21 (15), the
                  // duel id 30 (1E) and the cards 35 (23). The order of the setter calls leaves no
                  // trace in the bytes or in the text.
                  m.Rival(SCCharaData("r", 1));
              }),
         "0C 00 0A 00 0C 00 15 0B 00 0A 00 00 00 01 72 0A 00 14 00 00 00 00 00 00 00 01 00 "
         "0A 00 1E 00 00 01 00 00 00 00 00 0F 00 23 08 00 00 00 01 00 00 00 07 00",
         "SCMatchedMsg(Notify: SystemNotify(), Rival: SCCharaData(CharId: r, SimpleId: 1), DuelId: "
         "1099511627776, "
         "OptionalCardTpIds: list<i32>)"},
        {With(SCEnterMatchMsg(SystemNotify{}),
              [](auto& m) {
                  // An empty list that was set is written with count 0 and printed. For a
                  // container the text shows only its type, so the bytes alone tell how many
                  // elements it has.
                  m.Rivals({});
                  // The header 0B 08 names the key and value types, then comes the count. The key
                  // is a length and its bytes, 00 00 00 01 61 for "a", and the value 3 follows
                  // without a field header.
                  m.CharIdToCup({{"a", 3}});
              }),
         "0C 00 0A 00 0F 00 1E 0C 00 00 00 00 0D 00 1F 0B 08 00 00 00 01 00 00 00 01 61 00 00 00 03 00",
         "SCEnterMatchMsg(Notify: SystemNotify(), Rivals: list<SCCharaData>, CharIdToCup: map<string,i32>)"},
        {With(SCDuelStartMsg(SystemNotify{}),
              [](auto& m) {
                  // Ids 20 (14) and 21 (15) are both i64 and adjacent, so the different values 1
                  // and 2 are what would reveal the two being swapped.
                  m.BeginTime(1);
                  m.EndTime(2);
              }),
         "0C 00 0A 00 0A 00 14 00 00 00 00 00 00 00 01 0A 00 15 00 00 00 00 00 00 00 02 00",
         "SCDuelStartMsg(Notify: SystemNotify(), BeginTime: 1, EndTime: 2)"},
        // Live duel: the rival's event is written by id (24 before 30) and printed as declared.
        {With(SCDuelRivalEventMsg(SystemNotify{}),
              [](auto& m) {
                  m.EventType(DuelEventType::CAST);
                  // The default fish has no field set and shrinks to its stop byte. The list is
                  // therefore 0C, a count of 1 and a single 00.
                  m.Fishes(std::vector<SCFish>(1));
                  // This list is set after the fishes and printed after them, yet its id 24 (18)
                  // puts it ahead of them at id 30 (1E) on the wire.
                  m.BoosterIds({5});
                  m.EstimateTimeMs(9);
              }),
         "0C 00 0A 00 08 00 14 00 00 00 01 0F 00 18 08 00 00 00 01 00 00 00 05 0F 00 1E 0C 00 00 00 01 00 "
         "08 00 28 00 00 00 09 00",
         "SCDuelRivalEventMsg(Notify: SystemNotify(), EventType: CAST, Fishes: list<SCFish>, BoosterIds: "
         "list<i32>, "
         "EstimateTimeMs: 9)"},
        {With(SCDuelRivalEventMsg(SystemNotify{}),
              [](auto& m) { m.EventType(static_cast<DuelEventType>(7)); }),
         "0C 00 0A 00 08 00 14 00 00 00 07 00", "SCDuelRivalEventMsg(Notify: SystemNotify(), EventType: 7)"},
        {With(SCDuelRivalEventMsg(SystemNotify{}),
              [](auto& m) { m.EventType(DuelEventType::CHANGE_EQUIPMENT); }),
         "0C 00 0A 00 08 00 14 00 00 00 32 00",
         "SCDuelRivalEventMsg(Notify: SystemNotify(), EventType: CHANGE_EQUIPMENT)"},
        {std::make_unique<SCDuelRivalState>(), "00", "SCDuelRivalState()"},
        {With(SCDuelRivalState{}, [](auto& m) { m.FromTime(1); }), "0A 00 0A 00 00 00 00 00 00 00 01 00",
         "SCDuelRivalState(FromTime: 1)"},
        {With(SCDuelRivalState{},
              [](auto& m) {
                  // With FromTime left unset, the body starts directly at id 40 (28). Unset fields
                  // leave neither a header nor a placeholder.
                  m.BoosterIds({2});
                  m.EstimateTimeMs(3);
              }),
         "0F 00 28 08 00 00 00 01 00 00 00 02 08 00 32 00 00 00 03 00",
         "SCDuelRivalState(BoosterIds: list<i32>, EstimateTimeMs: 3)"},
        {With(SCScoreChangedMsg(SystemNotify{}),
              [](auto& m) {
                  m.CharId("c");
                  // A score of 0 was set and is therefore written and printed. Dropping zeros
                  // would make a score of nothing look the same as no score sent.
                  m.Score(0);
              }),
         "0C 00 0A 00 0B 00 14 00 00 00 01 63 08 00 15 00 00 00 00 00",
         "SCScoreChangedMsg(Notify: SystemNotify(), CharId: c, Score: 0)"},
        {With(CSDuelEmojiMsg{},
              [](auto& m) {
                  m.EmojiId(3);
                  // The duel id has id 15 in this message, as in the give-up, bonus and end
                  // requests.
                  m.DuelId(4);
              }),
         "08 00 0A 00 00 00 03 08 00 0F 00 00 00 04 00", "CSDuelEmojiMsg(EmojiId: 3, DuelId: 4)"},
        {With(SCDuelRivalEmojiMsg(SystemNotify{}), [](auto& m) { m.EmojiId(3); }),
         "0C 00 0A 00 08 00 14 00 00 00 03 00", "SCDuelRivalEmojiMsg(Notify: SystemNotify(), EmojiId: 3)"},
        {With(CSDuelGiveUpMsg{}, [](auto& m) { m.DuelId(1); }), "08 00 0F 00 00 00 01 00",
         "CSDuelGiveUpMsg(DuelId: 1)"},
        {With(CSBonusMsg{}, [](auto& m) { m.DuelId(1); }), "08 00 0F 00 00 00 01 00",
         "CSBonusMsg(DuelId: 1)"},
        {With(CSDuelSelectCardMsg{},
              [](auto& m) {
                  // In the card requests the duel id sits at id 10 and not at 15. Ids belong to
                  // the single message, so bytes cannot be carried over from one request to
                  // another by field name.
                  m.DuelId(1);
                  m.CardTpId(2);
              }),
         "08 00 0A 00 00 00 01 08 00 14 00 00 00 02 00", "CSDuelSelectCardMsg(DuelId: 1, CardTpId: 2)"},
        {With(CSDuelConfirmCardMsg{}, [](auto& m) { m.DuelId(1); }), "08 00 0A 00 00 00 01 00",
         "CSDuelConfirmCardMsg(DuelId: 1)"},
        {With(SCDuelConfirmCardMsg(SystemNotify{}), [](auto& m) { m.CardTpId(2); }),
         "0C 00 0A 00 08 00 14 00 00 00 02 00", "SCDuelConfirmCardMsg(Notify: SystemNotify(), CardTpId: 2)"},
        {With(SCDuelCardSelectedMsg(SystemNotify{}),
              [](auto& m) {
                  // One entry, "a" to 1, at id 20 (14). The printed form gives the map's type
                  // without the entry.
                  m.CharIdToCardTpId({{"a", 1}});
              }),
         "0C 00 0A 00 0D 00 14 0B 08 00 00 00 01 00 00 00 01 61 00 00 00 01 00",
         "SCDuelCardSelectedMsg(Notify: SystemNotify(), CharIdToCardTpId: map<string,i32>)"},
        {With(CSDuelPingMsg{}, [](auto& m) { m.ClientTime(1.5); }), "04 00 0A 3F F8 00 00 00 00 00 00 00",
         "CSDuelPingMsg(ClientTime: 1.5)"},
        {std::make_unique<SCDuelPingMsg>(5), "0A 00 0A 00 00 00 00 00 00 00 05 00",
         "SCDuelPingMsg(ServerTime: 5)"},
        {With(SCDuelPingMsg(5), [](auto& m) { m.ClientTime(-2); }),
         "0A 00 0A 00 00 00 00 00 00 00 05 04 00 14 C0 00 00 00 00 00 00 00 00",
         "SCDuelPingMsg(ServerTime: 5, ClientTime: -2)"},
        // Snapshot and end
        {std::make_unique<CSExistDuelMsg>(), "00", "CSExistDuelMsg()"},
        {With(CSDuelEndMsg{}, [](auto& m) { m.DuelId(5); }), "08 00 0F 00 00 00 05 00",
         "CSDuelEndMsg(DuelId: 5)"},
        {With(SCDuelEndMsg(SystemNotify{}),
              [](auto& m) {
                  m.Result(1);
                  // 120 is 78 in hex, at id 42 (2A). The many optional fields between the result
                  // and this one are simply absent.
                  m.AfterCup(120);
              }),
         "0C 00 0A 00 08 00 14 00 00 00 01 08 00 2A 00 00 00 78 00",
         "SCDuelEndMsg(Notify: SystemNotify(), Result: 1, AfterCup: 120)"},
        {With(SCExistDuelMsg(SystemNotify{}),
              [&](auto& m) {
                  // The lambda captures by reference because it moves the record built at the top
                  // of the test. The record has id 40 (28) and comes last in the bytes, which end
                  // in two zeros: one closes the record and one the message.
                  m.RivalState(std::move(state));
                  m.OptionalCardTpIds({1});
                  m.DuelId(6);
              }),
         "0C 00 0A 00 0A 00 1E 00 00 00 00 00 00 00 06 0F 00 25 08 00 00 00 01 00 00 00 01 "
         "0C 00 28 0A 00 0A 00 00 00 00 00 00 00 02 08 00 32 00 00 00 03 00 00",
         "SCExistDuelMsg(Notify: SystemNotify(), DuelId: 6, OptionalCardTpIds: list<i32>, "
         "RivalState: SCDuelRivalState(FromTime: 2, EstimateTimeMs: 3))"},
        {std::make_unique<SCDuelEndNoticeMsg>(SystemNotify{}), "0C 00 0A 00 00",
         "SCDuelEndNoticeMsg(Notify: SystemNotify())"},
        // Standing, leaderboard, rewards and the duel table
        {std::make_unique<CSQueryDuelInfoMsg>(), "00", "CSQueryDuelInfoMsg()"},
        {std::make_unique<CSQueryDuelRankMsg>(), "08 00 0A 00 00 00 01 08 00 14 00 00 00 14 00",
         "CSQueryDuelRankMsg(FromRank: 1, Count: 20)"},
        {With(SCQueryDuelInfoMsg(SystemNotify{}), [](auto& m) { m.Status(static_cast<DuelStatusType>(7)); }),
         "0C 00 0A 00 08 00 3C 00 00 00 07 00", "SCQueryDuelInfoMsg(Notify: SystemNotify(), Status: 7)"},
        {With(SCQueryDuelInfoMsg(SystemNotify{}),
              [](auto& m) {
                  // IN_DUEL travels as 3. The row above sends 7, which has no member, and gets the
                  // bare number in the text.
                  m.Status(DuelStatusType::IN_DUEL);
                  // Id 73 (49) is an i64, so the small value 1 still takes eight bytes.
                  m.MatchBeginTime(1);
              }),
         "0C 00 0A 00 08 00 3C 00 00 00 03 0A 00 49 00 00 00 00 00 00 00 01 00",
         "SCQueryDuelInfoMsg(Notify: SystemNotify(), Status: IN_DUEL, MatchBeginTime: 1)"},
        {With(SCQueryDuelRankMsg(SystemNotify{}), [&](auto& m) { m.SelfRank(std::move(self)); }),
         "0C 00 0A 00 0C 00 1E 08 00 0A 00 00 00 01 08 00 0C 00 00 00 02 00 00",
         "SCQueryDuelRankMsg(Notify: SystemNotify(), SelfRank: SCDuelRankMember(Rank: 1, Cup: 2))"},
        {With(CSDuelGetRewardsMsg{},
              [](auto& m) {
                  m.GroupId(1);
                  m.Round(2);
              }),
         "08 00 0A 00 00 00 01 08 00 14 00 00 00 02 00", "CSDuelGetRewardsMsg(GroupId: 1, Round: 2)"},
        {With(SCDuelGetRewardsMsg(SystemNotify{}),
              [](auto& m) {
                  // A list structure with nothing set is present on the wire as 0C 00 14 and its
                  // stop byte, and prints as an empty pair of brackets. It differs from leaving
                  // the field unset.
                  m.Items(TTypeIdAndCountList{});
                  // Another zero that has to be kept: it is written in full at id 30 (1E), between
                  // the items and the new round.
                  m.LastTokenCount(0);
                  m.NewRoundId(4);
              }),
         "0C 00 0A 00 0C 00 14 00 08 00 1E 00 00 00 00 08 00 1F 00 00 00 04 00",
         "SCDuelGetRewardsMsg(Notify: SystemNotify(), Items: TTypeIdAndCountList(), LastTokenCount: 0, "
         "NewRoundId: 4)"},
        {With(CSDuelGetTierRewardsMsg{}, [](auto& m) { m.TierId(3); }), "08 00 0A 00 00 00 03 00",
         "CSDuelGetTierRewardsMsg(TierId: 3)"},
        {std::make_unique<SCDuelBatchDataMsg>(), "02 00 0B 00 00", "SCDuelBatchDataMsg(Clear: False)"},
        {With(SCDuelBatchDataMsg{}, [](auto& m) { m.DuelList({}); }),
         "0F 00 0A 0C 00 00 00 00 02 00 0B 00 00",
         "SCDuelBatchDataMsg(DuelList: list<SCDuelData>, Clear: False)"},
        {With(SCDuelData("c"),
              [](auto& m) {
                  // With i32 keys and values the header is 08 08 and each entry is a fixed eight
                  // bytes, here 1 and then 2.
                  m.SeriesToCup({{1, 2}});
                  m.SeriesId(3);
              }),
         "0B 00 0A 00 00 00 01 63 0D 00 1E 08 08 00 00 00 01 00 00 00 01 00 00 00 02 08 00 3C 00 00 00 03 00",
         "SCDuelData(CharId: c, SeriesToCup: map<i32,i32>, SeriesId: 3)"},
        {With(SCDuelDataDelMsg{}, [](auto& m) { m.DuelList({SCDuelKey("c")}); }),
         "0F 00 14 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00",
         "SCDuelDataDelMsg(DuelList: list<SCDuelKey>)"},
        // Divisions
        {std::make_unique<CSQueryDivisionRankMsg>(), "00", "CSQueryDivisionRankMsg()"},
        {With(CSQueryDivisionRankMsg{}, [](auto& m) { m.RoomId(5); }), "0A 00 0A 00 00 00 00 00 00 00 05 00",
         "CSQueryDivisionRankMsg(RoomId: 5)"},
        {std::make_unique<SCDivisionBatchDataMsg>(), "02 00 0B 00 00",
         "SCDivisionBatchDataMsg(Clear: False)"},
        {With(SCDivisionData("c"),
              [](auto& m) {
                  m.DivisionTpId(2);
                  // The end time has id 40 (28) and is an i64, while the tpId before it at id 30
                  // is an i32. A reader that mixed up the widths would lose its place.
                  m.EndTime(3);
              }),
         "0B 00 0A 00 00 00 01 63 08 00 1E 00 00 00 02 0A 00 28 00 00 00 00 00 00 00 03 00",
         "SCDivisionData(CharId: c, DivisionTpId: 2, EndTime: 3)"},
        {With(SCDivisionRankMember{}, [](auto& m) { m.CrownPoints(4); }), "08 00 0C 00 00 00 04 00",
         "SCDivisionRankMember(CrownPoints: 4)"},
        // Global rankings: the client arguments at 31 in requests and 51 in replies
        {With(CSGlobalRankQueryMsg{},
              [](auto& m) {
                  // The i16 takes two bytes, so the field is 06 00 01 and then 00 02.
                  m.Source(2);
                  m.ClientArgs({"a"});
              }),
         "06 00 01 00 02 0F 00 1F 0B 00 00 00 01 00 00 00 01 61 00",
         "CSGlobalRankQueryMsg(Source: 2, ClientArgs: list<string>)"},
        {With(SCGlobalRankQueryMsg(SystemNotify{}),
              [&](auto& m) {
                  // In the reply the source still comes first, ahead of the notice that the
                  // constructor supplied, because id 1 is below id 10.
                  m.Source(1);
                  // The reply uses id 31 (1F) for this record, where the request has its client
                  // arguments. The likes inside are an i64 at id 23 (17), and ids within the
                  // record are independent of those outside.
                  m.SelfRanker(std::move(ranker));
                  // The empty list is written at id 51 (33) with element type 0B and count 0, so
                  // the reply can say that there were no arguments.
                  m.ClientArgs({});
              }),
         "06 00 01 00 01 0C 00 0A 00 0C 00 1F 0A 00 17 00 00 00 00 00 00 00 05 00 0F 00 33 0B 00 00 00 00 00",
         "SCGlobalRankQueryMsg(Source: 1, Notify: SystemNotify(), SelfRanker: SCGlobalRanker(Likes: 5), "
         "ClientArgs: list<string>)"},
        {With(CSGlobalRankFirstQueryMsg{},
              [](auto& m) {
                  // The map is at id 21 (15). No source was set, so none is written even though
                  // the class has the field.
                  m.GroupToGroupArg({{1, 2}});
              }),
         "0D 00 15 08 08 00 00 00 01 00 00 00 01 00 00 00 02 00",
         "CSGlobalRankFirstQueryMsg(GroupToGroupArg: map<i32,i32>)"},
        {With(CSGlobalSpecialRankFirstQueryS1Msg{}, [](auto& m) { m.Source(3); }), "06 00 01 00 03 00",
         "CSGlobalSpecialRankFirstQueryS1Msg(Source: 3)"},
        // Self-ranks
        {With(CSSelfRankRecordMsg{}, [](auto& m) { m.TimeType(1); }), "08 00 14 00 00 00 01 00",
         "CSSelfRankRecordMsg(TimeType: 1)"},
        {With(CSSelfRankLikesMsg{},
              [](auto& m) {
                  // The character id has id 20 (14) in this request, while the data record further
                  // down has it at 10. A body that uses 10 here is shown in the reading cases to
                  // be skipped.
                  m.CharId("c");
                  m.GroupArg2(1);
              }),
         "0B 00 14 00 00 00 01 63 08 00 18 00 00 00 01 00", "CSSelfRankLikesMsg(CharId: c, GroupArg2: 1)"},
        {With(SCSelfRankLikesMsg(SystemNotify{}), [](auto& m) { m.Likes(2); }),
         "0C 00 0A 00 0A 00 15 00 00 00 00 00 00 00 02 00",
         "SCSelfRankLikesMsg(Notify: SystemNotify(), Likes: 2)"},
        {With(SCSelfRankData("c"),
              [](auto& m) {
                  // The ids are given as b and a but written as a and b, because the set keeps its
                  // elements sorted. The same contents therefore give the same bytes whatever
                  // order they were added in.
                  m.LikeCharIds({"b", "a"});
                  // False was set, so it is written at id 34 (22) and printed. Unset and false are
                  // different states for an optional bool.
                  m.SettleYearRecordRank(false);
              }),
         "0B 00 0A 00 00 00 01 63 0E 00 1E 0B 00 00 00 02 00 00 00 01 61 00 00 00 01 62 02 00 22 00 00",
         "SCSelfRankData(CharId: c, LikeCharIds: set<string>, SettleYearRecordRank: False)"},
        {With(SCSelfRankRecord{}, [](auto& m) { m.Time(1); }), "0A 00 1D 00 00 00 00 00 00 00 01 00",
         "SCSelfRankRecord(Time: 1)"},
        {With(SCSelfRankRecordMsg(SystemNotify{}), [](auto& m) { m.SelfRankRecords({}); }),
         "0C 00 0A 00 0F 00 21 0C 00 00 00 00 00",
         "SCSelfRankRecordMsg(Notify: SystemNotify(), SelfRankRecords: list<SCSelfRankRecord>)"},
        // Championships: the same names at other ids in each structure
        {std::make_unique<CSQueryChampionshipsRankMsg>(), "00", "CSQueryChampionshipsRankMsg()"},
        {With(CSChampionshipsBeginLimitedPlayMsg{},
              [](auto& m) {
                  m.Source(1);
                  // The road is at id 20 (14) in this request, at id 50 (32) in the score
                  // notification and at id 10 in the road record itself.
                  m.Road(2);
              }),
         "06 00 01 00 01 08 00 14 00 00 00 02 00", "CSChampionshipsBeginLimitedPlayMsg(Source: 1, Road: 2)"},
        {With(SCNotifyChampionshipsMemberScoreChangeMsg(SystemNotify{}), [](auto& m) { m.Road(3); }),
         "0C 00 0A 00 08 00 32 00 00 00 03 00",
         "SCNotifyChampionshipsMemberScoreChangeMsg(Notify: SystemNotify(), Road: 3)"},
        {With(SCChampionshipsRoad{},
              [](auto& m) {
                  m.Road(3);
                  // An empty member list at id 22 (16): the element type 0C and a count of 0 are
                  // still sent.
                  m.RankMembers({});
              }),
         "08 00 0A 00 00 00 03 0F 00 16 0C 00 00 00 00 00",
         "SCChampionshipsRoad(Road: 3, RankMembers: list<SCChampionshipsRankMember>)"},
        {With(SCChampionshipsRoad{},
              [&](auto& m) {
                  // The effect is passed without std::move, unlike the other prepared records. Its
                  // single field at id 10 ends with a stop byte before id 52 (34) starts.
                  m.Effect(effect);
                  m.LimitedPlaySpotId(2);
              }),
         "0C 00 2A 08 00 0A 00 00 00 01 00 08 00 34 00 00 00 02 00",
         "SCChampionshipsRoad(Effect: SCEffect(TpId: 1), LimitedPlaySpotId: 2)"},
        {With(SCChampionshipsBeginLimitedPlayMsg(SystemNotify{}), [](auto& m) { m.Source(1); }),
         "06 00 01 00 01 0C 00 0A 00 00",
         "SCChampionshipsBeginLimitedPlayMsg(Source: 1, Notify: SystemNotify())"},
        {std::make_unique<SCChampionshipsBeginLimitedPlayMsg>(SystemNotify{}), "0C 00 0A 00 00",
         "SCChampionshipsBeginLimitedPlayMsg(Notify: SystemNotify())"},
        {With(SCChampionshipsQueryLimitedPlayInfoMsg(SystemNotify{}),
              [](auto& m) {
                  m.PlayTypeId(1);
                  // Here id 52 holds a list of fish, written empty. In the road record above the
                  // same id holds an i32.
                  m.Fishes({});
              }),
         "0C 00 0A 00 08 00 18 00 00 00 01 0F 00 34 0C 00 00 00 00 00",
         "SCChampionshipsQueryLimitedPlayInfoMsg(Notify: SystemNotify(), PlayTypeId: 1, Fishes: "
         "list<SCFish>)"},
        {With(SCChampionshipsGetUnGetRewardsMsg(SystemNotify{}),
              [](auto& m) {
                  m.HasGetProgressPoints({1});
                  // The structure follows the list of points at the next id, 25 (19), and consists
                  // of its stop byte. The last 00 belongs to the message.
                  m.Items(TTypeIdAndCountList{});
              }),
         "0C 00 0A 00 0F 00 18 08 00 00 00 01 00 00 00 01 0C 00 19 00 00",
         "SCChampionshipsGetUnGetRewardsMsg(Notify: SystemNotify(), HasGetProgressPoints: list<i32>, "
         "Items: TTypeIdAndCountList())"},
        {With(SCChampionshipsRankMember{}, [](auto& m) { m.ScoreUpTime(1); }),
         "0A 00 0C 00 00 00 00 00 00 00 01 00", "SCChampionshipsRankMember(ScoreUpTime: 1)"},
        // Challenges
        {std::make_unique<CSQueryChallengeSelfRankMsg>(), "00", "CSQueryChallengeSelfRankMsg()"},
        {With(CSQueryChallengeRankMsg{}, [](auto& m) { m.TpId(5); }), "08 00 0A 00 00 00 05 00",
         "CSQueryChallengeRankMsg(TpId: 5)"},
        {With(SCQueryChallengeRankMsg(SystemNotify{}),
              [&](auto& m) {
                  m.TpId(2);
                  // The scene is moved in and written at id 31 (1F). Its end time is an i64 at id
                  // 11 (0B), and the text spells the nested record out in full, unlike a
                  // container.
                  m.Scene(std::move(scene));
              }),
         "0C 00 0A 00 08 00 1E 00 00 00 02 0C 00 1F 0A 00 0B 00 00 00 00 00 00 00 01 00 00",
         "SCQueryChallengeRankMsg(Notify: SystemNotify(), TpId: 2, Scene: SCChallengeScene(Endtime: 1))"},
        {With(SCChallengeScene{}, [](auto& m) { m.HasGetMaxPointFish(SCFish{}); }), "0C 00 1E 00 00",
         "SCChallengeScene(HasGetMaxPointFish: SCFish())"},
        {With(SCChallengeSceneSelfRank{},
              [](auto& m) {
                  m.Rank(1);
                  // Ids 30 and 32 are used and 31 is passed over. A gap costs no bytes, because
                  // each field carries its own id.
                  m.StarOfMaxPoint(3);
              }),
         "08 00 1E 00 00 00 01 08 00 20 00 00 00 03 00",
         "SCChallengeSceneSelfRank(Rank: 1, StarOfMaxPoint: 3)"},
        {std::make_unique<CSRepeatableChallengeDataMsg>("abc", 7),
         "0B 00 0A 00 00 00 03 61 62 63 08 00 14 00 00 00 07 00",
         "CSRepeatableChallengeDataMsg(CharId: abc, ChallengeTpId: 7)"},
        {std::make_unique<SCRepeatableChallengeBatchDataMsg>(), "02 00 0B 00 00",
         "SCRepeatableChallengeBatchDataMsg(Clear: False)"},
        {With(SCRepeatableChallengeBatchDataMsg{},
              [](auto& m) {
                  m.RepeatableChallengeList({});
                  // The setter replaces the default, so the byte at id 11 is 01 here and 00 in the
                  // row above, where nothing was set.
                  m.Clear(true);
              }),
         "0F 00 0A 0C 00 00 00 00 02 00 0B 01 00",
         "SCRepeatableChallengeBatchDataMsg(RepeatableChallengeList: list<SCRepeatableChallengeData>, Clear: "
         "True)"},
        {With(SCRepeatableChallengeDataDelMsg{}, [](auto& m) { m.RepeatableChallengeList({}); }),
         "0F 00 14 0C 00 00 00 00 00",
         "SCRepeatableChallengeDataDelMsg(RepeatableChallengeList: list<SCRepeatableChallengeKey>)"},
        {With(SCRepeatableChallengeData("c", 1),
              [](auto& m) {
                  // This is an i32 and not a bool, as the header 08 00 33 shows. It prints as 0
                  // and not as False.
                  m.HasDone(0);
                  m.ExtraArgs({"x"});
              }),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 08 00 33 00 00 00 00 0F 00 37 0B 00 00 00 01 00 00 00 "
         "01 78 00",
         "SCRepeatableChallengeData(CharId: c, ChallengeTpId: 1, HasDone: 0, ExtraArgs: list<string>)"},
        {With(SCRepeatableChallengeGetRewardsMsg(SystemNotify{}), [](auto& m) { m.ChallengeTpId(4); }),
         "0C 00 0A 00 08 00 14 00 00 00 04 00",
         "SCRepeatableChallengeGetRewardsMsg(Notify: SystemNotify(), ChallengeTpId: 4)"},
    };
    // The rows are taken by reference, since each one owns a message created with make_unique and
    // such an owner cannot be copied.
    for (const WireCase& c : cases) {
        ExpectWireForm(*c.msg, c.hex, c.text);
    }
}

// Bodies as they may arrive: fields at the ids a neighbouring structure uses, or with another wire type, are
// skipped; a required field skipped so is missing, also inside an embedded record.
TEST(DuelRankingMessages, ReadingTakesOnlyTheDeclaredIdAndType) {
    // A std::string copy lets + join the notice with plain literals. It stands for an empty notice
    // at id 10 and satisfies the one required field of most replies, so a row can test something
    // else.
    const std::string n = kNotice;
    // Rows give a class name, a body and either the text after reading or kInvalid for a refused
    // body. In one SCMatchedMsg row id 30 arrives as an i32 where an i64 is declared. Its value 5
    // is skipped, and SeriesId, at id 15, is still read as 2. In the next row the same id comes as
    // an i64, and 00 00 00 01 00 00 00 00 gives 4294967296. Refusals come from a required field
    // that is absent, has the wrong type or is missing in a nested record.
    const ReadCase cases[] = {
        // A structure of lists of structures under an undeclared id is skipped whole.
        {"CSCancelMatchMsg", "08 00 01 00 00 00 05 0C 00 02 0F 00 01 0C 00 00 00 01 00 00 00",
         "CSCancelMatchMsg()"},
        {"SCCancelMatchMsg", "00", kInvalid},
        {"SCMatchedMsg", n + "08 00 1E 00 00 00 05 08 00 0F 00 00 00 02 00",
         "SCMatchedMsg(Notify: SystemNotify(), SeriesId: 2)"},
        {"SCMatchedMsg", n + "0A 00 1E 00 00 00 01 00 00 00 00 00",
         "SCMatchedMsg(Notify: SystemNotify(), DuelId: 4294967296)"},
        {"SCDuelStartMsg", "0A 00 14 00 00 00 00 00 00 00 01 0A 00 15 00 00 00 00 00 00 00 02 00", kInvalid},
        {"CSSceneLoadedMsg", "0A 00 0F 00 00 00 00 00 00 00 01 02 00 14 01 00",
         "CSSceneLoadedMsg(ReEnter: True)"},
        {"SCDuelPingMsg", "04 00 14 3F F8 00 00 00 00 00 00 00", kInvalid},
        {"SCDuelPingMsg", "08 00 0A 00 00 00 05 00", kInvalid},
        {"SCDuelPingMsg", "0A 00 0A 00 00 00 00 00 00 00 05 00", "SCDuelPingMsg(ServerTime: 5)"},
        {"SCScoreChangedMsg", n + "08 00 14 00 00 00 01 08 00 15 00 00 00 02 00",
         "SCScoreChangedMsg(Notify: SystemNotify(), Score: 2)"},
        // boosterIds and estimateTimeMs: 24 and 40 in the event, 40 and 50 in the state
        {"SCDuelRivalEventMsg", n + "0F 00 28 08 00 00 00 01 00 00 00 05 00",
         "SCDuelRivalEventMsg(Notify: SystemNotify())"},
        {"SCDuelRivalState", "08 00 28 00 00 00 05 00", "SCDuelRivalState()"},
        {"SCDuelGiveUpMsg", "0C 00 0A 08 00 01 00 00 00 03 00 00",
         "SCDuelGiveUpMsg(Notify: SystemNotify(Code: 3))"},
        {"SCDuelRivalGiveUpMsg", "0C 00 0A 08 00 01 00 00 00 03 00 00",
         "SCDuelRivalGiveUpMsg(Notify: SystemNotify(Code: 3))"},
        {"SCDuelSelectCardMsg", "08 00 14 00 00 00 02 00", kInvalid},
        // The end: fishes as a list, the duel id as an i32, a rival rod without its tpId
        {"SCDuelEndMsg", n + "0F 00 1B 08 00 00 00 01 00 00 00 01 00",
         "SCDuelEndMsg(Notify: SystemNotify())"},
        {"SCDuelEndMsg", n + "08 00 0F 00 00 00 05 00", "SCDuelEndMsg(Notify: SystemNotify())"},
        {"SCDuelEndMsg", n + "0F 00 19 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00", kInvalid},
        {"SCExistDuelMsg", n + "0C 00 15 0B 00 0A 00 00 00 01 63 00 00", kInvalid},
        {"SCExistDuelMsg", n + "0C 00 28 00 00",
         "SCExistDuelMsg(Notify: SystemNotify(), RivalState: SCDuelRivalState())"},
        {"SCDuelEndNoticeMsg", "00", kInvalid},
        {"CSDuelEndMsg", "0A 00 0F 00 00 00 00 00 00 00 05 00", "CSDuelEndMsg()"},
        // Standing and rewards
        {"CSQueryDuelRankMsg", "00", "CSQueryDuelRankMsg(FromRank: 1, Count: 20)"},
        {"CSQueryDuelRankMsg", "08 00 14 00 00 00 05 00", "CSQueryDuelRankMsg(FromRank: 1, Count: 5)"},
        {"SCQueryDuelInfoMsg", n + "0D 00 46 0B 08 00 00 00 00 00",
         "SCQueryDuelInfoMsg(Notify: SystemNotify())"},
        {"SCQueryDuelInfoMsg", n + "0F 00 46 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00", kInvalid},
        {"SCQueryDuelRankMsg", "0F 00 14 0C 00 00 00 00 00", kInvalid},
        {"SCDuelRankMember", "00", "SCDuelRankMember()"},
        {"SCDuelGetRewardsMsg", "00", kInvalid},
        {"SCDuelGetTierRewardsMsg",
         n + "0C 00 14 0F 00 01 0C 00 00 00 01 08 00 01 00 00 00 01 0A 00 02 00 00 00 00 00 00 00 02 00 00 "
             "00",
         kInvalid},
        {"SCDuelData", "08 00 14 00 00 00 01 00", kInvalid},
        {"SCDuelKey", "00", kInvalid},
        {"CSDuelDataMsg", "08 00 0A 00 00 00 01 00", kInvalid},
        {"SCDuelBatchDataMsg", "00", "SCDuelBatchDataMsg(Clear: False)"},
        {"SCDuelBatchDataMsg", "0F 00 0A 0C 00 00 00 01 00 00", kInvalid},
        {"SCDuelDataDelMsg", "0F 00 0A 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00", "SCDuelDataDelMsg()"},
        // Divisions
        {"SCDivisionRankMember", "00", "SCDivisionRankMember()"},
        {"SCDivisionRankMember", "0A 00 0C 00 00 00 00 00 00 00 04 00", "SCDivisionRankMember()"},
        {"SCDivisionDataDelMsg", "0F 00 0A 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00",
         "SCDivisionDataDelMsg()"},
        {"SCQueryDivisionRankMsg", n + "0C 00 1E 0C 00 0B 0A 00 14 00 00 00 00 00 00 00 01 00 00 00",
         kInvalid},
        {"SCDivisionData", "0A 00 14 00 00 00 00 00 00 00 01 00", kInvalid},
        // Global rankings: client arguments at the requests' id 31 in a reply
        {"SCGlobalRankQueryMsg", n + "0F 00 1F 0B 00 00 00 01 00 00 00 01 61 00",
         "SCGlobalRankQueryMsg(Notify: SystemNotify())"},
        {"SCGlobalRankFirstQueryMsg", n + "0F 00 1F 0B 00 00 00 01 00 00 00 01 61 00",
         "SCGlobalRankFirstQueryMsg(Notify: SystemNotify())"},
        {"SCGlobalSpecialRankFirstQueryS1Msg", n + "0F 00 1F 0B 00 00 00 01 00 00 00 01 61 00",
         "SCGlobalSpecialRankFirstQueryS1Msg(Notify: SystemNotify())"},
        {"SCGlobalSpecialRankFirstQueryS1Msg", "06 00 01 00 02 00", kInvalid},
        {"SCGlobalRanker", "08 00 17 00 00 00 05 00", "SCGlobalRanker()"},
        {"CSGlobalRankFirstQueryMsg", "08 00 16 00 00 00 05 00", "CSGlobalRankFirstQueryMsg()"},
        // Self-ranks
        {"CSSelfRankLikesMsg", "0B 00 0A 00 00 00 01 63 00", "CSSelfRankLikesMsg()"},
        {"SCSelfRankRecordMsg", n + "0F 00 1E 0C 00 00 00 00 00",
         "SCSelfRankRecordMsg(Notify: SystemNotify())"},
        {"SCSelfRankRecord", "08 00 15 00 00 00 05 08 00 1C 00 00 00 02 00", "SCSelfRankRecord(Rank: 2)"},
        {"SCSelfRankData", "0F 00 1E 0B 00 00 00 00 00", kInvalid},
        // Championships: 52 is a list of fish in 395 but the spot in the road; 24 the play type in 388
        {"SCChampionshipsQueryLimitedPlayInfoMsg", n + "08 00 34 00 00 00 02 00",
         "SCChampionshipsQueryLimitedPlayInfoMsg(Notify: SystemNotify())"},
        {"SCChampionshipsRoad", "08 00 34 00 00 00 02 00", "SCChampionshipsRoad(LimitedPlaySpotId: 2)"},
        {"SCChampionshipsBeginLimitedPlayMsg", n + "0F 00 18 08 00 00 00 01 00 00 00 01 00",
         "SCChampionshipsBeginLimitedPlayMsg(Notify: SystemNotify())"},
        {"CSChampionshipsQueryLimitedPlayInfoMsg", "08 00 0A 00 00 00 01 00",
         "CSChampionshipsQueryLimitedPlayInfoMsg()"},
        {"CSChampionshipsGetUnGetRewardsMsg", "08 00 1E 00 00 00 01 00",
         "CSChampionshipsGetUnGetRewardsMsg()"},
        {"SCNotifyChampionshipsMemberScoreChangeMsg", "08 00 0A 00 00 00 03 00", kInvalid},
        {"SCQueryChampionshipsRankMsg",
         n + "0F 00 32 0C 00 00 00 01 0F 00 16 0C 00 00 00 01 0C 00 0B 0B 00 0A 00 00 00 01 63 00 00 00 00",
         kInvalid},
        {"SCChampionshipsQueryLimitedPlayInfoMsg",
         n + "0C 00 2C 0F 00 01 0C 00 00 00 01 08 00 01 00 00 00 01 0A 00 02 00 00 00 00 00 00 00 02 00 00 "
             "00",
         kInvalid},
        // Challenges
        {"SCRepeatableChallengeDataDelMsg", "0F 00 0A 0C 00 00 00 00 00",
         "SCRepeatableChallengeDataDelMsg()"},
        {"SCRepeatableChallengeData", "0B 00 0A 00 00 00 01 63 0A 00 14 00 00 00 00 00 00 00 07 00",
         kInvalid},
        {"SCRepeatableChallengeKey", "08 00 14 00 00 00 07 00", kInvalid},
        {"SCRepeatableChallengeBatchDataMsg", "0F 00 0A 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00",
         kInvalid},
        {"SCChallengeSceneSelfRank", "08 00 0C 00 00 00 04 08 00 1E 00 00 00 09 00",
         "SCChallengeSceneSelfRank(Rank: 9)"},
        {"SCChallengeScene", "08 00 1E 00 00 00 09 00", "SCChallengeScene()"},
        {"SCQueryChallengeRankMsg", "08 00 0A 00 00 00 05 00", kInvalid},
        {"SCQueryChallengeSelfRankMsg", n + "0F 00 1E 0C 00 00 00 01 08 00 0C 00 00 00 04 00 00",
         "SCQueryChallengeSelfRankMsg(Notify: SystemNotify(), SelfRanks: list<SCChallengeSceneSelfRank>)"},
    };
    for (const auto& c : cases) {
        // The class and its bytes are added to the failure message, because the loop would
        // otherwise not show which row failed.
        EXPECT_EQ(ReadAs(c.cls, c.hex), c.text) << c.cls << " <- " << c.hex;
    }
}

TEST(DuelRankingMessages, RivalEventFieldsInEitherWireOrder) {
    // The list of boosters at id 24 (18), holding 5.
    const std::string boosters = "0F 00 18 08 00 00 00 01 00 00 00 05 ";
    // The list at id 30 (1E) with one fish whose tpId, id 31 (1F), is 3. Both parts end in a space
    // so that they can be joined in either order.
    const std::string fishes = "0F 00 1E 0C 00 00 00 01 08 00 1F 00 00 00 03 00 ";
    const auto a = DecodeHex<SCDuelRivalEventMsg>(kNotice + boosters + fishes + "00");
    const auto b = DecodeHex<SCDuelRivalEventMsg>(kNotice + fishes + boosters + "00");
    // Both results must be the same, so they go through one set of checks by pointer.
    for (const auto* m : {&a, &b}) {
        EXPECT_EQ(m->BoosterIds(), std::vector<int32_t>{5});
        // ASSERT protects the index on the next line, which would be undefined on an empty list.
        ASSERT_EQ(m->Fishes().size(), 1u);
        EXPECT_EQ(m->Fishes()[0].TpId(), 3);
        // The second body came with the fishes first, yet both are written with the boosters
        // first. Writing follows the ids and does not remember the order of arrival.
        EXPECT_EQ(EncodeHex(*m), kNotice + boosters + fishes + "00");
    }
}

// Per-character maps, some of lists or maps: built entry by entry, a repeated key (outer or inner) keeping
// the later value whole, an empty inner map kept under its key.
TEST(DuelRankingMessages, NestedContainersOfTheDuelEnd) {
    // Builds one entry of an inner map: an i64 key of which only the last byte is given, then a
    // fish with a single i32 field and its stop byte. fish("01", "1F", "0B") is key 1 with id 31,
    // the tpId, set to 11. The arguments must be two hex digits each.
    const auto fish = [](const char* id, const char* field, const char* value) {
        return std::string("00 00 00 00 00 00 00 ") + id + " 08 00 " + field + " 00 00 00 " + value + " 00 ";
    };
    // The outer header 0B 0D means string keys and map values with a count of 2. Each inner header
    // 0A 0C means i64 keys and structures, again two of them. Character a gets tpIds 11 and 12,
    // and b gets 13 and 14.
    const std::string two =
        "0D 00 1B 0B 0D 00 00 00 02 "
        "00 00 00 01 61 0A 0C 00 00 00 02 " +
        fish("01", "1F", "0B") + fish("02", "1F", "0C") + "00 00 00 01 62 0A 0C 00 00 00 02 " +
        fish("01", "1F", "0D") + fish("02", "1F", "0E");
    const auto end = DecodeHex<SCDuelEndMsg>(kNotice + two + "00");
    ASSERT_EQ(end.CharIdToFishes().size(), 2u);
    // 0C in the bytes is 12, found under outer key a and inner key 2. Looking up one entry of each
    // character shows that the inner maps were not mixed up.
    EXPECT_EQ(end.CharIdToFishes().at("a").at(2).TpId(), 12);
    EXPECT_EQ(end.CharIdToFishes().at("b").at(1).TpId(), 13);
    EXPECT_EQ(end.CharIdToFishes().at("b").size(), 2u);
    // The bytes come back identical because the input was already in key order and had no repeats.
    // The case below has both.
    EXPECT_EQ(EncodeHex(end), kNotice + two + "00");

    // The outer map announces three entries: b with inner key 3 sent twice, c with an empty map,
    // and b again with key 4 alone. A second map at id 50 (32) follows, from a string to a list of
    // i64, so reading has to be in step after the repeats.
    const auto repeated = DecodeHex<SCDuelEndMsg>(
        kNotice + std::string("0D 00 1B 0B 0D 00 00 00 03 ") + "00 00 00 01 62 0A 0C 00 00 00 02 " +
        fish("03", "1F", "0D") + fish("03", "20", "02") + "00 00 00 01 63 0A 0C 00 00 00 00 " +
        "00 00 00 01 62 0A 0C 00 00 00 01 " + fish("04", "20", "05") +
        "0D 00 32 0B 0F 00 00 00 01 00 00 00 01 61 0A 00 00 00 01 00 00 00 00 00 00 00 09 00");
    ASSERT_EQ(repeated.CharIdToFishes().size(), 2u);
    // Only key 4 is left under b. Key 3 from the first b is gone, so the later map took its place
    // and was not merged into it.
    EXPECT_EQ(repeated.CharIdToFishes().at("b").size(), 1u);
    // Id 32 (20) is the star, set to 5. The text shows no tpId, so nothing of the earlier fish has
    // leaked into this one.
    EXPECT_EQ(repeated.CharIdToFishes().at("b").at(4).ToString(), "SCFish(Star: 5)");
    // at() would throw if c were missing, so this line checks both that the key exists and that
    // its map is empty.
    EXPECT_TRUE(repeated.CharIdToFishes().at("c").empty());
    EXPECT_EQ(repeated.CharIdToTopFishesTime().at("a"), std::vector<int64_t>{9});
    // The rewritten count is 2 although 3 entries were read, and b comes before c. The output
    // reflects what the map holds and not what was sent.
    EXPECT_EQ(EncodeHex(repeated),
              kNotice + std::string("0D 00 1B 0B 0D 00 00 00 02 ") + "00 00 00 01 62 0A 0C 00 00 00 01 " +
                  fish("04", "20", "05") + "00 00 00 01 63 0A 0C 00 00 00 00 " +
                  "0D 00 32 0B 0F 00 00 00 01 00 00 00 01 61 0A 00 00 00 01 00 00 00 00 00 00 00 09 00");
}

TEST(DuelRankingMessages, RepeatedMapKeysAndSetElements) {
    const auto enter = DecodeHex<SCEnterMatchMsg>(
        kNotice +
        std::string("0D 00 1F 0B 08 00 00 00 02 00 00 00 01 61 00 00 00 01 00 00 00 01 61 00 00 00 02 00"));
    // The key a is sent with 1 and then with 2, and the later value wins.
    EXPECT_EQ(enter.CharIdToCup(), (std::map<std::string, int32_t>{{"a", 2}}));
    const auto duel = DecodeHex<SCDuelData>(
        "0B 00 0A 00 00 00 01 63 0D 00 1E 08 08 00 00 00 02 00 00 00 01 00 00 00 05 00 00 00 01 00 00 00 06 "
        "00");
    // The same rule with i32 keys: key 1 is sent with 5 and then 6, and 6 stays.
    EXPECT_EQ(duel.SeriesToCup(), (std::map<int32_t, int32_t>{{1, 6}}));
    const auto first = DecodeHex<CSGlobalRankFirstQueryMsg>(
        "0D 00 15 08 08 00 00 00 02 00 00 00 03 00 00 00 01 00 00 00 03 00 00 00 02 00");
    // Key 3 first has 1 and then 2. A reader that kept the first entry, as std::map's insert does,
    // would fail in all three of these cases.
    EXPECT_EQ(first.GroupToGroupArg(), (std::map<int32_t, int32_t>{{3, 2}}));

    // A liked id that comes twice is held once and written as a set of one.
    const auto self = DecodeHex<SCSelfRankData>(
        "0B 00 0A 00 00 00 01 63 0E 00 1E 0B 00 00 00 02 00 00 00 01 61 00 00 00 01 61 00");
    EXPECT_EQ(self.LikeCharIds(), (std::set<std::string>{"a"}));
    // The count in the bytes falls from 2 to 1, so the set's header is taken from the elements
    // held and not from the count that was read.
    EXPECT_EQ(EncodeHex(self), "0B 00 0A 00 00 00 01 63 0E 00 1E 0B 00 00 00 01 00 00 00 01 61 00");
}

// Read clears nothing first: fields that do not come keep their values; a container or record that comes is
// made new, not merged with what was there or with an earlier occurrence.
TEST(DuelRankingMessages, ReadingIntoAFilledStructure) {
    // The structure is filled before decoding so that old values and incoming ones can be told
    // apart afterwards.
    SCDuelEndMsg end(SystemNotify{});
    // The result does not occur in the body below, so this 1 has to survive the read.
    end.Result(1);
    // The body brings a map holding only b, so the entry for a should vanish instead of being
    // joined by the new one.
    end.CharIdToScore({{"a", 1}});
    // Field 55 (37), a byte with the value 2, goes only into the first of the two rivals below.
    // The expected text shows no trace of it, which proves that the second rival started from an
    // empty record.
    const std::string lang = "03 00 37 02 ";
    // The body carries the notice, AfterCup as 2 at id 42 (2A), the scores at id 21 (15) and the
    // rival at id 23 (17) twice, first a and then b. Code that reuses a message for several reads
    // has to reset it itself, or start with a new one, if old optional values must not remain.
    MsgCodec::Decode(end,
                     Bytes(kNotice + std::string("08 00 2A 00 00 00 02 ") +
                           "0D 00 15 0B 08 00 00 00 01 00 00 00 01 62 00 00 00 02 " +
                           "0C 00 17 0B 00 0A 00 00 00 01 61 0A 00 14 00 00 00 00 00 00 00 01 " + lang +
                           "00 0C 00 17 0B 00 0A 00 00 00 01 62 0A 00 14 00 00 00 00 00 00 00 02 00 00"));
    // Result is still 1 from before the read, AfterCup is new and the rival is the second one. The
    // map appears only as its type, so its contents need the check that follows.
    EXPECT_EQ(end.ToString(),
              "SCDuelEndMsg(Notify: SystemNotify(), Result: 1, CharIdToScore: map<string,i32>, "
              "Rival: SCCharaData(CharId: b, SimpleId: 2), AfterCup: 2)");
    EXPECT_EQ(end.CharIdToScore(), (std::map<std::string, int32_t>{{"b", 2}}));
}
