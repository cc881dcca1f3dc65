// Facts of the whole schema, checked on the generated schema table.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "protocol/SchemaInfo.h"

using orvane::msg::FieldInfo;
using orvane::msg::SchemaInfo;
using orvane::msg::StructInfo;

namespace {

// The size check must come first: for a shorter s, s.size() - end.size() would wrap around to a
// huge position and compare would throw std::out_of_range.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Scans the fields in table order and compares names by content. The result points into the
// struct's own field array, so it is not to be freed; it is null when the struct has no such
// field.
const FieldInfo* FieldOf(const StructInfo& s, const std::string& name) {
    for (unsigned i = 0; i < s.fieldCount; ++i) {
        if (name == s.fields[i].name) {
            return &s.fields[i];
        }
    }
    return nullptr;
}

}  // namespace

TEST(Schema, ClassCountsAndRequiredFieldTypes) {
    const auto& all = SchemaInfo::Structs();
    EXPECT_EQ(all.size(), 703u);
    // Sets make the comparison independent of the order of the table.
    std::set<std::string> global;
    int withId = 0;
    std::set<std::string> badRequired;
    for (const StructInfo* s : all) {
        if (s->global) {
            global.insert(s->name);
        }
        // A msgId below zero marks a class without a message id, so id 0 would still count here.
        withId += s->msgId >= 0;
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const FieldInfo& f = s->fields[i];
            if (!f.required) {
                continue;
            }
            const std::string t = f.type;
            // Types are compared by their schema spelling. The search for '<' catches every
            // container at once, since each is written like list<i32>; i32, i64, string, enums and
            // records may be required.
            if (t == "bool" || t == "byte" || t == "i16" || t == "double" || t == "binary" ||
                t.find('<') != std::string::npos) {
                badRequired.insert(std::string(s->name) + "." + f.name);
            }
        }
    }
    EXPECT_EQ(global, (std::set<std::string>{"SCNewGuideData", "SCStoreData"}));
    EXPECT_EQ(withId, 494);
    // The streamed part is evaluated only when the check fails, so begin() is not dereferenced on
    // an empty set.
    EXPECT_TRUE(badRequired.empty()) << *badRequired.begin();
}

TEST(Schema, NotifyAndSourceFields) {
    // These five are the whole difference between the two counts below: 204 classes have a notify
    // field and 204 - 5 = 199 require it.
    const std::set<std::string> optionalNotify = {"SCGetMissionMsg", "SCClearFailMissionMsg",
                                                  "SCGetMissionRewardsMsg", "SCGetMissionRewardsNotifyMsg",
                                                  "SCJumpMissionMsg"};
    int notify = 0;
    int requiredNotify = 0;
    int sourceCS = 0;
    int sourceSC = 0;
    for (const StructInfo* s : SchemaInfo::Structs()) {
        const std::string name = s->name;
        if (const FieldInfo* f = FieldOf(*s, "notify")) {
            SCOPED_TRACE(name);
            EXPECT_EQ(f->id, 10);
            EXPECT_STREQ(f->type, "SystemNotify");
            // This is checked in both directions: a listed class that requires notify fails just
            // like an unlisted one that does not.
            EXPECT_EQ(f->required, optionalNotify.count(name) == 0);
            ++notify;
            requiredNotify += f->required;
        }
        // Searching for "CS" backwards from position 0 can match only at the very start, so it is
        // a prefix test. Every name without that prefix goes to the other counter.
        if (const FieldInfo* f = FieldOf(*s, "source")) {
            SCOPED_TRACE(name);
            EXPECT_EQ(f->id, 1);
            EXPECT_STREQ(f->type, "i16");
            EXPECT_FALSE(f->required);
            (name.rfind("CS", 0) == 0 ? sourceCS : sourceSC) += 1;
        }
    }
    EXPECT_EQ(notify, 204);
    EXPECT_EQ(requiredNotify, 199);
    EXPECT_EQ(sourceCS, 27);
    EXPECT_EQ(sourceSC, 26);
}

