// The commerce families: payments and month cards, the payment tables, shops, endless sales and trigger
// gifts, adverts, chests and the common exchange.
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

// Checks the commerce messages against the thrift binary protocol from two sides. The first tests
// walk the StructInfo descriptions that ClassesOf returns for these families, so naming rules,
// round trips and cut bodies are checked class by class without listing the classes by hand. The
// later tests pin hand-written bytes: encoding and text form, then decoding of bodies that differ
// from the declared layout, then containers and is-set marks. The tests share just these two
// constant lists and do not depend on the order they run in. A class added to one of the families
// enters the walks by itself, but the fixed counts and the wire cases have to be extended by hand.
const std::set<std::string> kFamilies = {"payment", "shop",  "endlesssales", "triggergift",
                                         "adverts", "chest", "exchange"};
// Table names as they stand inside the class names: Shop gives SCShopData, SCShopKey,
// SCShopBatchDataMsg and SCShopDataDelMsg. The case and the spelling therefore matter, unlike the
// lower-case family names above, and one family can hold several tables, as payment does with
// three.
const std::vector<std::string> kTables = {"PaymentGift", "PaymentMonthCard", "PaymentRecord",  "Shop",
                                          "Chest",       "Adverts",          "CommonExchange", "EndlessSales",
                                          "TriggerGift"};

}  // namespace

TEST(CommerceMessages, IdIndexRegistryAndConstants) {
    using C = ::ClientMessageIdConstants;  // a class of the global namespace
    // Each row ties a constant to its number and to the class that carries it, so a renumbered
    // constant or a renamed class shows up here. The rows ascend by number: first 23 requests,
    // replies and notices, then one pair for each table, with the delete push directly after the
    // batch push, such as 25049 and 25050 for Shop. Key requests such as CSPaymentGiftDataMsg have
    // no row, although they count among the classes of the families.
    const std::vector<IdRow> index = {
        {C::CS_PAYMENT_MONTH_CARD_BUY, 241, "CSPaymentMonthCardBuyMsg"},
        {C::SC_PAYMENT_MONTH_CARD_BUY, 242, "SCPaymentMonthCardBuyMsg"},
        {C::SC_PAYMENT_MONTH_CARD_BUY_SUCCESS, 243, "SCPaymentMonthCardBuySuccessMsg"},
        {C::CS_SHOP_REFRESH, 244, "CSShopRefreshMsg"},
        {C::CS_SHOP_BUY_ITEM, 245, "CSShopBuyItemMsg"},
        {C::SC_SHOP_REFRESH, 246, "SCShopRefreshMsg"},
        {C::SC_SHOP_BUY_ITEM, 247, "SCShopBuyItemMsg"},
        {C::CS_RECORD_PAYMENT, 260, "CSRecordPaymentMsg"},
        {C::SC_RECORD_PAYMENT, 269, "SCRecordPaymentMsg"},
        {C::CS_GET_CHEST_REWARDS, 279, "CSGetChestRewardsMsg"},
        {C::SC_GET_CHEST_REWARDS, 280, "SCGetChestRewardsMsg"},
        {C::CS_OPEN_CHEST, 281, "CSOpenChestMsg"},
        {C::SC_OPEN_CHEST, 282, "SCOpenChestMsg"},
        {C::CS_COMMON_EXCHANGE, 301, "CSCommonExchangeMsg"},
        {C::SC_COMMON_EXCHANGE, 302, "SCCommonExchangeMsg"},
        {C::CS_AD_BEGIN_VIEW, 303, "CSAdBeginViewMsg"},
        {C::SC_AD_BEGIN_VIEW, 304, "SCAdBeginViewMsg"},
        {C::SC_AD_VIEWED, 305, "SCAdViewedMsg"},
        {C::CS_PAYMENT_BUY, 310, "CSPaymentBuyMsg"},
        {C::SC_PAYMENT_BUY, 311, "SCPaymentBuyMsg"},
        {C::SC_I_A_A_BUY_SUCCESS, 326, "SCIAABuySuccessMsg"},
        {C::CS_TRIGGER_GIFT_TRY_TRIGGER, 378, "CSTriggerGiftTryTriggerMsg"},
        {C::SC_TRIGGER_GIFT_TRY_TRIGGER, 379, "SCTriggerGiftTryTriggerMsg"},
        {C::SC_PAYMENT_GIFT_BATCH_DATA, 25037, "SCPaymentGiftBatchDataMsg"},
        {C::SC_PAYMENT_GIFT_DATA_DEL, 25038, "SCPaymentGiftDataDelMsg"},
        {C::SC_PAYMENT_MONTH_CARD_BATCH_DATA, 25039, "SCPaymentMonthCardBatchDataMsg"},
        {C::SC_PAYMENT_MONTH_CARD_DATA_DEL, 25040, "SCPaymentMonthCardDataDelMsg"},
        {C::SC_PAYMENT_RECORD_BATCH_DATA, 25041, "SCPaymentRecordBatchDataMsg"},
        {C::SC_PAYMENT_RECORD_DATA_DEL, 25042, "SCPaymentRecordDataDelMsg"},
        {C::SC_SHOP_BATCH_DATA, 25049, "SCShopBatchDataMsg"},
        {C::SC_SHOP_DATA_DEL, 25050, "SCShopDataDelMsg"},
        {C::SC_CHEST_BATCH_DATA, 25057, "SCChestBatchDataMsg"},
        {C::SC_CHEST_DATA_DEL, 25058, "SCChestDataDelMsg"},
        {C::SC_ADVERTS_BATCH_DATA, 25059, "SCAdvertsBatchDataMsg"},
        {C::SC_ADVERTS_DATA_DEL, 25060, "SCAdvertsDataDelMsg"},
        {C::SC_COMMON_EXCHANGE_BATCH_DATA, 25061, "SCCommonExchangeBatchDataMsg"},
        {C::SC_COMMON_EXCHANGE_DATA_DEL, 25062, "SCCommonExchangeDataDelMsg"},
        {C::SC_ENDLESS_SALES_BATCH_DATA, 25071, "SCEndlessSalesBatchDataMsg"},
        {C::SC_ENDLESS_SALES_DATA_DEL, 25072, "SCEndlessSalesDataDelMsg"},
        {C::SC_TRIGGER_GIFT_BATCH_DATA, 25087, "SCTriggerGiftBatchDataMsg"},
        {C::SC_TRIGGER_GIFT_DATA_DEL, 25088, "SCTriggerGiftDataDelMsg"},
    };
    // 23 rows of requests, replies and notices plus 9 tables with 2 pushes each make 41. The
    // assertion ends the test on a wrong count, so a row lost from the list is reported as such
    // before the index is compared.
    ASSERT_EQ(index.size(), 41u);
    ExpectIndex(index, 10, kFamilies);
    // The 41 messages, nine key requests, nine keys, nine rows, three records and SCTimeShop.
    EXPECT_EQ(ClassesOf(kFamilies).size(), 72u);
}

