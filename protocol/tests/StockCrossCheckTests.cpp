// Byte-level agreement with the classes stock `thrift --gen cpp` makes from the same schema.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

#include "StockTable.h"
#include "TestUtil.h"
#include "protocol/SchemaInfo.h"
#include "protocol/json/MsgJson.h"

using namespace prototest;
using nlohmann::json;
using orvane::msg::MsgJson;
using orvane::msg::SchemaInfo;
using orvane::msg::StructInfo;

namespace {

// Random field values for a class, following its schema types.
class RandomFields {
public:
    // A fixed seed repeats the same values on each run with the same standard library. The
    // distribution in Pick may give other numbers under another library, so no test should expect
    // particular values.
    explicit RandomFields(uint32_t seed) : m_rng(seed) {}

    // Required fields are always filled and optional ones in about 60 of 100 cases, so the result
    // can be read by both sides. Struct and Value call each other for nested records. Optional
    // fields and empty containers are what end that recursion; a record that required itself would
    // never finish.
    json Struct(const StructInfo& s) {
        json v = json::object();
        for (unsigned i = 0; i < s.fieldCount; ++i) {
            if (s.fields[i].required || Chance(60)) {
                v[s.fields[i].name] = Value(s.fields[i].type);
            }
        }
        return v;
    }

private:
    // Containers are handled first, then the base types by name, then enums; what is left must be
    // a record.
    json Value(const std::string& type) {
        const TypeParts t = SplitType(type);
        if (t.kind == "list" || t.kind == "set") {
            json a = json::array();
            // Zero elements are possible, so empty containers are covered. A set may receive the
            // same element twice.
            for (int n = Pick(0, 3); n > 0; --n) {
                a.push_back(Value(t.args[0]));
            }
            return a;
        }
        if (t.kind == "map") {
            // Distinct keys: stock merges a repeated record value where we replace it.
            json a = json::array();
            // Keys can be of any type, records included, so they are compared by their JSON text.
            // A repeated key is dropped and not drawn again, which can leave the map shorter than
            // the number picked.
            std::set<std::string> keys;
            for (int n = Pick(0, 3); n > 0; --n) {
                json key = Value(t.args[0]);
                if (keys.insert(key.dump()).second) {
                    a.push_back(json::array({std::move(key), Value(t.args[1])}));
                }
            }
            return a;
        }
        if (type == "bool") {
            return Chance(50);
        }
        if (type == "byte") {
            return Pick(-128, 127);
        }
        if (type == "i16") {
            return Pick(-32768, 32767);
        }
        if (type == "i32") {
            // One value in five is small, from -3 to 3; the others use all 32 bits, negative
            // numbers included.
            return Chance(20) ? Pick(-3, 3) : static_cast<int32_t>(m_rng());
        }
        if (type == "i64") {
            // The first draw is widened to 64 bits before the shift, or its bits would be lost.
            return static_cast<int64_t>((uint64_t{m_rng()} << 32) | m_rng());
        }
        if (type == "double") {
            // Eighths are exact in binary, such as 5 / 8 = 0.625, so the value passes through the
            // JSON text without rounding.
            return Pick(-1000, 1000) / 8.0;
        }
        if (type == "string") {
            return std::string(static_cast<size_t>(Pick(0, 5)), static_cast<char>('a' + Pick(0, 25)));
        }
        if (type == "binary") {
            // The count is doubled so that the digits always form whole pairs: 0, 2, 4 or 6 of
            // them.
            return std::string(static_cast<size_t>(Pick(0, 3)) * 2, static_cast<char>('0' + Pick(0, 9)));
        }
        // Covers both ways to give an enum in JSON, by member name and by number. Pick includes
        // its upper bound, hence the count minus one.
        if (const auto* e = SchemaInfo::FindEnum(type)) {
            return Chance(80) ? json(e->members[Pick(0, static_cast<int>(e->memberCount) - 1)].name)
                              : json(Pick(50, 60));
        }
        // An unknown type is reported and replaced by an empty object, so the null pointer is not
        // followed.
        const StructInfo* s = SchemaInfo::FindStruct(type);
        EXPECT_NE(s, nullptr) << type;
        return s != nullptr ? Struct(*s) : json::object();
    }