TEST(Schema, DefaultsAreExactlyTheListedOnes) {
    std::map<std::string, std::string> defaults;
    for (const StructInfo* s : SchemaInfo::Structs()) {
        for (unsigned i = 0; i < s->fieldCount; ++i) {
            const FieldInfo& f = s->fields[i];
            if (f.defaultValue != nullptr) {
                // The id and type are part of the key, so renumbering or retyping a field with a
                // default breaks the comparison even when its value stays the same.
                defaults[std::string(s->name) + "." + f.name + "#" + std::to_string(f.id) + ":" + f.type] =
                    f.defaultValue;
            }
        }
    }
    // With the 11 guild requests and the 50 batch classes added below, the map holds 4 + 11 + 50 =
    // 65 entries. Comparing whole maps reports a default that is missing as well as one that is
    // new.
    std::map<std::string, std::string> expected = {
        {"CSQueryDuelRankMsg.fromRank#10:i32", "1"},
        {"CSQueryDuelRankMsg.count#20:i32", "20"},
        {"CSGuildSetMemberPosMsg.permission#99:i32", "9"},
        {"CSGuildTransferPresidentMsg.permission#99:i32", "9"},
    };
    for (const char* guild :
         {"CSGuildAcceptAllMsg", "CSGuildAcceptMsg", "CSGuildDeleteMsg", "CSGuildIgnoreAllAppliesMsg",
          "CSGuildIgnoreApplyMsg", "CSGuildSendMailToAllMsg", "CSGuildSetApplyConditionMsg",
          "CSGuildSetIconMsg", "CSGuildSetInoticeMsg", "CSGuildSetNameMsg", "CSGuildSetOnoticeMsg"}) {
        expected[std::string(guild) + ".permission#99:i32"] = "5";
    }
    // These entries come from the class names, so a new batch class needs no edit here but must
    // declare clear at 11 with the default false.
    for (const StructInfo* s : SchemaInfo::Structs()) {
        if (EndsWith(s->name, "BatchDataMsg")) {
            expected[std::string(s->name) + ".clear#11:bool"] = "false";
        }
    }
    EXPECT_EQ(defaults, expected);
}

TEST(Schema, DataTablePushesRowsAndKeys) {
    int tables = 0;
    for (const StructInfo* batch : SchemaInfo::Structs()) {
        const std::string name = batch->name;
        if (!EndsWith(name, "BatchDataMsg")) {
            continue;
        }
        SCOPED_TRACE(name);
        ++tables;
        // Drops the 2 letters of "SC" and the 12 of "BatchDataMsg". SCStatisticalBatchDataMsg has
        // 25 letters, so 25 - 14 = 11 remain: "Statistical". Only its first letter is lowered for
        // the list name, which gives "statisticalList".
        const std::string stem = name.substr(2, name.size() - 2 - 12);
        const std::string list =
            std::string(1, static_cast<char>(std::tolower(stem[0]))) + stem.substr(1) + "List";
        // The assertion ends the whole test at the first batch of another shape, because the lines
        // below index fields 0 and 1.
        ASSERT_EQ(batch->fieldCount, 2u);
        EXPECT_EQ(batch->fields[0].id, 10);
        EXPECT_EQ(batch->fields[0].name, list);
        EXPECT_EQ(std::string(batch->fields[0].type), "list<SC" + stem + "Data>");
        EXPECT_FALSE(batch->fields[0].required);
        EXPECT_STREQ(batch->fields[1].name, "clear");
        // Each pair of pushes takes an odd id for the batch and the next even one for the
        // deletion.
        EXPECT_EQ(batch->msgId % 2, 1);

        const StructInfo* del = SchemaInfo::FindStruct("SC" + stem + "DataDelMsg");
        ASSERT_NE(del, nullptr);
        EXPECT_EQ(del->msgId, batch->msgId + 1);
        ASSERT_EQ(del->fieldCount, 1u);
        EXPECT_EQ(del->fields[0].id, 20);
        EXPECT_EQ(del->fields[0].name, list);
        EXPECT_EQ(std::string(del->fields[0].type), "list<SC" + stem + "Key>");

        // The row's first key is charId at 10; the key record and CS...DataMsg hold only required keys.
        const StructInfo* row = SchemaInfo::FindStruct("SC" + stem + "Data");
        const StructInfo* key = SchemaInfo::FindStruct("SC" + stem + "Key");
        const StructInfo* cs = SchemaInfo::FindStruct("CS" + stem + "DataMsg");
        // All three records are dereferenced below, so a missing one has to stop the test here.
        ASSERT_TRUE(row != nullptr && key != nullptr && cs != nullptr);
        EXPECT_EQ(row->fields[0].id, 10);
        EXPECT_STREQ(row->fields[0].name, "charId");
        EXPECT_STREQ(row->fields[0].type, stem == "Statistical" ? "i64" : "string");
        // The CS record has no message id, unlike the two pushes.
        EXPECT_EQ(cs->msgId, -1);
        // The loop runs over the key's fields and indexes both records, so equal counts are its
        // precondition.
        ASSERT_EQ(cs->fieldCount, key->fieldCount);
        for (unsigned i = 0; i < key->fieldCount; ++i) {
            EXPECT_TRUE(key->fields[i].required);
            // Key ids go up in tens without gaps: 10, 20, 30 for the first, second and third key.
            EXPECT_EQ(key->fields[i].id, static_cast<int16_t>(10 * (i + 1)));
            EXPECT_STREQ(cs->fields[i].name, key->fields[i].name);
            EXPECT_STREQ(cs->fields[i].type, key->fields[i].type);
            EXPECT_EQ(cs->fields[i].id, key->fields[i].id);
            EXPECT_TRUE(cs->fields[i].required);
        }
    }
    EXPECT_EQ(tables, 50);
}
