// The fishing, equipment, bait-and-rod and aquarium families: casting and hooking, fish selection, fish
// scenes, boosters, equipment, star rewards, fish spots, fish cards, baits and rods, the aquarium and their
// tables.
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

// ClassesOf compares these names exactly with StructInfo::family, and the loops over whole
// families below see only what it selects. A name that matched nothing would shrink those loops
// without an error of its own; the count of 130 classes in the first test is what would show it.
const std::set<std::string> kFamilies = {"fishing", "equipment", "baitandrod", "aquarium"};
// Stems, not class names. ExpectTablePushes builds three names from each: "Equipment" gives
// SCEquipmentBatchDataMsg, SCEquipmentDataDelMsg and CSEquipmentDataMsg. All three must be known
// to SchemaInfo, because Create returns null for an unknown class and the helper dereferences the
// result.
const std::vector<std::string> kTables = {"Equipment",   "FishCardFish",  "FishingScene", "FishingSceneFish",
                                          "FishingInfo", "FishingFish",   "FishState",    "BaitAndRod",
                                          "Aquarium",    "AquariumHangUp"};

}  // namespace

// Pins the message ids from both sides: each listed id must lead to its class and back, and a
// class of the families that is not listed must have no id. Adding a message with an id therefore
// means adding a row here and adjusting the counts below.
TEST(FishingAquariumMessages, IdIndexRegistryAndConstants) {
    using C = ::ClientMessageIdConstants;  // a class of the global namespace
    // Each row holds the id twice, as the named constant and as a plain number, so a constant that
    // changes its value no longer matches the number beside it. The class name is compared with
    // the name found in the registry under that id. A class may stand in one row only, since
    // ExpectIndex collects the names in a set and compares its size with the number of rows.
    const std::vector<IdRow> index = {
        {C::CS_BAIT_AND_ROD_COMPOSE, 9, "CSBaitAndRodComposeMsg"},
        {C::CS_BAIT_AND_ROD_LEVEL_UP, 10, "CSBaitAndRodLevelUpMsg"},
        {C::CS_BAIT_AND_ROD_GEN_EFFECT, 11, "CSBaitAndRodGenEffectMsg"},
        {C::CS_BAIT_AND_ROD_WASH, 12, "CSBaitAndRodWashMsg"},
        {C::CS_BAIT_AND_ROD_STAR_LEVEL_UP, 13, "CSBaitAndRodStarLevelUpMsg"},
        {C::SC_BAIT_AND_ROD_COMPOSE, 14, "SCBaitAndRodComposeMsg"},
        {C::SC_BAIT_AND_ROD_LEVEL_UP, 15, "SCBaitAndRodLevelUpMsg"},
        {C::SC_BAIT_AND_ROD_GEN_EFFECT, 16, "SCBaitAndRodGenEffectMsg"},
        {C::SC_BAIT_AND_ROD_WASH, 17, "SCBaitAndRodWashMsg"},
        {C::SC_BAIT_AND_ROD_STAR_LEVEL_UP, 18, "SCBaitAndRodStarLevelUpMsg"},
        {C::CS_FISHING_CAST, 87, "CSFishingCastMsg"},
        {C::CS_FISHING_HOOK, 88, "CSFishingHookMsg"},
        {C::CS_FISHING_SELECT_FISH, 89, "CSFishingSelectFishMsg"},
        {C::CS_FISHING_GET_FISH_STAR_REWARD, 90, "CSFishingGetFishStarRewardMsg"},
        {C::CS_FISHING_GET_SCENE_STAR_REWARD, 91, "CSFishingGetSceneStarRewardMsg"},
        {C::SC_FISHING_CAST, 93, "SCFishingCastMsg"},
        {C::SC_FISHING_HOOK, 94, "SCFishingHookMsg"},
        {C::SC_FISHING_SELECT_FISH, 95, "SCFishingSelectFishMsg"},
        {C::SC_FISHING_GET_FISH_STAR_REWARD, 96, "SCFishingGetFishStarRewardMsg"},
        {C::SC_FISHING_GET_SCENE_STAR_REWARD, 97, "SCFishingGetSceneStarRewardMsg"},
        {C::CS_BAIT_AND_ROD_LEVEL_UP_TO, 284, "CSBaitAndRodLevelUpToMsg"},
        {C::SC_BAIT_AND_ROD_LEVEL_UP_TO, 285, "SCBaitAndRodLevelUpToMsg"},
        {C::CS_BAIT_AND_ROD_GEN_EFFECT_CONFIRM, 286, "CSBaitAndRodGenEffectConfirmMsg"},
        {C::SC_BAIT_AND_ROD_GEN_EFFECT_CONFIRM, 287, "SCBaitAndRodGenEffectConfirmMsg"},
        {C::CS_FISHING_EQUIP_CHANGE, 297, "CSFishingEquipChangeMsg"},
        {C::SC_FISHING_EQUIP_CHANGE, 298, "SCFishingEquipChangeMsg"},
        {C::CS_FISHING_EQUIP_PIN, 308, "CSFishingEquipPinMsg"},
        {C::SC_FISHING_EQUIP_PIN, 309, "SCFishingEquipPinMsg"},
        {C::CS_FISHING_BOOSTER_OPEN, 324, "CSFishingBoosterOpenMsg"},
        {C::SC_FISHING_BOOSTER_OPEN, 325, "SCFishingBoosterOpenMsg"},
        {C::CS_FISH_CARD_LEVEL_UP, 341, "CSFishCardLevelUpMsg"},
        {C::SC_FISH_CARD_LEVEL_UP, 342, "SCFishCardLevelUpMsg"},
        {C::CS_AQUARIUM_BUILDING_UP_LV, 348, "CSAquariumBuildingUpLvMsg"},
        {C::CS_AQUARIUM_BUILDING_CHANGE_SKIN, 349, "CSAquariumBuildingChangeSkinMsg"},
        {C::CS_AQUARIUM_PUT_FISH, 350, "CSAquariumPutFishMsg"},
        {C::CS_AQUARIUM_REMOVE_FISH, 351, "CSAquariumRemoveFishMsg"},
        {C::CS_AQUARIUM_REMOVE_ALL_FISH, 352, "CSAquariumRemoveAllFishMsg"},
        {C::CS_AQUARIUM_HANG_UP_REWARD, 353, "CSAquariumHangUpRewardMsg"},
        {C::SC_AQUARIUM_BUILDING_UP_LV, 355, "SCAquariumBuildingUpLvMsg"},
        {C::SC_AQUARIUM_BUILDING_CHANGE_SKIN, 356, "SCAquariumBuildingChangeSkinMsg"},
        {C::SC_AQUARIUM_PUT_FISH, 357, "SCAquariumPutFishMsg"},
        {C::SC_AQUARIUM_REMOVE_FISH, 358, "SCAquariumRemoveFishMsg"},
        {C::SC_AQUARIUM_REMOVE_ALL_FISH, 359, "SCAquariumRemoveAllFishMsg"},
        {C::SC_AQUARIUM_HANG_UP_REWARD, 360, "SCAquariumHangUpRewardMsg"},
        {C::CS_AQUARIUM_PROSPERITY_LV_UP, 361, "CSAquariumProsperityLvUpMsg"},
        {C::CS_AQUARIUM_BUY_ORNAMENTAL_FISH, 362, "CSAquariumBuyOrnamentalFishMsg"},
        {C::CS_AQUARIUM_FEED_FISH, 363, "CSAquariumFeedFishMsg"},
        {C::CS_AQUARIUM_SWITCH, 364, "CSAquariumSwitchMsg"},
        {C::SC_AQUARIUM_PROSPERITY_LV_UP, 365, "SCAquariumProsperityLvUpMsg"},
        {C::SC_AQUARIUM_BUY_ORNAMENTAL_FISH, 366, "SCAquariumBuyOrnamentalFishMsg"},
        {C::SC_AQUARIUM_FEED_FISH, 367, "SCAquariumFeedFishMsg"},
        {C::SC_AQUARIUM_SWITCH, 368, "SCAquariumSwitchMsg"},
        {C::CS_AQUARIUM_SURPRISE_REWARD, 371, "CSAquariumSurpriseRewardMsg"},
        {C::SC_AQUARIUM_SURPRISE_REWARD, 372, "SCAquariumSurpriseRewardMsg"},
        {C::CS_AQUARIUM_SEE_HANG_UP_REWARD, 373, "CSAquariumSeeHangUpRewardMsg"},
        {C::SC_AQUARIUM_SEE_HANG_UP_REWARD, 374, "SCAquariumSeeHangUpRewardMsg"},
        {C::CS_BAIT_AND_ROD_STAR_CHOOSE, 382, "CSBaitAndRodStarChooseMsg"},
        {C::SC_BAIT_AND_ROD_STAR_CHOOSE, 383, "SCBaitAndRodStarChooseMsg"},
        {C::CS_AQUARIUM_SEE_FISH_CHANGE, 392, "CSAquariumSeeFishChangeMsg"},
        {C::SC_AQUARIUM_SEE_FISH_CHANGE, 393, "SCAquariumSeeFishChangeMsg"},
        {C::CS_FISHING_SAVE_FISH_SPOT, 398, "CSFishingSaveFishSpotMsg"},
        {C::SC_FISHING_SAVE_FISH_SPOT, 399, "SCFishingSaveFishSpotMsg"},
        {C::CS_FISH_SCENE_FISH_NEW, 409, "CSFishSceneFishNewMsg"},
        {C::SC_FISH_SCENE_FISH_NEW, 410, "SCFishSceneFishNewMsg"},
        {C::CS_FISHING_CONTINUE_LIMITED_SPOT, 425, "CSFishingContinueLimitedSpotMsg"},
        {C::SC_FISHING_CONTINUE_LIMITED_SPOT, 426, "SCFishingContinueLimitedSpotMsg"},
        {C::CS_FISHING_SAVE_LIMITED_SPOT_ENERGY_COST_ID, 427, "CSFishingSaveLimitedSpotEnergyCostIdMsg"},
        {C::SC_FISHING_SAVE_LIMITED_SPOT_ENERGY_COST_ID, 428, "SCFishingSaveLimitedSpotEnergyCostIdMsg"},
        {C::CS_FISH_SCENE_REWARD_SUM_POINT, 429, "CSFishSceneRewardSumPointMsg"},
        {C::SC_FISH_SCENE_REWARD_SUM_POINT, 430, "SCFishSceneRewardSumPointMsg"},
        {C::SC_BAIT_AND_ROD_BATCH_DATA, 25003, "SCBaitAndRodBatchDataMsg"},
        {C::SC_BAIT_AND_ROD_DATA_DEL, 25004, "SCBaitAndRodDataDelMsg"},
        {C::SC_EQUIPMENT_BATCH_DATA, 25019, "SCEquipmentBatchDataMsg"},
        {C::SC_EQUIPMENT_DATA_DEL, 25020, "SCEquipmentDataDelMsg"},
        {C::SC_FISHING_FISH_BATCH_DATA, 25021, "SCFishingFishBatchDataMsg"},
        {C::SC_FISHING_FISH_DATA_DEL, 25022, "SCFishingFishDataDelMsg"},
        {C::SC_FISHING_INFO_BATCH_DATA, 25023, "SCFishingInfoBatchDataMsg"},
        {C::SC_FISHING_INFO_DATA_DEL, 25024, "SCFishingInfoDataDelMsg"},
        {C::SC_FISHING_SCENE_BATCH_DATA, 25025, "SCFishingSceneBatchDataMsg"},
        {C::SC_FISHING_SCENE_DATA_DEL, 25026, "SCFishingSceneDataDelMsg"},
        {C::SC_FISHING_SCENE_FISH_BATCH_DATA, 25065, "SCFishingSceneFishBatchDataMsg"},
        {C::SC_FISHING_SCENE_FISH_DATA_DEL, 25066, "SCFishingSceneFishDataDelMsg"},
        {C::SC_FISH_CARD_FISH_BATCH_DATA, 25073, "SCFishCardFishBatchDataMsg"},
        {C::SC_FISH_CARD_FISH_DATA_DEL, 25074, "SCFishCardFishDataDelMsg"},
        {C::SC_AQUARIUM_BATCH_DATA, 25081, "SCAquariumBatchDataMsg"},
        {C::SC_AQUARIUM_DATA_DEL, 25082, "SCAquariumDataDelMsg"},
        {C::SC_AQUARIUM_HANG_UP_BATCH_DATA, 25085, "SCAquariumHangUpBatchDataMsg"},
        {C::SC_AQUARIUM_HANG_UP_DATA_DEL, 25086, "SCAquariumHangUpDataDelMsg"},
        {C::SC_FISH_STATE_BATCH_DATA, 25093, "SCFishStateBatchDataMsg"},
        {C::SC_FISH_STATE_DATA_DEL, 25094, "SCFishStateDataDelMsg"},
    };
    // Guards the table itself: a row dropped by mistake is reported here as a wrong count, before
    // the registry is consulted.
    ASSERT_EQ(index.size(), 90u);
    // ExpectIndex fills the registry itself before its first lookup, so no setup is needed. The 35
    // are the rows whose class name begins with CS; the other 55 are 35 replies and 20 table
    // pushes. An ASSERT that fails inside the helper leaves only the helper, so the checks after
    // this call still run.
    ExpectIndex(index, 35, kFamilies);
    // The 90 messages, the rod-and-bait pair without id, ten rows, ten keys, ten key requests and the eight
    // nested records.
    EXPECT_EQ(ClassesOf(kFamilies).size(), 130u);

    // Checked while compiling, so a changed constant stops the build instead of failing one test.
    // The enumeration values matter because the number goes on the wire: ADVANCE, 11 here, is the
    // 0B in the CSBaitAndRodGenEffectMsg case further down.
    static_assert(kvsConstants::FISHING_MSG_KEY_PLAY_TYPE_LIMITED == 101);
    static_assert(kvsConstants::FISHING_MSG_KEY_FISH_SPOT_ID == 102);
    static_assert(static_cast<int>(FishingSceneType::DUEL) == 2);
    static_assert(static_cast<int>(FishingHookResult::SUCCESS) == 1);
    static_assert(static_cast<int>(FishingHookResult::FAIL_OTHER) == 4);
    static_assert(static_cast<int>(FishColorType::SILVER) == 10);
    static_assert(static_cast<int>(BaitAndRodGenEffectCostType::ADVANCE) == 11);
}