// `notify` (10, required) in every reply and notice that is no table push, `source` (1, i16) only in the
// purchase pair and the order report, `charId` (10, string, required) first in every key request, key and
// row.
TEST(CommerceMessages, RecurringFields) {
    // Both totals are gathered across the whole walk and compared after it. The check inside the
    // loop ties a notice to the kind of class, while the totals also fail when a message
    // disappears from the families or a new one joins them.
    int notices = 0;
    std::set<std::string> sources;
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        const std::string name = s->name;
        SCOPED_TRACE(name);
        const bool push = EndsWith(name, "BatchDataMsg") || EndsWith(name, "DataDelMsg");
        // Rows and keys are known by their suffix, key requests by the suffix together with the CS
        // prefix. The prefix is needed because SCShopBatchDataMsg also ends in DataMsg, yet is a
        // push and does not start with charId. Comparing rfind(..., 0) with 0 is a test for
        // "starts with".
        const bool keyed = EndsWith(name, "Key") || EndsWith(name, "Data") ||
                           (EndsWith(name, "DataMsg") && name.rfind("CS", 0) == 0);
        bool notice = false;
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const auto& f = s->fields[i];
            const std::string field = f.name;
            // Name, id, required flag and type must all agree before the class counts as having a
            // notice. A notify that moved to another id or became optional leaves the flag false,
            // and the comparison after the field loop then fails for that reply. The |= keeps a
            // match found at an earlier field.
            notice |= field == "notify" && f.id == 10 && f.required && std::string(f.type) == "SystemNotify";
            if (field == "source") {
                EXPECT_EQ(f.id, 1);
                EXPECT_STREQ(f.type, "i16");
                EXPECT_FALSE(f.required);
                sources.insert(name);
            }
            // Nothing else is required but the table keys and the record's order id.
            if (f.required && field != "notify") {
                // A newly required field in an ordinary request or reply fails here. That matters
                // for compatibility, since a peer that does not send the field would have its
                // whole message refused, as the reading cases further down show.
                EXPECT_TRUE(keyed || name == "SCPaymentRecord") << field;
            }
            // Ids must rise strictly, so a duplicate id fails as well as a swapped pair. The first
            // field has no predecessor, hence i > 0. The failure is not fatal, and the remaining
            // fields are still examined.
            if (i > 0 && s->fields[i - 1].id >= f.id) {
                ADD_FAILURE() << "declared out of id order at " << field;
            }
        }
        // This holds in both directions: a reply without a notice fails, and so does a request,
        // row or push that has one. The msgId test is what keeps rows, keys and records out,
        // because SCShopData or SCPaymentRecord also begin with SC but are expected to have no
        // message id of their own.
        EXPECT_EQ(notice, name.rfind("SC", 0) == 0 && s->msgId >= 0 && !push);
        notices += notice;
        if (keyed) {
            // The first field is read right after this, so an empty field list has to end the test
            // here rather than be indexed.
            ASSERT_GE(s->fieldCount, 1u);
            EXPECT_EQ(s->fields[0].id, 10);
            EXPECT_STREQ(s->fields[0].name, "charId");
            EXPECT_STREQ(s->fields[0].type, "string");
            EXPECT_TRUE(s->fields[0].required);
        }
    }
    EXPECT_EQ(notices, 13);
    // The comparison is for exact equality, so a fourth class gaining a source field fails just as
    // one of these three losing it does.
    EXPECT_EQ(sources, (std::set<std::string>{"CSPaymentBuyMsg", "SCPaymentBuyMsg", "CSRecordPaymentMsg"}));
}

