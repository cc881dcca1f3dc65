#pragma once

// Helpers of the message family tests: classes by name, reads that report a missing field, the
// registry filled once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestUtil.h"
#include "protocol/RegisterAllMsg.h"
#include "protocol/SchemaInfo.h"
#include "protocol/ThriftMapping.h"
#include "protocol/json/MsgJson.h"

namespace prototest {

inline constexpr const char* kInvalid = "INVALID_DATA";
// Field 10, an empty result notice: how most replies begin.
inline constexpr const char* kNotice = "0C 00 0A 00 ";

inline bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

inline std::unique_ptr<orvane::msg::TBase> Create(const std::string& cls) {
    const orvane::msg::StructInfo* s = orvane::msg::SchemaInfo::FindStruct(cls);
    EXPECT_NE(s, nullptr) << cls;
    return s != nullptr ? s->create() : nullptr;
}

// The text form of `hex` read into a new `cls`, or kInvalid when the read fails for a missing field.
inline std::string ReadAs(const std::string& cls, const std::string& hex) {
    const auto msg = Create(cls);
    if (ProtocolErrorOf([&] { MsgCodec::Decode(*msg, Bytes(hex)); }) == TProtocolException::INVALID_DATA) {
        return kInvalid;
    }
    return msg->ToString();
}

// A body read into a new `cls` and the text it gives (kInvalid for a missing field).
struct ReadCase {
    std::string cls;
    std::string hex;
    std::string text;
};

// A message built by `fill`, for tables of cases.
template <class T, class F>
std::unique_ptr<orvane::msg::TBase> With(T msg, F&& fill) {
    fill(msg);
    return std::make_unique<T>(std::move(msg));
}

// A row of a table of wire and text forms.
struct WireCase {
    std::unique_ptr<orvane::msg::TBase> msg;
    const char* hex;
    const char* text;
};

// `msg` writes `hex` and prints `text`; read back into a new object of its class, the same again.
inline void ExpectWireForm(const orvane::msg::TBase& msg, const std::string& hex, const std::string& text) {
    SCOPED_TRACE(text);
    EXPECT_EQ(EncodeHex(msg), hex);
    EXPECT_EQ(msg.ToString(), text);
    const auto back = Create(msg.ClassName());
    MsgCodec::Decode(*back, Bytes(hex));
    EXPECT_EQ(EncodeHex(*back), hex);
    EXPECT_EQ(back->ToString(), text);
}

// The registry lives for the process: every test sees it filled once.
inline void Registered() {
    static std::once_flag once;
    std::call_once(once, [] { Orvane::Network::Thrift::RegisterAllMsg(); });
}

inline std::vector<const orvane::msg::StructInfo*> ClassesOf(const std::set<std::string>& families) {
    std::vector<const orvane::msg::StructInfo*> v;
    for (const orvane::msg::StructInfo* s : orvane::msg::SchemaInfo::Structs()) {
        if (families.count(s->family) != 0) {
            v.push_back(s);
        }
    }
    return v;
}

// One row of a family's message-id index: the id constant, the id and the class it is registered to.
struct IdRow {
    int32_t constant;
    int32_t id;
    const char* cls;
};

// The registry binds exactly the rows' ids to the rows' classes, `requests` of them client to server, and no
// other class of the families.
inline void ExpectIndex(const std::vector<IdRow>& rows, int requests, const std::set<std::string>& families) {
    using Orvane::Network::Thrift::ThriftMapping;
    Registered();
    std::set<std::string> listed;
    for (const IdRow& row : rows) {
        SCOPED_TRACE(row.cls);
        EXPECT_EQ(row.constant, row.id);
        const auto* cls = ThriftMapping::GetMsgClass(row.id);
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->name, row.cls);
        const auto msg = ThriftMapping::MsgFactory(row.id);
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(ThriftMapping::GetMsgID(*msg), row.id);
        listed.insert(row.cls);
    }
    EXPECT_EQ(listed.size(), rows.size());
    EXPECT_EQ(static_cast<int>(std::count_if(listed.begin(), listed.end(),
                                             [](const std::string& c) { return c.rfind("CS", 0) == 0; })),
              requests);
    for (const orvane::msg::StructInfo* s : ClassesOf(families)) {
        if (listed.count(s->name) == 0) {
            EXPECT_EQ(ThriftMapping::GetMsgID(*s->create()), -1) << s->name;
            EXPECT_EQ(s->msgId, -1) << s->name;
        }
    }
}