// `notify` (10, required) in every reply, also the rod-and-bait reply without id; `charId` (10, string,
// required) first in every row, key and key request; every bait-and-rod message names its bait or rod by
// `ioIdType` (20) and `tpId` (21) beside `source` (1, i16); no request and no nested record requires a field.
TEST(FishingAquariumMessages, RecurringFields) {
    // Both counters are compared with fixed totals at the end. Without them a wrong name filter
    // could match no class, and the checks inside its branch would pass without having run.
    int notices = 0;
    int baitAndRod = 0;
    // Works on the schema descriptions alone; no message is created or read. The role of a class
    // is derived from its name, and its fields are then compared with what that role requires.
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        const std::string name = s->name;
        SCOPED_TRACE(name);
        // The pushes begin with SC and end with Msg just as replies do, but carry no notice, so
        // they have to be told apart before the reply rule is applied.
        const bool push = EndsWith(name, "BatchDataMsg") || EndsWith(name, "DataDelMsg");
        // Three kinds of class are keyed: key records (SCFishStateKey), table rows
        // (SCFishStateData) and key requests (CSFishStateDataMsg). The CS prefix is needed for the
        // last kind, because SCFishStateBatchDataMsg also ends in DataMsg.
        const bool keyed = EndsWith(name, "Key") || EndsWith(name, "Data") ||
                           (EndsWith(name, "DataMsg") && name.rfind("CS", 0) == 0 && !push);
        // Id and type by field name, so that the bait-and-rod check after the loop can look fields
        // up whatever their position in the declaration.
        std::map<std::string, std::pair<int, std::string>> fields;
        bool notice = false;
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const auto& f = s->fields[i];
            fields[f.name] = {f.id, f.type};
            // Name, id, required flag and type must all hold for the same field. A notify at
            // another id, or an optional one, leaves notice false and fails the comparison after
            // the loop.
            notice |= std::string(f.name) == "notify" && f.id == 10 && f.required &&
                      std::string(f.type) == "SystemNotify";
            // A required field makes every body without it unreadable. Apart from notify, such
            // fields are therefore accepted only in keyed classes, where they make up the key.
            if (f.required && std::string(f.name) != "notify") {
                EXPECT_TRUE(keyed) << f.name;
            }
            // Applies to any class that has a source, not just to bait-and-rod messages. It has to
            // stay optional, so that a body without it can still be read.
            if (std::string(f.name) == "source") {
                EXPECT_EQ(f.id, 1);
                EXPECT_STREQ(f.type, "i16");
                EXPECT_FALSE(f.required);
            }
        }
        // An equality rather than an implication: a reply without the notice fails, and so does a
        // request, row, key, push or nested record that has one.
        EXPECT_EQ(notice, name.rfind("SC", 0) == 0 && EndsWith(name, "Msg") && !push);
        // The flag counts as 0 or 1.
        notices += notice;
        if (keyed) {
            // ASSERT, because the next lines read fields[0], which a class without fields does not
            // have. A failure ends the whole test, not just this turn of the loop.
            ASSERT_GE(s->fieldCount, 1u);
            // Checks position as well as id: charId must be the first field declared, which also
            // makes it the first one in the text form.
            EXPECT_EQ(s->fields[0].id, 10);
            EXPECT_STREQ(s->fields[0].name, "charId");
            EXPECT_STREQ(s->fields[0].type, "string");
            EXPECT_TRUE(s->fields[0].required);
        }
        // The msgId condition leaves out the row, key and key request of the BaitAndRod table,
        // which contain the same words in their names but have no id. The pair without id says
        // RodAndBait, so the name search does not find it either.
        if (name.find("BaitAndRod") != std::string::npos && s->msgId >= 0 && !push) {
            ++baitAndRod;
            // operator[] adds an entry of id 0 and an empty type for a name that is not there, so
            // a missing field shows up as a failed comparison and not as an exception.
            EXPECT_EQ(fields["source"], (std::pair<int, std::string>{1, "i16"}));
            EXPECT_EQ(fields["ioIdType"], (std::pair<int, std::string>{20, "i32"}));
            EXPECT_EQ(fields["tpId"], (std::pair<int, std::string>{21, "i32"}));
        }
    }
    // The 35 replies with an id, plus SCFishingEquipRodAndBaitMsg, which has a notice but no id.
    EXPECT_EQ(notices, 36);
    // Eight requests and their eight replies: ids 9 to 18, 284 to 287, 382 and 383.
    EXPECT_EQ(baitAndRod, 16);
}