// Types the names carry across the family: order ids are strings, prices and template ids i32, times
// (...Time, ...Tm) i64 and counts (...Ts) i32; no byte, double or set occurs.
TEST(CommerceMessages, FieldTypesNamedAlike) {
    // Names without a telling suffix are listed one by one, and suffixes cover the rest. The
    // suffixes are compared exactly: buyTimes ends in Times, not in Time, so the i64 rule for
    // times passes it by, which is right for a count that travels as i32.
    const std::set<std::string> i32s = {"goodsId", "cardTpId", "orderType", "payType",
                                        "money",   "extArg1",  "extArg2"};
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const std::string field = s->fields[i].name;
            const std::string type = s->fields[i].type;
            SCOPED_TRACE(std::string(s->name) + "." + field);
            if (i32s.count(field) != 0 || EndsWith(field, "Ts")) {
                EXPECT_EQ(type, "i32");
            }
            if (field == "orderId" || field == "outerOrderId" || field == "charId") {
                EXPECT_EQ(type, "string");
            }
            if (field == "orderIds") {
                EXPECT_EQ(type, "list<string>");
            }
            if (EndsWith(field, "Time") || EndsWith(field, "Tm")) {
                EXPECT_EQ(type, "i64");
            }
            // The search runs over the whole type text, so an element type inside a container is
            // found too, as in list<byte> or map<i32,double>. The bracket in set< limits the last
            // search to the container and leaves alone a record whose name merely contains those
            // letters.
            EXPECT_EQ(type.find("byte"), std::string::npos);
            EXPECT_EQ(type.find("double"), std::string::npos);
            EXPECT_EQ(type.find("set<"), std::string::npos);
        }
    }
}

TEST(CommerceMessages, EveryClassRoundTripsFullyFilled) {
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        RoundTripFullyFilled(*s, {});
    }
}

// The binary form of a struct closes with a stop byte of 00, so a body cut anywhere lacks at least
// that byte. Even the one-byte body of an empty request has a shorter prefix, the empty one, and
// it must be refused as well.
TEST(CommerceMessages, CutBodiesFailCleanly) {
    for (const StructInfo* s : ClassesOf(kFamilies)) {
        ExpectEveryPrefixFails(*s);
    }
}

TEST(CommerceMessages, PushesOfTheNineTables) {
    for (const std::string& table : kTables) {
        ExpectTablePushes(table);
    }
}