// The pushes of data table `table`: a fresh batch writes only clear = false and keeps it through an empty
// body; a delete message takes its keys only at 20; one row or key without a key field fails the whole push.
inline void ExpectTablePushes(const std::string& table) {
    SCOPED_TRACE(table);
    const std::string batch = "SC" + table + "BatchDataMsg";
    const std::string del = "SC" + table + "DataDelMsg";
    EXPECT_EQ(EncodeHex(*Create(batch)), "02 00 0B 00 00");
    EXPECT_EQ(Create(batch)->ToString(), batch + "(Clear: False)");
    EXPECT_EQ(ReadAs(batch, "00"), batch + "(Clear: False)");
    EXPECT_EQ(ReadAs(batch, "02 00 0B 01 00"), batch + "(Clear: True)");
    EXPECT_EQ(EncodeHex(*Create(del)), "00");
    EXPECT_EQ(ReadAs(del, "0F 00 0A 0C 00 00 00 00 00"), del + "()");
    EXPECT_EQ(ReadAs(del, "0F 00 0A 0C 00 00 00 01 0B 00 0A 00 00 00 01 63 00 00"), del + "()");
    EXPECT_EQ(ReadAs(batch, "0F 00 0A 0C 00 00 00 01 00 00"), kInvalid);
    EXPECT_EQ(ReadAs(del, "0F 00 14 0C 00 00 00 01 00 00"), kInvalid);
    EXPECT_EQ(ReadAs("CS" + table + "DataMsg", "00"), kInvalid);
}

// A JSON description of a record with every field given, also in nested records. Texts carry markers unique
// to the field; containers hold two entries in ascending order, so a set or map writes them back as given.
class FullFields {
public:
    explicit FullFields(std::set<std::string> credentials) : m_credentials(std::move(credentials)) {}

    nlohmann::json Struct(const orvane::msg::StructInfo& s, bool printed) {
        nlohmann::json v = nlohmann::json::object();
        for (unsigned i = 0; i < s.fieldCount; ++i) {
            v[s.fields[i].name] =
                Value(s.fields[i].type, printed, m_credentials.count(s.fields[i].name) != 0);
        }
        return v;
    }

    std::vector<std::string> shown;   // markers the text form prints
    std::vector<std::string> hidden;  // markers of credentials

private:
    // Container elements are not printed, so nothing inside them counts as shown.
    nlohmann::json Value(const std::string& type, bool printed, bool secret) {
        const TypeParts t = SplitType(type);
        if (t.kind == "list" || t.kind == "set") {
            return nlohmann::json::array({Value(t.args[0], false, false), Value(t.args[0], false, false)});
        }
        if (t.kind == "map") {
            nlohmann::json a = nlohmann::json::array();
            const auto* keys = orvane::msg::SchemaInfo::FindEnum(t.args[0]);
            for (unsigned i = 0; i < 2; ++i) {
                // Enumeration keys: two distinct members, in ascending value.
                nlohmann::json key = keys != nullptr ? nlohmann::json(SmallestMember(*keys, i))
                                                     : Value(t.args[0], false, false);
                a.push_back(nlohmann::json::array({std::move(key), Value(t.args[1], false, false)}));
            }
            return a;
        }
        ++m_n;
        if (type == "bool") {
            return true;
        }
        if (type == "byte") {
            return -1 - m_n % 100;
        }
        if (type == "i16") {
            return -1000 - m_n;
        }
        if (type == "i32") {
            return 100000 + m_n;
        }
        if (type == "i64") {
            return (int64_t{1} << 40) + m_n;
        }
        if (type == "double") {
            return m_n + 0.5;
        }
        if (type == "string") {
            char marker[16];
            std::snprintf(marker, sizeof marker, "v%04dv", m_n);
            if (secret) {
                hidden.push_back(marker);
            } else if (printed) {
                shown.push_back(marker);
            }
            return marker;
        }
        if (const auto* e = orvane::msg::SchemaInfo::FindEnum(type)) {
            return e->members[static_cast<unsigned>(m_n) % e->memberCount].name;
        }
        const orvane::msg::StructInfo* s = orvane::msg::SchemaInfo::FindStruct(type);
        EXPECT_NE(s, nullptr) << type;
        return s != nullptr ? Struct(*s, printed) : nlohmann::json::object();
    }