// The values come from the schema through MsgJson, so a new class or field is covered without any
// change here. The first read and write must give back the bytes of the JSON encoder, which checks
// the message classes against a second writer.
TEST(FishingAquariumMessages, EveryClassRoundTripsFullyFilled) {
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        // The empty set says that these families have no credential fields. Each string outside a
        // container must then appear in the text with its own marker, so a field that the text
        // form masked would fail here. The returned count of credentials would be 0 and is not
        // used.
        RoundTripFullyFilled(*s, {});
    }
}

// Covers cuts at every position: inside a field header, a length, a value or a nested record, and
// just before the final stop byte. A class without fields has a body of one byte, so only the
// empty prefix is tried for it.
TEST(FishingAquariumMessages, CutBodiesFailCleanly) {
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        // A body of N bytes is read N times, with 0 to N - 1 bytes given, so the work grows with
        // the square of the body size. Each read uses a new object, so nothing from a shorter
        // prefix can carry over to the next.
        ExpectEveryPrefixFails(*s);
    }
}

TEST(FishingAquariumMessages, PushesOfTheTenTables) {
    // The ten tables share one shape of push, so one helper checks them all. What depends on the
    // rows of a particular table follows after the loop.
    for (const std::string& table : kTables) {
        ExpectTablePushes(table);
    }
    // An empty list is set and written as a list of no rows; two rows of one key both arrive.
    SCBaitAndRodBatchDataMsg empty;
    // Setting the list marks it as present even though it is empty. Compare the fresh batch in
    // ExpectTablePushes, which writes only 02 00 0B 00 00: here the list header at field 10 with a
    // count of 0 comes first, followed by the same clear field.
    empty.BaitAndRodList({});
    EXPECT_EQ(EncodeHex(empty), "0F 00 0A 0C 00 00 00 00 02 00 0B 00 00");
    // Both rows have the key c and 7 and differ only in field 52, with the values 1 and 2. The
    // rows arrive in a list, so the message neither merges nor drops them; telling which one
    // counts is left to whoever applies the batch.
    const auto two = DecodeHex<SCFishStateBatchDataMsg>(
        "0F 00 0A 0C 00 00 00 02 "
        "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 07 0A 00 34 00 00 00 00 00 00 00 01 00 "
        "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 07 0A 00 34 00 00 00 00 00 00 00 02 00 00");
    // ASSERT, since the two lines below index into the list.
    ASSERT_EQ(two.FishStateList().size(), 2u);
    EXPECT_EQ(two.FishStateList()[0].EndTime(), 1);
    EXPECT_EQ(two.FishStateList()[1].EndTime(), 2);
    // The presence flag is what separates a push without a list from one with an empty list.
    EXPECT_FALSE(DecodeHex<SCAquariumDataDelMsg>("00").GetIsset().aquariumList);
}