TEST(CommerceMessages, WireFormsAndTextForms) {
    // This notice is passed to several cases below as a plain variable, so it must stay intact and
    // must not be moved from. The cases that do not care about the code use an empty
    // SystemNotify{} instead, which takes just the header 0C 00 0A and its own stop byte 00.
    SystemNotify ok;
    ok.Code(0);
    // The goods here and the advert below are each moved into a map by one case, whose lambda
    // captures them by reference. A further case needs its own object, since these are left in a
    // moved-from state.
    SCShopGoods goods;
    goods.ItemCount(2);
    SCAdvert advert;
    advert.Cd(2);
    // A field is one type byte, a two-byte id and its value, all big-endian, and 00 ends the
    // struct. In 08 00 14 00 00 00 03 the type 08 is i32, the id is 20 and the value 3; 02 00 16
    // 01 is a bool at 22 that is true. Further types are 06 for i16, 0A for i64, 0B for string, 0C
    // for struct, 0D for map and 0F for list. Optional fields that were not set appear neither in
    // the bytes nor in the text.
    const WireCase cases[] = {
        {With(SystemNotify{}, [](auto& m) { m.Code(0); }), "08 00 01 00 00 00 00 00",
         "SystemNotify(Code: 0)"},
        // Purchases
        {With(CSPaymentMonthCardBuyMsg{},
              [](auto& m) {
                  m.CardTpId(3);
                  m.UseVouchers(true);
              }),
         "08 00 14 00 00 00 03 02 00 16 01 00", "CSPaymentMonthCardBuyMsg(CardTpId: 3, UseVouchers: True)"},
        {std::make_unique<CSPaymentMonthCardBuyMsg>(), "00", "CSPaymentMonthCardBuyMsg()"},
        {With(SCRecordPaymentMsg(ok), [](auto& m) { m.GoodsId(7); }),
         "0C 00 0A 08 00 01 00 00 00 00 00 08 00 16 00 00 00 07 00",
         "SCRecordPaymentMsg(Notify: SystemNotify(Code: 0), GoodsId: 7)"},
        {std::make_unique<CSPaymentBuyMsg>(), "00", "CSPaymentBuyMsg()"},
        {With(CSPaymentBuyMsg{}, [](auto& m) { m.GoodsId(7); }), "08 00 20 00 00 00 07 00",
         "CSPaymentBuyMsg(GoodsId: 7)"},
        {With(CSPaymentBuyMsg{},
              [](auto& m) {
                  m.Source(1);
                  m.OrderType(2);
                  // Setting false still writes the field, as 02 00 21 00, because presence follows
                  // the setter call and not the value.
                  m.UseVouchers(false);
                  // An empty list that was set is sent with its header: 0F 00 2A, then element
                  // type 08 and the count 0. The text form names just the element type, so it
                  // cannot tell an empty list from a filled one; the bytes have to.
                  m.ExtArgs({});
              }),
         "06 00 01 00 01 08 00 1F 00 00 00 02 02 00 21 00 0F 00 2A 08 00 00 00 00 00",
         "CSPaymentBuyMsg(Source: 1, OrderType: 2, UseVouchers: False, ExtArgs: list<i32>)"},
        {With(SCPaymentBuyMsg(ok), [](auto& m) { m.Source(2); }),
         "06 00 01 00 02 0C 00 0A 08 00 01 00 00 00 00 00 00",
         "SCPaymentBuyMsg(Source: 2, Notify: SystemNotify(Code: 0))"},
        {std::make_unique<SCPaymentBuyMsg>(ok), "0C 00 0A 08 00 01 00 00 00 00 00 00",
         "SCPaymentBuyMsg(Notify: SystemNotify(Code: 0))"},
        {With(SCPaymentBuyMsg(SystemNotify{}),
              [](auto& m) {
                  m.OrderId("o");
                  // Id 33 is the i32 payType in this reply (08 00 21), while the same id in the
                  // request above is the bool useVouchers (02 00 21). Ids belong to one class and
                  // cannot be carried over from request to reply.
                  m.PayType(3);
                  m.Items(TTypeIdAndCountList{});
              }),
         "0C 00 0A 00 0B 00 14 00 00 00 01 6F 08 00 21 00 00 00 03 0C 00 3C 00 00",
         "SCPaymentBuyMsg(Notify: SystemNotify(), OrderId: o, PayType: 3, Items: TTypeIdAndCountList())"},
        {With(SCPaymentMonthCardBuyMsg(SystemNotify{}),
              [](auto& m) {
                  // The order id sits at 30 here (0B 00 1E), not at 20 as in the SCPaymentBuyMsg
                  // case, and useVouchers is at 41 although the month card request has it at 22.
                  m.OrderId("o");
                  m.UseVouchers(true);
              }),
         "0C 00 0A 00 0B 00 1E 00 00 00 01 6F 02 00 29 01 00",
         "SCPaymentMonthCardBuyMsg(Notify: SystemNotify(), OrderId: o, UseVouchers: True)"},
        {With(SCPaymentMonthCardBuySuccessMsg(SystemNotify{}),
              [](auto& m) {
                  m.GoodsId(1);
                  m.Items(TTypeIdAndCountList{});
              }),
         "0C 00 0A 00 08 00 28 00 00 00 01 0C 00 32 00 00",
         "SCPaymentMonthCardBuySuccessMsg(Notify: SystemNotify(), GoodsId: 1, Items: TTypeIdAndCountList())"},
        {std::make_unique<CSRecordPaymentMsg>(), "00", "CSRecordPaymentMsg()"},
        {With(CSRecordPaymentMsg{}, [](auto& m) { m.OrderIds({}); }), "0F 00 14 0B 00 00 00 00 00",
         "CSRecordPaymentMsg(OrderIds: list<string>)"},
        {With(SCIAABuySuccessMsg(SystemNotify{}), [](auto& m) { m.Items(TTypeIdAndCountList{}); }),
         "0C 00 0A 00 0C 00 32 00 00",
         "SCIAABuySuccessMsg(Notify: SystemNotify(), Items: TTypeIdAndCountList())"},
        // Payment tables
        {std::make_unique<SCPaymentMonthCardData>("1001", 2),
         "0B 00 0A 00 00 00 04 31 30 30 31 08 00 14 00 00 00 02 00",
         "SCPaymentMonthCardData(CharId: 1001, CardTpId: 2)"},
        {With(SCPaymentGiftData("c", 1), [](auto& m) { m.HasBuyTs(2); }),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 08 00 32 00 00 00 02 00",
         "SCPaymentGiftData(CharId: c, GiftTpId: 1, HasBuyTs: 2)"},
        {std::make_unique<CSPaymentGiftDataMsg>("c", 1), "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 00",
         "CSPaymentGiftDataMsg(CharId: c, GiftTpId: 1)"},
        {With(SCPaymentRecord("A1"), [](auto& m) { m.Money(0); }),
         "0B 00 14 00 00 00 02 41 31 08 00 17 00 00 00 00 00", "SCPaymentRecord(OrderId: A1, Money: 0)"},
        {With(SCPaymentRecordData("c"),
              [](auto& m) { m.Records(std::vector<SCPaymentRecord>{SCPaymentRecord("A1")}); }),
         "0B 00 0A 00 00 00 01 63 0F 00 33 0C 00 00 00 01 0B 00 14 00 00 00 02 41 31 00 00",
         "SCPaymentRecordData(CharId: c, Records: list<SCPaymentRecord>)"},
        {std::make_unique<SCPaymentRecordKey>("c", "A1"),
         "0B 00 0A 00 00 00 01 63 0B 00 14 00 00 00 02 41 31 00",
         "SCPaymentRecordKey(CharId: c, OrderId: A1)"},
        // Shops
        {With(CSShopRefreshMsg{}, [](auto& m) { m.ShopTpId(1); }), "08 00 0B 00 00 00 01 00",
         "CSShopRefreshMsg(ShopTpId: 1)"},
        {With(CSShopBuyItemMsg{},
              [](auto& m) {
                  m.RefreshIdx(2);
                  m.BuyTimes(3);
              }),
         "08 00 0D 00 00 00 02 08 00 0E 00 00 00 03 00", "CSShopBuyItemMsg(RefreshIdx: 2, BuyTimes: 3)"},
        {With(SCShopBuyItemMsg(SystemNotify{}),
              [](auto& m) {
                  // The reply has its items at 13 and the refresh index at 14, whereas the request
                  // above sends the index at 13 and the buy times at 14.
                  m.Items(TTypeIdAndCountList{});
                  m.RefreshIdx(2);
              }),
         "0C 00 0A 00 0C 00 0D 00 08 00 0E 00 00 00 02 00",
         "SCShopBuyItemMsg(Notify: SystemNotify(), Items: TTypeIdAndCountList(), RefreshIdx: 2)"},
        {std::make_unique<SCShopData>("c", 1), "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 00",
         "SCShopData(CharId: c, ShopTpId: 1)"},
        {With(SCShopData("c", 1),
              [&](auto& m) {
                  m.RefreshTime(1);
                  // The map is written as 0D 00 33, key type 08, value type 0C and a count of 1.
                  // Then comes the bare key 5 and the goods as a struct with its own stop byte: 08
                  // 00 0C 00 00 00 02 00. Keys and values inside a map have no field headers.
                  std::map<int32_t, SCShopGoods> byId;
                  byId.emplace(5, std::move(goods));
                  m.GoodsIdToGoods(std::move(byId));
                  m.RefreshTs(3);
              }),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 0A 00 32 00 00 00 00 00 00 00 01 "
         "0D 00 33 08 0C 00 00 00 01 00 00 00 05 08 00 0C 00 00 00 02 00 08 00 34 00 00 00 03 00",
         "SCShopData(CharId: c, ShopTpId: 1, RefreshTime: 1, GoodsIdToGoods: map<i32,SCShopGoods>, "
         "RefreshTs: 3)"},
        {With(SCTimeShop{},
              [](auto& m) {
                  m.Index(1);
                  m.EndTime(2);
              }),
         "08 00 31 00 00 00 01 0A 00 32 00 00 00 00 00 00 00 02 00", "SCTimeShop(Index: 1, EndTime: 2)"},
        // Endless sales and trigger gifts: the endless-sales row keeps its group at 11, its key at 20
        {With(SCEndlessSalesData("c", 1), [](auto& m) { m.ToBuyIndex(2); }),
         "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 08 00 14 00 00 00 02 00",
         "SCEndlessSalesData(CharId: c, GroupId: 1, ToBuyIndex: 2)"},
        {std::make_unique<SCEndlessSalesKey>("c", 1), "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 00",
         "SCEndlessSalesKey(CharId: c, GroupId: 1)"},
        {With(CSTriggerGiftTryTriggerMsg{}, [](auto& m) { m.TriggerType(1); }), "08 00 0A 00 00 00 01 00",
         "CSTriggerGiftTryTriggerMsg(TriggerType: 1)"},
        {With(SCTriggerGiftTryTriggerMsg(SystemNotify{}),
              [](auto& m) {
                  m.NewTriggered(true);
                  // The trigger type moves from 10 in the request to 21 in the reply, because 10
                  // is taken by the notice there.
                  m.TriggerType(1);
                  m.GiftGroupId(2);
                  m.SubType(3);
                  m.GiftId(4);
              }),
         "0C 00 0A 00 02 00 14 01 08 00 15 00 00 00 01 08 00 19 00 00 00 02 08 00 1A 00 00 00 03 "
         "08 00 1E 00 00 00 04 00",
         "SCTriggerGiftTryTriggerMsg(Notify: SystemNotify(), NewTriggered: True, TriggerType: 1, "
         "GiftGroupId: 2, "
         "SubType: 3, GiftId: 4)"},
        {With(SCTriggerGiftData("c", 2),
              [](auto& m) {
                  m.SubType(3);
                  m.GiftId(4);
                  m.TpId(5);
                  // The end time is an i64, so its value takes eight bytes after 0A 00 28, unlike
                  // the four-byte fields before it.
                  m.EndTm(6);
              }),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 02 08 00 15 00 00 00 03 08 00 1E 00 00 00 04 "
         "08 00 23 00 00 00 05 0A 00 28 00 00 00 00 00 00 00 06 00",
         "SCTriggerGiftData(CharId: c, GiftGroupId: 2, SubType: 3, GiftId: 4, TpId: 5, EndTm: 6)"},
        // Adverts
        {With(CSAdBeginViewMsg{}, [](auto& m) { m.AdvertId(7); }), "08 00 14 00 00 00 07 00",
         "CSAdBeginViewMsg(AdvertId: 7)"},
        {std::make_unique<CSAdBeginViewMsg>(), "00", "CSAdBeginViewMsg()"},
        {With(SCAdBeginViewMsg(SystemNotify{}), [](auto& m) { m.Seq(1); }),
         "0C 00 0A 00 0A 00 15 00 00 00 00 00 00 00 01 00",
         "SCAdBeginViewMsg(Notify: SystemNotify(), Seq: 1)"},
        {With(SCAdViewedMsg(SystemNotify{}),
              [](auto& m) {
                  m.Items(TTypeIdAndCountList{});
                  // Seq is at 22 in this notice but at 21 in SCAdBeginViewMsg, because here the
                  // items occupy 21.
                  m.Seq(1);
              }),
         "0C 00 0A 00 0C 00 15 00 0A 00 16 00 00 00 00 00 00 00 01 00",
         "SCAdViewedMsg(Notify: SystemNotify(), Items: TTypeIdAndCountList(), Seq: 1)"},
        {With(SCAdvertsData("c"),
              [&](auto& m) {
                  std::map<int32_t, SCAdvert> byId;
                  byId.emplace(1, std::move(advert));
                  m.Adverts(std::move(byId));
                  m.IAABuy(true);
                  m.Cd(3);
                  // An enum travels as i32: SR is 2000, sent as 07 D0, and the text shows its
                  // name. The case after this one sets 2500, which has no name; it is still
                  // written, as 09 C4, and appears in the text as a plain number.
                  m.AdLayerChargeType(PlayerLayerType::SR);
              }),
         "0B 00 0A 00 00 00 01 63 0D 00 32 08 0C 00 00 00 01 00 00 00 01 0A 00 0A 00 00 00 00 00 00 00 02 00 "
         "02 00 34 01 0A 00 35 00 00 00 00 00 00 00 03 08 00 36 00 00 07 D0 00",
         "SCAdvertsData(CharId: c, Adverts: map<i32,SCAdvert>, IAABuy: True, Cd: 3, AdLayerChargeType: SR)"},
        {With(SCAdvertsData("c"), [](auto& m) { m.AdLayerChargeType(static_cast<PlayerLayerType>(2500)); }),
         "0B 00 0A 00 00 00 01 63 08 00 36 00 00 09 C4 00",
         "SCAdvertsData(CharId: c, AdLayerChargeType: 2500)"},
        // Chests and the exchange
        {With(CSOpenChestMsg{},
              [](auto& m) {
                  m.ItemTpId(5);
                  m.Count(10);
              }),
         "08 00 0B 00 00 00 05 08 00 0C 00 00 00 0A 00", "CSOpenChestMsg(ItemTpId: 5, Count: 10)"},
        {With(SCOpenChestMsg(SystemNotify{}),
              [](auto& m) {
                  m.ItemTpId(1);
                  // One default element in the list is written as a lone 00, its stop byte, and
                  // the final 00 closes the message. The count of 1 in the list header is what
                  // tells the two apart.
                  m.ItemsList(std::vector<TTypeIdAndCountList>(1));
              }),
         "0C 00 0A 00 08 00 0B 00 00 00 01 0F 00 14 0C 00 00 00 01 00 00",
         "SCOpenChestMsg(Notify: SystemNotify(), ItemTpId: 1, ItemsList: list<TTypeIdAndCountList>)"},
        {With(CSGetChestRewardsMsg{}, [](auto& m) { m.ChestPointId(1); }), "08 00 0B 00 00 00 01 00",
         "CSGetChestRewardsMsg(ChestPointId: 1)"},
        {With(SCGetChestRewardsMsg(SystemNotify{}), [](auto& m) { m.Items(TTypeIdAndCountList{}); }),
         "0C 00 0A 00 0C 00 14 00 00",
         "SCGetChestRewardsMsg(Notify: SystemNotify(), Items: TTypeIdAndCountList())"},
        {With(SCChestData("c"),
              [](auto& m) {
                  m.Round(1);
                  m.ChestPointId(2);
              }),
         "0B 00 0A 00 00 00 01 63 08 00 32 00 00 00 01 08 00 33 00 00 00 02 00",
         "SCChestData(CharId: c, Round: 1, ChestPointId: 2)"},
        {With(CSCommonExchangeMsg{},
              [](auto& m) {
                  m.ExchangeId(1);
                  m.BuyTimes(2);
              }),
         "08 00 0B 00 00 00 01 08 00 0C 00 00 00 02 00", "CSCommonExchangeMsg(ExchangeId: 1, BuyTimes: 2)"},
        {With(SCCommonExchangeMsg(SystemNotify{}),
              [](auto& m) {
                  // The exchange id is at 20 in the reply and at 11 in the request, so the two
                  // messages share the name but not the position.
                  m.ExchangeId(1);
                  m.Items(TTypeIdAndCountList{});
              }),
         "0C 00 0A 00 08 00 14 00 00 00 01 0C 00 15 00 00",
         "SCCommonExchangeMsg(Notify: SystemNotify(), ExchangeId: 1, Items: TTypeIdAndCountList())"},
        {std::make_unique<SCCommonExchangeKey>("", 2), "0B 00 0A 00 00 00 00 08 00 14 00 00 00 02 00",
         "SCCommonExchangeKey(CharId: , GroupId: 2)"},
        {With(SCCommonExchangeData("c", 2),
              [](auto& m) {
                  // Both key and value type are 08 here, so an entry is eight bytes: 00 00 00 01
                  // for the key and 00 00 00 02 for the value.
                  m.ExchangedInfo({{1, 2}});
              }),
         "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 02 0D 00 32 08 08 00 00 00 01 00 00 00 01 00 00 00 02 00",
         "SCCommonExchangeData(CharId: c, GroupId: 2, ExchangedInfo: map<i32,i32>)"},
    };
    for (const WireCase& c : cases) {
        // Bytes and text are checked on the same object, so a field missing from one form but not
        // from the other is noticed.
        ExpectWireForm(*c.msg, c.hex, c.text);
    }
    // A server message whose notice was never given cannot be written.
    EXPECT_EQ(ProtocolErrorOf([] { MsgCodec::Encode(SCIAABuySuccessMsg()); }),
              TProtocolException::INVALID_DATA);
    // The text form does not refuse what Encode refuses: a required field that is unset is printed
    // as <null>, while an unset optional field is left out. An incomplete message can therefore
    // still be logged.
    EXPECT_EQ(SCIAABuySuccessMsg().ToString(), "SCIAABuySuccessMsg(Notify: <null>)");
}