    // Both bounds are included, and lo must not be greater than hi.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    // All draws share this state, so one more draw anywhere changes every value after it.
    std::mt19937 m_rng;
};

// Reads the body into a new object and writes it again. A failed read throws to the caller, which
// the missing-field test relies on.
std::string RoundTripOurs(const StructInfo& cls, const std::vector<uint8_t>& body) {
    const auto msg = cls.create();
    MsgCodec::Decode(*msg, body);
    const auto out = MsgCodec::Encode(*msg);
    return std::string(out.begin(), out.end());
}

}  // namespace

TEST(StockCrossCheck, SampleClassesWriteTheSameBytes) {
    // Without this check, an empty table would let the loop below pass with nothing compared.
    ASSERT_GE(StockClasses().size(), 40u);
    RandomFields random(20240328);
    for (const StockClass& stock : StockClasses()) {
        const StructInfo* ours = SchemaInfo::FindStruct(stock.name);
        ASSERT_NE(ours, nullptr) << stock.name;
        for (int round = 0; round < 25; ++round) {
            const json fields = random.Struct(*ours);
            SCOPED_TRACE(std::string(stock.name) + " " + fields.dump());
            // Both implementations start from this one body, built from the JSON without either
            // message class.
            const auto body = MsgJson::Encode(*ours, fields.dump());
            const std::string mine = RoundTripOurs(*ours, body);
            EXPECT_EQ(mine, stock.roundTrip(std::string(body.begin(), body.end())));
            // Each reads the other's output back to the same bytes.
            EXPECT_EQ(stock.roundTrip(mine), mine);
        }
    }
}

TEST(StockCrossCheck, MissingRequiredFieldFailsInBoth) {
    const StructInfo* ours = SchemaInfo::FindStruct("SCPingMsg");
    ASSERT_NE(ours, nullptr);
    // The encoder writes just the fields it is given, so the missing one is noticed only when the
    // body is read.
    const auto body = MsgJson::Encode(*ours, R"({"clientTime": 2.5})");
    const auto stock = std::find_if(StockClasses().begin(), StockClasses().end(),
                                    [](const StockClass& c) { return std::string(c.name) == "SCPingMsg"; });
    // The iterator is dereferenced below, so a table without this class has to stop the test here.
    ASSERT_NE(stock, StockClasses().end());
    EXPECT_EQ(ProtocolErrorOf([&] { RoundTripOurs(*ours, body); }), TProtocolException::INVALID_DATA);
    EXPECT_EQ(ProtocolErrorOf([&] { stock->roundTrip(std::string(body.begin(), body.end())); }),
              TProtocolException::INVALID_DATA);
}

TEST(MsgJsonEncoder, WritesTheGivenFieldsInIdOrder) {
    const StructInfo* search = SchemaInfo::FindStruct("CSGuildSearchMsg");
    ASSERT_NE(search, nullptr);
    // The JSON names idOrName first, but lang has the lower id, 20 (14) against 21 (15), and so is
    // written first.
    EXPECT_EQ(Hex(MsgJson::Encode(*search, R"({"idOrName": "a", "lang": 2})")),
              "08 00 14 00 00 00 02 0B 00 15 00 00 00 01 61 00");
    const StructInfo* cast = SchemaInfo::FindStruct("SCBaitAndRodStarLevelUpMsg");
    // JSON object keys are strings, so "3" has to become the i32 key 00 00 00 03. The map is given
    // as an object here, where RandomFields passes an array of pairs; the encoder takes both.
    EXPECT_EQ(
        Hex(MsgJson::Encode(*cast, R"({"upStarUnConfirmRandomEffects": {"3": [{"recommend": true}]}})")),
        "0D 00 36 08 0F 00 00 00 01 00 00 00 03 0C 00 00 00 01 02 00 0C 01 00 00");
    // In order: an unknown field, a value of the wrong type, 2^32, which does not fit an i32 and
    // would be cut to 0, a top level that is no object, and broken JSON.
    for (const char* bad : {R"({"nope": 1})", R"({"lang": "x"})", R"({"lang": 4294967296})", "[1]", "{"}) {
        EXPECT_THROW(MsgJson::Encode(*search, bad), MsgJson::Error) << bad;
    }
}