TEST(FishingAquariumMessages, WireFormsAndTextForms) {
    // A plain array, because WireCase owns its message through a unique_ptr and cannot be copied,
    // which filling a vector from a braced list would need. In the hex a field is a type byte, a
    // two-byte id and the value, and a record ends with 00. So 08 00 63 00 00 00 05 00 is an i32
    // at field 99 with the value 5, then the stop.
    const WireCase cases[] = {
        // Fish records: gaps in the ids, a colour without member, text order apart from id order
        {With(SCFish{}, [](auto& m) { m.RodTpId(5); }), "08 00 63 00 00 00 05 00", "SCFish(RodTpId: 5)"},
        {With(SCFish{}, [](auto& m) { m.Color(static_cast<FishColorType>(12)); }), "08 00 24 00 00 00 0C 00",
         "SCFish(Color: 12)"},
        {With(SCFish{}, [](auto& m) { m.Color(FishColorType::GOLD); }), "08 00 24 00 00 00 0B 00",
         "SCFish(Color: GOLD)"},
        {With(SCFishRecord{},
              [](auto& m) {
                  // An empty record that was set is still written, as its header and its own stop:
                  // 0C 00 21 00. The wire has Chara at 32 before Fish at 33, while the text prints
                  // Fish first, so the two orders are independent of each other.
                  m.Fish(SCFish{});
                  m.Chara(SCCharaData("c", 5));
              }),
         "0C 00 20 0B 00 0A 00 00 00 01 63 0A 00 14 00 00 00 00 00 00 00 05 00 0C 00 21 00 00",
         "SCFishRecord(Fish: SCFish(), Chara: SCCharaData(CharId: c, SimpleId: 5))"},
        {With(CSFishingHookMsg{},
              [](auto& m) {
                  // The setters are called in the reverse of both orders, which shows that neither
                  // form depends on the order of calls. The three values differ (3, 1 and 2 on the
                  // wire), so two fields exchanged by mistake would be noticed.
                  m.Hook_result(2);
                  m.Use_ULT_Ts(1);
                  m.Result(FishingHookResult::FAIL_SWAM_AWAY);
              }),
         "08 00 1E 00 00 00 03 08 00 22 00 00 00 01 08 00 24 00 00 00 02 00",
         "CSFishingHookMsg(Result: FAIL_SWAM_AWAY, Use_ULT_Ts: 1, Hook_result: 2)"},
        {With(CSFishingCastMsg{},
              [](auto& m) {
                  // The value 3 has no member in FishingSceneType. The cast carries it through
                  // unchanged, and the text prints the number where a name would stand.
                  m.SceneType(static_cast<FishingSceneType>(3));
                  SCFishEquip equip;
                  equip.RodTpId(2);
                  m.Equip(std::move(equip));
              }),
         "08 00 28 00 00 00 03 0C 00 2B 08 00 0B 00 00 00 02 00 00",
         "CSFishingCastMsg(SceneType: 3, Equip: SCFishEquip(RodTpId: 2))"},
        // Booster ids and flags are two lists that nothing pairs
        {With(CSFishingBoosterOpenMsg{},
              [](auto& m) {
                  // The lists have different lengths on purpose of the case: each is written with
                  // its own count, 2 and 1, and nothing fills up the shorter one. The text shows
                  // only the types of containers, so their contents are checked by the hex alone.
                  m.TpIds({1, 2});
                  m.Opens({true});
              }),
         "0F 00 15 08 00 00 00 02 00 00 00 01 00 00 00 02 0F 00 16 02 00 00 00 01 01 00",
         "CSFishingBoosterOpenMsg(TpIds: list<i32>, Opens: list<bool>)"},
        {With(CSFishSceneFishNewMsg{}, [](auto& m) { m.FishTpIds({}); }), "0F 00 1E 08 00 00 00 00 00",
         "CSFishSceneFishNewMsg(FishTpIds: list<i32>)"},
        {std::make_unique<CSFishSceneFishNewMsg>(), "00", "CSFishSceneFishNewMsg()"},
        // Records without fields, and one with none set
        {std::make_unique<CSFishingContinueLimitedSpotMsg>(), "00", "CSFishingContinueLimitedSpotMsg()"},
        {std::make_unique<CSAquariumHangUpRewardMsg>(), "00", "CSAquariumHangUpRewardMsg()"},
        {std::make_unique<CSAquariumSeeHangUpRewardMsg>(), "00", "CSAquariumSeeHangUpRewardMsg()"},
        {std::make_unique<SCFishingLimitedSpot>(), "00", "SCFishingLimitedSpot()"},
        {std::make_unique<CSBaitAndRodStarChooseMsg>(), "00", "CSBaitAndRodStarChooseMsg()"},
        // The chosen energy cost: 35 in the spot record, 34 in the request
        {With(SCFishingLimitedSpot{},
              [](auto& m) {
                  // The different values 1 and 2 make the case sensitive to an exchange of fields
                  // 34 and 35, which have the same type.
                  m.MaxEnergyCostId(1);
                  m.ChooseEnergyCostId(2);
              }),
         "08 00 22 00 00 00 01 08 00 23 00 00 00 02 00",
         "SCFishingLimitedSpot(MaxEnergyCostId: 1, ChooseEnergyCostId: 2)"},
        {With(CSFishingSaveLimitedSpotEnergyCostIdMsg{}, [](auto& m) { m.ChooseEnergyCostId(2); }),
         "08 00 22 00 00 00 02 00", "CSFishingSaveLimitedSpotEnergyCostIdMsg(ChooseEnergyCostId: 2)"},
        // Each fish of a put or remove request goes out exactly when set
        {With(CSAquariumPutFishMsg{}, [](auto& m) { m.OrnamentalFishTpId(4); }), "08 00 16 00 00 00 04 00",
         "CSAquariumPutFishMsg(OrnamentalFishTpId: 4)"},
        {With(CSAquariumRemoveFishMsg{},
              [](auto& m) {
                  // Set in the opposite order to the ids; 21 is still written before 22.
                  m.OrnamentalFishTpId(4);
                  m.MFishTpId(3);
              }),
         "08 00 15 00 00 00 03 08 00 16 00 00 00 04 00",
         "CSAquariumRemoveFishMsg(MFishTpId: 3, OrnamentalFishTpId: 4)"},
        {With(CSAquariumBuyOrnamentalFishMsg{},
              [](auto& m) {
                  // A zero that was set goes out like any other value, because writing depends on
                  // the presence flag and not on the value. The bytes 08 00 16 00 00 00 00 are
                  // that zero.
                  m.TpId(1);
                  m.OrnamentalFishTpId(0);
              }),
         "08 00 14 00 00 00 01 08 00 16 00 00 00 00 00",
         "CSAquariumBuyOrnamentalFishMsg(TpId: 1, OrnamentalFishTpId: 0)"},
        // The effect cost type, a member and a value without one
        {With(CSBaitAndRodGenEffectMsg{}, [](auto& m) { m.CostType(BaitAndRodGenEffectCostType::ADVANCE); }),
         "08 00 18 00 00 00 0B 00", "CSBaitAndRodGenEffectMsg(CostType: ADVANCE)"},
        {With(CSBaitAndRodGenEffectMsg{},
              [](auto& m) { m.CostType(static_cast<BaitAndRodGenEffectCostType>(12)); }),
         "08 00 18 00 00 00 0C 00", "CSBaitAndRodGenEffectMsg(CostType: 12)"},
        // Empty containers keep their declared element types
        {With(SCBaitAndRodStarLevelUpMsg(SystemNotify{}),
              [](auto& m) { m.UpStarUnConfirmRandomEffects({}); }),
         "0C 00 0A 00 0D 00 36 08 0F 00 00 00 00 00",
         "SCBaitAndRodStarLevelUpMsg(Notify: SystemNotify(), UpStarUnConfirmRandomEffects: "
         "map<i32,list<SCEffect>>)"},
        {With(SCBaitAndRodWashMsg(SystemNotify{}), [](auto& m) { m.NewEffects({}); }),
         "0C 00 0A 00 0F 00 19 0C 00 00 00 00 00",
         "SCBaitAndRodWashMsg(Notify: SystemNotify(), NewEffects: list<SCEffect>)"},
        {With(SCFishingSceneData("c", 1),
              [](auto& m) {
                  // With a count of 0 the header still names the element types: 08 0C for the map,
                  // 08 for the set and for the list. Enumeration keys travel as i32, hence the 08
                  // for FishingSceneType, although the text names the enumeration.
                  m.PinedEquips({});
                  m.TypeToEquip({});
                  m.RewardSumPoint({});
              }),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 0D 00 3C 08 0C 00 00 00 00 0E 00 3D 08 00 00 00 00 "
         "0F 00 3F 08 00 00 00 00 00",
         "SCFishingSceneData(CharId: c, TpId: 1, TypeToEquip: map<FishingSceneType,SCFishEquip>, "
         "PinedEquips: "
         "set<i32>, RewardSumPoint: list<i32>)"},
        {With(SCFishingInfoData("c"),
              [](auto& m) {
                  // Both maps have i32 keys, and only the value type in the header differs: 0A for
                  // the i64 end times, 02 for the bool flags.
                  m.BoosterIdToEndTm({});
                  m.Boosters({});
              }),
         "0B 00 0A 00 00 00 01 63 0D 00 33 08 0A 00 00 00 00 0D 00 34 08 02 00 00 00 00 00",
         "SCFishingInfoData(CharId: c, BoosterIdToEndTm: map<i32,i64>, Boosters: map<i32,bool>)"},
        {With(SCAquariumData("c", 1),
              [](auto& m) {
                  // All three maps have the same header types, 08 0C, because the wire does not
                  // say which record a map holds. Only the ids 55, 56 and 57 tell them apart.
                  m.TpIdToAquariumFish({});
                  m.TpIdToOrnamentalFish({});
                  m.TpIdToAquariumBuilding({});
              }),
         "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 0D 00 37 08 0C 00 00 00 00 0D 00 38 08 0C 00 00 00 00 "
         "0D 00 39 08 0C 00 00 00 00 00",
         "SCAquariumData(CharId: c, AquariumTpId: 1, TpIdToAquariumFish: map<i32,SCAquariumFish>, "
         "TpIdToOrnamentalFish: map<i32,SCOrnamentalFish>, TpIdToAquariumBuilding: "
         "map<i32,SCAquariumBuilding>)"},
        {With(SCAquariumBuilding{}, [](auto& m) { m.HasSkinTpIds({}); }), "0E 00 36 08 00 00 00 00 00",
         "SCAquariumBuilding(HasSkinTpIds: set<i32>)"},
        {With(SCAquariumSeeHangUpRewardMsg(SystemNotify{}), [](auto& m) { m.TpIdItems({}); }),
         "0C 00 0A 00 0D 00 17 08 0C 00 00 00 00 00",
         "SCAquariumSeeHangUpRewardMsg(Notify: SystemNotify(), TpIdItems: map<i32,TTypeIdAndCountList>)"},
        // Rows keep some keys at 11 and 12 where their key records use 20 and 30
        {std::make_unique<SCFishStateData>("c", 7), "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 07 00",
         "SCFishStateData(CharId: c, StateTpId: 7)"},
        {std::make_unique<CSFishStateDataMsg>("c", 7), "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 07 00",
         "CSFishStateDataMsg(CharId: c, StateTpId: 7)"},
        {std::make_unique<SCFishingSceneFishData>("c", 1, 2),
         "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 08 00 0C 00 00 00 02 00",
         "SCFishingSceneFishData(CharId: c, FishSceneTpId: 1, FishTpId: 2)"},
        {std::make_unique<SCFishingSceneFishKey>("c", 1, 2),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 08 00 1E 00 00 00 02 00",
         "SCFishingSceneFishKey(CharId: c, FishSceneTpId: 1, FishTpId: 2)"},
        {std::make_unique<SCFishCardFishData>("c", 3), "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 03 00",
         "SCFishCardFishData(CharId: c, FishCardTpId: 3)"},
        {std::make_unique<SCBaitAndRodKey>("c", 3), "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 03 00",
         "SCBaitAndRodKey(CharId: c, TpId: 3)"},
        {std::make_unique<SCAquariumData>("c", 1), "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 00",
         "SCAquariumData(CharId: c, AquariumTpId: 1)"},
        {std::make_unique<SCEquipmentData>("c", 1),
         "0B 00 0A 00 00 00 01 63 0A 00 14 00 00 00 00 00 00 00 01 00",
         "SCEquipmentData(CharId: c, EquipId: 1)"},
        {With(SCAquariumHangUpData("c"), [](auto& m) { m.AquariumTpId(2); }),
         "0B 00 0A 00 00 00 01 63 08 00 0C 00 00 00 02 00",
         "SCAquariumHangUpData(CharId: c, AquariumTpId: 2)"},
    };
    // Taken by reference, since a WireCase cannot be copied.
    for (const WireCase& w : cases) {
        // Each case is also read back into a new object that Create finds by class name, so these
        // bytes are checked for reading as well as for writing. The expected text serves as the
        // trace that identifies a failing case.
        ExpectWireForm(*w.msg, w.hex, w.text);
    }
    // A reply whose notice was never given cannot be written.
    EXPECT_EQ(ProtocolErrorOf([] { MsgCodec::Encode(SCFishingCastMsg()); }),
              TProtocolException::INVALID_DATA);
    // The text form is more lenient than writing: the same kind of incomplete reply that Encode
    // refuses is printed, with <null> in place of the notice.
    EXPECT_EQ(SCAquariumSwitchMsg().ToString(), "SCAquariumSwitchMsg(Notify: <null>)");
}