// Bodies as they may arrive: a field at the id its counterpart uses, or with another wire type, is skipped;
// a required field skipped so is missing, also inside a row, key or record of a push.
TEST(CommerceMessages, ReadingTakesOnlyTheDeclaredIdAndType) {
    // Kept as a std::string so that a case can append its own bytes to the notice with +.
    const std::string n = kNotice;
    // A row gives the class, the body and the text expected after reading, or kInvalid where the
    // read must fail. Skipping needs the type byte to know the length: in 02 00 21 01 the bool at
    // 33 does not fit the declared i32, so one byte is passed over and payType stays unset. With
    // 08 00 0A in place of the notice the same skip loses a required field, and the read fails.
    // The last row breaks an items entry the same way, by sending its field 2 as i64.
    const ReadCase cases[] = {
        // The request's useVouchers (bool at 33) in the purchase reply, where 33 is the i32 payType
        {"SCPaymentBuyMsg", n + "02 00 21 01 00", "SCPaymentBuyMsg(Notify: SystemNotify())"},
        {"SCPaymentBuyMsg", "08 00 0A 00 00 00 00 00", kInvalid},
        {"SCPaymentMonthCardBuyMsg", n + "02 00 16 01 00",
         "SCPaymentMonthCardBuyMsg(Notify: SystemNotify())"},
        {"SCPaymentMonthCardBuyMsg", n + "08 00 14 00 00 00 03 0B 00 14 00 00 00 01 6F 00",
         "SCPaymentMonthCardBuyMsg(Notify: SystemNotify(), CardTpId: 3)"},
        {"SCPaymentMonthCardBuySuccessMsg", "00", kInvalid},
        {"SCRecordPaymentMsg", "06 00 01 00 01 00", kInvalid},
        {"SCIAABuySuccessMsg", "00", kInvalid},
        {"CSPaymentBuyMsg", "00", "CSPaymentBuyMsg()"},
        {"CSPaymentBuyMsg", "08 00 21 00 00 00 01 00", "CSPaymentBuyMsg()"},
        {"CSRecordPaymentMsg", "0F 00 14 08 00 00 00 01 00 00 00 01 61 00",
         "CSRecordPaymentMsg(OrderIds: list<string>)"},
        // Payment tables: the row has no orderId; a charId as i64 does not count
        {"SCPaymentRecordData", "0B 00 0A 00 00 00 01 63 0B 00 14 00 00 00 02 41 31 00",
         "SCPaymentRecordData(CharId: c)"},
        {"SCPaymentRecordBatchDataMsg",
         "0F 00 0A 0C 00 00 00 02 0B 00 0A 00 00 00 01 63 00 0F 00 33 0C 00 00 00 00 00 00", kInvalid},
        {"SCPaymentRecordBatchDataMsg",
         "0F 00 0A 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 0F 00 33 0C 00 00 00 01 08 00 16 00 00 00 01 00 00 "
         "00",
         kInvalid},
        {"SCPaymentGiftKey", "0A 00 0A 00 00 00 00 00 00 00 01 08 00 14 00 00 00 01 00", kInvalid},
        {"SCPaymentMonthCardData", "0A 00 0A 00 00 00 00 00 00 00 01 08 00 14 00 00 00 01 00", kInvalid},
        {"SCPaymentGiftData", "0B 00 0A 00 00 00 01 63 00", kInvalid},
        {"SCPaymentRecord", "0B 00 15 00 00 00 01 78 00", kInvalid},
        {"SCPaymentRecordKey", "0B 00 0A 00 00 00 01 63 00", kInvalid},
        {"SCPaymentRecordKey", "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 00", kInvalid},
        // Shops: field 13 of the buy reply is a record, not the request's i32 refreshIdx
        {"SCShopBuyItemMsg", n + "08 00 0D 00 00 00 02 00", "SCShopBuyItemMsg(Notify: SystemNotify())"},
        {"SCShopRefreshMsg", "08 00 0B 00 00 00 01 00", kInvalid},
        {"CSShopRefreshMsg", "08 00 0A 00 00 00 01 00", "CSShopRefreshMsg()"},
        {"SCShopData", "0B 00 0A 00 00 00 01 63 00", kInvalid},
        {"SCShopData", "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 0D 00 33 08 0B 00 00 00 00 00",
         "SCShopData(CharId: c, ShopTpId: 1, GoodsIdToGoods: map<i32,SCShopGoods>)"},
        {"SCShopGoods", "0A 00 0B 00 00 00 00 00 00 00 01 00", "SCShopGoods()"},
        // Endless sales: the group at the key's 20 is the row's toBuyIndex, and 11 stays missing
        {"SCEndlessSalesData", "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 00", kInvalid},
        {"SCEndlessSalesKey", "0B 00 0A 00 00 00 01 63 08 00 0B 00 00 00 01 00", kInvalid},
        {"SCTriggerGiftTryTriggerMsg", "08 00 0A 00 00 00 01 00", kInvalid},
        {"SCTriggerGiftTryTriggerMsg", n + "08 00 0A 00 00 00 01 00",
         "SCTriggerGiftTryTriggerMsg(Notify: SystemNotify())"},
        {"SCTriggerGiftData", "0B 00 0A 00 00 00 01 63 08 00 15 00 00 00 02 00", kInvalid},
        // Adverts: an i64 at 21, seq's id in the begin reply, where the notice has items
        {"SCAdViewedMsg", n + "0A 00 15 00 00 00 00 00 00 00 01 00", "SCAdViewedMsg(Notify: SystemNotify())"},
        {"SCAdBeginViewMsg", "00", kInvalid},
        {"SCAdvertsData", "0B 00 0A 00 00 00 01 63 08 00 33 00 00 00 01 00", "SCAdvertsData(CharId: c)"},
        {"SCAdvertsData", "0B 00 0A 00 00 00 01 63 08 00 36 00 00 0B B8 00",
         "SCAdvertsData(CharId: c, AdLayerChargeType: SSR)"},
        {"SCAdvertsKey", "00", kInvalid},
        {"SCAdvert", "00", "SCAdvert()"},
        // Chests and the exchange
        {"SCCommonExchangeData", "0B 00 0A 00 00 00 01 63 00", kInvalid},
        {"SCCommonExchangeData", "08 00 14 00 00 00 02 00", kInvalid},
        {"SCCommonExchangeMsg", n + "08 00 0B 00 00 00 01 00", "SCCommonExchangeMsg(Notify: SystemNotify())"},
        {"SCGetChestRewardsMsg", n + "08 00 0B 00 00 00 01 00",
         "SCGetChestRewardsMsg(Notify: SystemNotify())"},
        {"SCOpenChestMsg", "08 00 0B 00 00 00 01 00", kInvalid},
        {"SCChestData", "08 00 32 00 00 00 01 00", kInvalid},
        {"CSOpenChestMsg", "00", "CSOpenChestMsg()"},
        // An items entry without its count fails the reply
        {"SCGetChestRewardsMsg",
         n + "0C 00 14 0F 00 01 0C 00 00 00 01 08 00 01 00 00 00 01 0A 00 02 00 00 00 00 00 00 00 02 00 00 "
             "00",
         kInvalid},
    };
    for (const auto& c : cases) {
        // A refused body is compared as text too, so both outcomes go through this one line. Class
        // and bytes are added to the message because the line number is the same for all rows.
        EXPECT_EQ(ReadAs(c.cls, c.hex), c.text) << c.cls << " <- " << c.hex;
    }
}