    // The name of the member with the `rank`-th smallest value.
    static std::string SmallestMember(const orvane::msg::EnumInfo& e, unsigned rank) {
        std::vector<std::pair<int32_t, std::string>> members;
        for (unsigned i = 0; i < e.memberCount; ++i) {
            members.emplace_back(e.members[i].value, e.members[i].name);
        }
        std::sort(members.begin(), members.end());
        return members.at(rank).second;
    }

    std::set<std::string> m_credentials;
    int m_n = 0;
};

// Writes every field of `s`, nested ones too, reads the bytes back twice and checks that the bytes stay and
// that the text form prints each field under its label in declaration order, credentials only as the mask.
// Gives the number of credential fields met.
inline size_t RoundTripFullyFilled(const orvane::msg::StructInfo& s,
                                   const std::set<std::string>& credentials) {
    SCOPED_TRACE(s.name);
    FullFields fill(credentials);
    const nlohmann::json fields = fill.Struct(s, true);
    const auto body = orvane::msg::MsgJson::Encode(s, fields.dump());

    const auto first = s.create();
    MsgCodec::Decode(*first, body);
    const auto written = MsgCodec::Encode(*first);
    EXPECT_EQ(Hex(written), Hex(body));
    const auto second = s.create();
    MsgCodec::Decode(*second, written);
    EXPECT_EQ(Hex(MsgCodec::Encode(*second)), Hex(body));

    const std::string text = second->ToString();
    EXPECT_EQ(text, first->ToString());
    EXPECT_EQ(text.rfind(std::string(s.name) + "(", 0), 0u) << text;
    size_t at = 0;
    for (unsigned i = 0; i < s.fieldCount; ++i) {
        const std::string name = s.fields[i].name;
        const std::string label = static_cast<char>(std::toupper(name[0])) + name.substr(1) + ": ";
        const size_t found = text.find(label, at);
        EXPECT_NE(found, std::string::npos) << label << " in " << text;
        if (found == std::string::npos) {
            break;
        }
        at = found + label.size();
        if (credentials.count(name) != 0) {
            EXPECT_EQ(text.compare(at, 3, "***"), 0) << text;
        }
    }
    for (const auto& marker : fill.shown) {
        EXPECT_NE(text.find(marker), std::string::npos) << marker << " in " << text;
    }
    for (const auto& marker : fill.hidden) {
        EXPECT_EQ(text.find(marker), std::string::npos) << text;
    }
    return fill.hidden.size();
}

// Every proper prefix of `s`'s fully filled body ends before its field stop, so its read fails with the
// library's exception and never succeeds or reaches past the bytes given.
inline void ExpectEveryPrefixFails(const orvane::msg::StructInfo& s) {
    SCOPED_TRACE(s.name);
    FullFields fill({});
    const auto body = orvane::msg::MsgJson::Encode(s, fill.Struct(s, false).dump());
    for (size_t n = 0; n < body.size(); ++n) {
        const std::vector<uint8_t> part(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
        const auto msg = s.create();
        EXPECT_THROW(MsgCodec::Decode(*msg, part), apache::thrift::TException) << n << " of " << body.size();
    }
}

}  // namespace prototest