// Bodies as they may arrive: a field at the id a neighbouring record uses, or with another wire type, is
// skipped; a required field skipped so is missing, also inside a nested record.
TEST(FishingAquariumMessages, ReadingTakesOnlyTheDeclaredIdAndType) {
    // A std::string, so that the table can join it to literals with +; two char pointers cannot be
    // added.
    const std::string n = kNotice;
    const std::string c = "0B 00 0A 00 00 00 01 63 ";  // charId "c"
    // Each body is complete and well formed, so a kInvalid result comes from a missing required
    // field and not from a cut. SCFishStateData, for example, needs its state at 11. Given 08 00
    // 14 (field 20) it skips the value, reaches the stop without field 11 and fails;
    // SCFishStateKey fails the other way round. SCFishingInfoData shows the type rule: field 53 is
    // ignored as a bool (02) and read as an i32 (08).
    const ReadCase cases[] = {
        // Replies without their notice fail after all other fields were read
        {"SCFishingCastMsg", "08 00 21 00 00 00 05 00", kInvalid},
        {"SCFishingHookMsg", "08 00 1E 00 00 00 01 00", kInvalid},
        {"SCFishSceneRewardSumPointMsg", "08 00 1D 00 00 00 01 08 00 1E 00 00 00 02 0C 00 32 00 00",
         kInvalid},
        {"SCFishingEquipRodAndBaitMsg", "08 00 1E 00 00 00 01 00", kInvalid},
        {"SCBaitAndRodComposeMsg", "00", kInvalid},
        {"SCAquariumProsperityLvUpMsg", "00", kInvalid},
        {"SCBaitAndRodLevelUpMsg", n + "00", "SCBaitAndRodLevelUpMsg(Notify: SystemNotify())"},
        // A profile of a cast record without simpleId fails the cast reply
        {"SCFishingCastMsg", n + "0F 00 3C 0C 00 00 00 01 0C 00 20 0B 00 0A 00 00 00 01 63 00 00 00",
         kInvalid},
        // Values without a member are kept
        {"CSFishingCastMsg", "08 00 28 00 00 00 05 00", "CSFishingCastMsg(SceneType: 5)"},
        {"SCFishingHookMsg", n + "08 00 1E 00 00 00 09 00",
         "SCFishingHookMsg(Notify: SystemNotify(), Result: 9)"},
        {"CSFishingEquipChangeMsg", "08 00 14 00 00 00 02 00", "CSFishingEquipChangeMsg(SceneType: DUEL)"},
        {"CSBaitAndRodGenEffectMsg", "08 00 18 FF FF FF FF 00", "CSBaitAndRodGenEffectMsg(CostType: -1)"},
        // The pin reply has no doPin; the scene star reply no 30 or 31, and items only at 50
        {"SCFishingEquipPinMsg", n + "08 00 17 00 00 00 03 02 00 18 01 00",
         "SCFishingEquipPinMsg(Notify: SystemNotify(), TpId: 3)"},
        {"SCFishingGetSceneStarRewardMsg", n + "08 00 1E 00 00 00 01 08 00 1F 00 00 00 02 0C 00 32 00 00",
         "SCFishingGetSceneStarRewardMsg(Notify: SystemNotify(), Items: TTypeIdAndCountList())"},
        {"SCFishingGetFishStarRewardMsg", n + "0C 00 1F 00 08 00 1E 00 00 00 04 00",
         "SCFishingGetFishStarRewardMsg(Notify: SystemNotify(), FishTpId: 4)"},
        {"SCFishCardLevelUpMsg", n + "08 00 16 00 00 00 04 00",
         "SCFishCardLevelUpMsg(Notify: SystemNotify(), BackFishCardCount: 4)"},
        // Energy costs: 34 is the maximum in the spot record and the chosen one in the save messages
        {"SCFishingLimitedSpot", "08 00 22 00 00 00 01 00", "SCFishingLimitedSpot(MaxEnergyCostId: 1)"},
        {"SCFishingSaveLimitedSpotEnergyCostIdMsg", n + "08 00 23 00 00 00 02 00",
         "SCFishingSaveLimitedSpotEnergyCostIdMsg(Notify: SystemNotify())"},
        {"SCFishingSaveFishSpotMsg", n + "08 00 1F 00 00 00 02 00",
         "SCFishingSaveFishSpotMsg(Notify: SystemNotify())"},
        // Requests without fields skip whatever comes
        {"CSFishingContinueLimitedSpotMsg", "08 00 01 00 00 00 01 0C 00 0A 00 00",
         "CSFishingContinueLimitedSpotMsg()"},
        {"CSAquariumHangUpRewardMsg", "08 00 14 00 00 00 01 00", "CSAquariumHangUpRewardMsg()"},
        {"CSAquariumSeeHangUpRewardMsg", "0F 00 17 08 00 00 00 00 00", "CSAquariumSeeHangUpRewardMsg()"},
        // Aquarium requests: no 21 when buying, the fed fish at 21
        {"SCAquariumBuyOrnamentalFishMsg", n + "08 00 15 00 00 00 01 00",
         "SCAquariumBuyOrnamentalFishMsg(Notify: SystemNotify())"},
        {"CSAquariumFeedFishMsg", "08 00 15 00 00 00 06 08 00 16 00 00 00 01 00",
         "CSAquariumFeedFishMsg(FishTpId: 6)"},
        // Bait and rod: 24 and 25 are records in the replies, i32 in the requests
        {"SCBaitAndRodGenEffectMsg", n + "08 00 18 00 00 00 01 0F 00 19 0C 00 00 00 00 00",
         "SCBaitAndRodGenEffectMsg(Notify: SystemNotify())"},
        {"SCBaitAndRodWashMsg", n + "08 00 18 00 00 00 01 0C 00 19 00 00",
         "SCBaitAndRodWashMsg(Notify: SystemNotify())"},
        {"CSBaitAndRodWashMsg", "08 00 18 00 00 00 03 08 00 16 00 00 00 02 00",
         "CSBaitAndRodWashMsg(Times: 3)"},
        {"SCBaitAndRodStarChooseMsg", n + "08 00 17 00 00 00 01 00",
         "SCBaitAndRodStarChooseMsg(Notify: SystemNotify(), EffectIdx: 1)"},
        {"SCBaitAndRodGenEffectConfirmMsg", n + "08 00 16 00 00 00 01 00",
         "SCBaitAndRodGenEffectConfirmMsg(Notify: SystemNotify())"},
        // Table rows against their keys
        {"SCFishCardFishData", c + "08 00 14 00 00 00 03 00", kInvalid},
        {"SCFishCardFishKey", c + "08 00 0B 00 00 00 03 00", kInvalid},
        {"SCFishingSceneFishData", c + "08 00 14 00 00 00 01 08 00 1E 00 00 00 02 00", kInvalid},
        {"SCFishingSceneFishKey", c + "08 00 0B 00 00 00 01 08 00 0C 00 00 00 02 00", kInvalid},
        {"CSFishingSceneFishDataMsg", c + "08 00 0B 00 00 00 01 08 00 0C 00 00 00 02 00", kInvalid},
        {"SCFishStateData", c + "08 00 14 00 00 00 07 00", kInvalid},
        {"SCFishStateKey", c + "08 00 0B 00 00 00 07 00", kInvalid},
        {"CSFishStateDataMsg", c + "08 00 0B 00 00 00 07 00", kInvalid},
        {"SCBaitAndRodData", c + "08 00 14 00 00 00 01 00", kInvalid},
        {"SCBaitAndRodData", "08 00 0B 00 00 00 01 00", kInvalid},
        {"SCBaitAndRodKey", c + "08 00 0B 00 00 00 01 00", kInvalid},
        {"CSBaitAndRodDataMsg", c + "00", kInvalid},
        {"SCAquariumData", c + "08 00 14 00 00 00 01 00", kInvalid},
        {"SCAquariumKey", c + "08 00 0B 00 00 00 01 00", kInvalid},
        {"CSAquariumDataMsg", c + "08 00 0B 00 00 00 01 00", kInvalid},
        {"SCEquipmentKey", c + "08 00 14 00 00 00 01 00", kInvalid},
        // Undeclared value ids and wrong wire types leave the row without them
        {"SCEquipmentData",
         c + "0A 00 14 00 00 00 00 00 00 00 01 08 00 3A 00 00 00 01 08 00 3B 00 00 00 02 00",
         "SCEquipmentData(CharId: c, EquipId: 1)"},
        {"SCFishingSceneData", c + "08 00 14 00 00 00 01 08 00 35 00 00 00 09 0B 00 3B 00 00 00 01 61 00",
         "SCFishingSceneData(CharId: c, TpId: 1)"},
        {"SCFishingInfoData", c + "02 00 35 01 00", "SCFishingInfoData(CharId: c)"},
        {"SCFishingInfoData", c + "08 00 35 00 00 00 01 0C 00 36 08 00 23 00 00 00 02 00 00",
         "SCFishingInfoData(CharId: c, HasGetMultiExp: 1, LimitedSpot: "
         "SCFishingLimitedSpot(ChooseEnergyCostId: "
         "2))"},
        {"SCFishingInfoData", c + "00", "SCFishingInfoData(CharId: c)"},
        {"SCFishStateData", c + "08 00 0B 00 00 00 07 08 00 34 00 00 00 05 00",
         "SCFishStateData(CharId: c, StateTpId: 7)"},
        {"SCFishingFishData", c + "08 00 14 00 00 00 02 08 00 32 00 00 00 05 00",
         "SCFishingFishData(CharId: c, FishTpId: 2)"},
        {"SCAquariumData", c + "08 00 0B 00 00 00 01 08 00 36 00 00 00 05 00",
         "SCAquariumData(CharId: c, AquariumTpId: 1)"},
        {"SCAquariumHangUpData", c + "00", "SCAquariumHangUpData(CharId: c)"},
        {"SCAquariumHangUpKey", c + "08 00 14 00 00 00 01 00", "SCAquariumHangUpKey(CharId: c)"},
        {"SCFishingInfoKey", c + "08 00 14 00 00 00 01 00", "SCFishingInfoKey(CharId: c)"},
    };
    // EXPECT lets the remaining rows run after a failure, and the message names the class and
    // body, since many rows share a class.
    for (const auto& rc : cases) {
        EXPECT_EQ(ReadAs(rc.cls, rc.hex), rc.text) << rc.cls << " <- " << rc.hex;
    }
}