TEST(CommerceMessages, ContainersAsTheyArrive) {
    // A list read twice holds only its second occurrence; a header naming another element type is still read
    // with the declared one.
    const auto buy = DecodeHex<CSPaymentBuyMsg>(
        "0F 00 2A 08 00 00 00 02 00 00 00 01 00 00 00 02 0F 00 2A 08 00 00 00 01 00 00 00 03 00");
    // Field 42 comes twice, first with 1 and 2, then with 3. Reading has to empty the vector
    // before filling it; appending would give 1, 2, 3.
    EXPECT_EQ(buy.ExtArgs(), std::vector<int32_t>{3});
    // The list header claims i32 elements (08), but the declared type is string. So 00 00 00 01 is
    // taken as a length and 61 as the text "a". A field header with the wrong type is skipped, an
    // element type is not checked.
    EXPECT_EQ(DecodeHex<CSRecordPaymentMsg>("0F 00 14 08 00 00 00 01 00 00 00 01 61 00").OrderIds(),
              std::vector<std::string>{"a"});

    // A repeated goods id replaces the earlier goods whole, and the map holds one entry fewer than announced.
    const auto shop = DecodeHex<SCShopData>(
        "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 0D 00 33 08 0C 00 00 00 02 "
        "00 00 00 05 08 00 0A 00 00 00 01 00 00 00 00 05 08 00 0B 00 00 00 02 00 00");
    ASSERT_EQ(shop.GoodsIdToGoods().size(), 1u);
    // The first goods under key 5 set field 10, the second set field 11. Just the second one's
    // field is left, so the entries are not merged. The later entry must overwrite, which a plain
    // insert into a std::map would not do.
    EXPECT_EQ(shop.GoodsIdToGoods().at(5).ToString(), "SCShopGoods(ItemTpId: 2)");
    const auto exchange = DecodeHex<SCCommonExchangeData>(
        "0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 02 0D 00 32 08 08 00 00 00 02 00 00 00 01 00 00 00 01 "
        "00 00 00 01 00 00 00 09 00");
    // The same rule for plain values: key 1 arrives with 1 and then with 9, and 9 stays.
    EXPECT_EQ(exchange.ExchangedInfo(), (std::map<int32_t, int32_t>{{1, 9}}));

    // A list of item lists: the first element empty, its tiacs unset.
    const auto chest = DecodeHex<SCOpenChestMsg>(
        kNotice + std::string("0F 00 14 0C 00 00 00 02 00 0F 00 01 0C 00 00 00 00 00 00"));
    // Asserted, not just expected, since the next lines index both elements and operator[] does no
    // range check.
    ASSERT_EQ(chest.ItemsList().size(), 2u);
    EXPECT_FALSE(chest.ItemsList()[0].GetIsset().tiacs);
    // The second element holds 0F 00 01 0C with a count of 0, a list that is present but empty.
    // The mark is what separates it from the first element, where the field was absent; both
    // vectors are empty.
    EXPECT_TRUE(chest.ItemsList()[1].GetIsset().tiacs);

    // The endless-sales row read with the key's layout: the group lands in toBuyIndex before the read fails.
    SCEndlessSalesData row;
    EXPECT_EQ(ProtocolErrorOf(
                  [&] { MsgCodec::Decode(row, Bytes("0B 00 0A 00 00 00 01 63 08 00 14 00 00 00 01 00")); }),
              TProtocolException::INVALID_DATA);
    // Fields are stored as they arrive, and the missing groupId is noticed after that. Nothing is
    // rolled back, so a caller must discard an object whose decoding threw: here 20 was stored as
    // toBuyIndex, although the sender meant a group.
    EXPECT_EQ(row.ToBuyIndex(), 1);
    EXPECT_EQ(row.CharId(), "c");
}

// The is-set marks are reached as msg.__isset.field: raised by a setter, by Read and by a declared default,
// whatever the value.
TEST(CommerceMessages, IssetRecordOfTheMarks) {
    SCPaymentBuyMsg buy = DecodeHex<SCPaymentBuyMsg>(kNotice + std::string("0B 00 14 00 00 00 00 00"));
    // The order id arrives as a string of length 0. The mark is still raised, so it, not the
    // emptiness of the string, tells whether the field was sent.
    EXPECT_TRUE(buy.__isset.orderId);
    EXPECT_FALSE(buy.__isset.source);
    // Zero is set on purpose: a setter that compared with the default value would leave the mark
    // down, and the field would be missing from the encoded message.
    buy.Source(0);
    EXPECT_TRUE(buy.__isset.source);
    // Comparing addresses shows that the getter returns the member itself and not a copy, so marks
    // read either way cannot differ.
    EXPECT_EQ(&buy.__isset, &buy.GetIsset());

    const SCShopBatchDataMsg batch;
    // Nothing was set on this object. The mark of clear is up because the field has a declared
    // default, while the list has none and stays unmarked.
    EXPECT_TRUE(batch.__isset.clear);
    EXPECT_FALSE(batch.__isset.shopList);
    CSPaymentMonthCardBuyMsg card;
    card.UseVouchers(false);
    EXPECT_TRUE(card.__isset.useVouchers);
    EXPECT_FALSE(card.__isset.cardTpId);
}