// Bodies with repeated keys or elements, which the fully filled round trips cannot contain because
// FullFields gives distinct, ascending entries. Maps keep the last value of a key, sets hold an
// element once and lists keep everything.
TEST(FishingAquariumMessages, ContainersAsTheyArrive) {
    // Charaid "c" and scene 1, the two required fields, without a stop byte. Each body built on it
    // appends its own fields and then the final 00.
    const std::string scene = "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 ";
    // typeToEquip: MAIN twice keeps the later equipment whole, and a scene type without member is kept.
    const auto equip = DecodeHex<SCFishingSceneData>(
        scene +
        "0D 00 3C 08 0C 00 00 00 03 00 00 00 01 08 00 0A 00 00 00 01 00 00 00 00 01 08 00 0B 00 00 00 02 "
        "00 00 00 00 07 00 00");
    // Three entries were sent, with the keys 1, 1 and 7, so two remain. ASSERT keeps the lookups
    // below from running on a map of the wrong size.
    ASSERT_EQ(equip.TypeToEquip().size(), 2u);
    // The first equipment carried only field 10, the second only field 11. The text shows nothing
    // but the second, so the later record replaced the earlier one and was not merged into it.
    EXPECT_EQ(equip.TypeToEquip().at(FishingSceneType::MAIN).ToString(), "SCFishEquip(RodTpId: 2)");
    // The entry for 7 was an empty record, just a stop byte, and it still takes its place in the
    // map.
    EXPECT_EQ(equip.TypeToEquip().at(static_cast<FishingSceneType>(7)).ToString(), "SCFishEquip()");

    // pinedEquips holds a repeat once and is written back with the distinct count; the lists keep repeats.
    const auto pins =
        DecodeHex<SCFishingSceneData>(scene +
                                      "0F 00 33 08 00 00 00 02 00 00 00 01 00 00 00 01 "
                                      "0E 00 3D 08 00 00 00 03 00 00 00 05 00 00 00 05 00 00 00 06 00");
    // Sent as 1, 1 and kept as such: a list has no notion of a duplicate.
    EXPECT_EQ(pins.RewardStarIdxes(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(pins.PinedEquips(), (std::set<int32_t>{5, 6}));
    // The set arrived with a count of 3 and leaves with 2, so this body is four bytes shorter when
    // written back. Equality of bytes after a round trip therefore holds only for input without
    // repeats.
    EXPECT_EQ(EncodeHex(pins), scene +
                                   "0F 00 33 08 00 00 00 02 00 00 00 01 00 00 00 01 "
                                   "0E 00 3D 08 00 00 00 02 00 00 00 05 00 00 00 06 00");

    // boosters and boosterIdToEndTm: a repeated booster id keeps its later value.
    const auto info = DecodeHex<SCFishingInfoData>(
        "0B 00 0A 00 00 00 01 63 0D 00 33 08 0A 00 00 00 02 00 00 00 03 00 00 00 00 00 00 00 01 00 00 00 03 "
        "00 "
        "00 00 00 00 00 00 02 0D 00 34 08 02 00 00 00 02 00 00 00 03 01 00 00 00 03 00 00");
    // Key 3 came first with 1 and then with 2.
    EXPECT_EQ(info.BoosterIdToEndTm().at(3), 2);
    // The flag for 3 was sent as true and then as false. The size check shows that the repeat made
    // no second entry, and the false that the later value won.
    ASSERT_EQ(info.Boosters().size(), 1u);
    EXPECT_FALSE(info.Boosters().at(3));

    // upStarUnConfirmRandomEffects: key 1 twice keeps the later list, duplicates and all.
    const auto rod = DecodeHex<SCBaitAndRodData>(
        "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 0D 00 36 08 0F 00 00 00 02 "
        "00 00 00 01 0C 00 00 00 01 08 00 0A 00 00 00 09 00 "
        "00 00 00 01 0C 00 00 00 02 08 00 0A 00 00 00 05 00 08 00 0A 00 00 00 05 00 00");
    // The first list for key 1 held one effect with TpId 9, the second two effects with TpId 5.
    // One key remains.
    ASSERT_EQ(rod.UpStarUnConfirmRandomEffects().size(), 1u);
    const auto& effects = rod.UpStarUnConfirmRandomEffects().at(1);
    // Two effects, not three: the lists are not joined. The size must hold before the elements are
    // indexed below.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].TpId(), 5);
    EXPECT_EQ(effects[1].TpId(), 5);

    // tpIdItems: the later list of a repeated aquarium replaces the earlier one whole.
    const auto hangUp = DecodeHex<SCAquariumSeeHangUpRewardMsg>(
        kNotice + std::string("0D 00 17 08 0C 00 00 00 02 00 00 00 09 00 00 00 00 09 0F 00 01 0C 00 00 00 00 "
                              "00 00"));
    // Aquarium 9 was sent twice, first as an empty record and then as one holding an empty list.
    ASSERT_EQ(hangUp.TpIdItems().size(), 1u);
    // Only the second record contained the list, so its presence flag proves which of the two was
    // kept. The list has no elements, so its contents could not show it.
    EXPECT_TRUE(hangUp.TpIdItems().at(9).GetIsset().tiacs);

    // Buildings: a repeated building keeps the later record, whose repeated skin is held once.
    const auto aquarium = DecodeHex<SCAquariumData>(
        "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 0D 00 39 08 0C 00 00 00 02 "
        "00 00 00 04 08 00 34 00 00 00 01 00 "
        "00 00 00 04 08 00 34 00 00 00 02 0E 00 36 08 00 00 00 02 00 00 00 03 00 00 00 03 00 00");
    // Building 4 came twice, with level 1 and then with level 2 and the skins 3, 3.
    ASSERT_EQ(aquarium.TpIdToAquariumBuilding().size(), 1u);
    // A reference into the map of aquarium, which outlives it in this scope.
    const SCAquariumBuilding& building = aquarium.TpIdToAquariumBuilding().at(4);
    EXPECT_EQ(building.Level(), 2);
    EXPECT_EQ(building.HasSkinTpIds(), (std::set<int32_t>{3}));
    // A nested record can be written on its own and then forms a complete body with its own stop.
    // The skin count is now 1, where 2 was received.
    EXPECT_EQ(EncodeHex(building), "08 00 34 00 00 00 02 0E 00 36 08 00 00 00 01 00 00 00 03 00");
}
