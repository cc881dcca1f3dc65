// The message-id registry as RegisterAllMsg fills it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FamilyTestUtil.h"
#include "protocol/RegisterAllMsg.h"
#include "protocol/ThriftMapping.h"
#include "protocol/msg/Messages.h"

using Orvane::Network::Thrift::MsgClass;
using Orvane::Network::Thrift::RegisterAllMsg;
using Orvane::Network::Thrift::ThriftMapping;
using namespace orvane::msg::thrift;
using prototest::Registered;

namespace {

// Gives an empty string for an id with no class, so the tests can compare gaps and registered ids
// in the same way.
std::string ClassOf(int32_t id) {
    const MsgClass* cls = ThriftMapping::GetMsgClass(id);
    return cls != nullptr ? cls->name : "";
}

}  // namespace

TEST(Registry, HoldsExactlyTheListedRows) {
    // RegisterAllMsg throws when it is run again, so each test here goes through Registered()
    // before its first lookup instead of calling it directly.
    Registered();
    std::ifstream in(ORVANE_SOURCE_DIR "/protocol/tests/data/msgids.txt");
    ASSERT_TRUE(in.good());
    std::map<int32_t, std::string> listed;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream row(line);
        int32_t id = 0;
        std::string name;
        row >> id >> name;
        // emplace keeps the first row of a repeated id, so a duplicate in the list shows up as a
        // size below 494.
        listed.emplace(id, name);
    }
    ASSERT_EQ(listed.size(), 494u);
    EXPECT_EQ(ThriftMapping::Count(), 494u);

    int requests = 0;
    int replies = 0;
    // Walking the ids one by one also catches a class registered under an unlisted id. The totals
    // below add up to 183 + 311 = 494, equal to Count(), which leaves no room for an id outside
    // this range.
    for (int32_t id = -1; id <= 26000; ++id) {
        const std::string name = ClassOf(id);
        const auto it = listed.find(id);
        EXPECT_EQ(name, it != listed.end() ? it->second : "") << "id " << id;
        requests += name.rfind("CS", 0) == 0;
        replies += name.rfind("SC", 0) == 0;
    }
    EXPECT_EQ(requests, 183);
    EXPECT_EQ(replies, 311);
}

TEST(Registry, LookupsBothWays) {
    Registered();
    EXPECT_EQ(ThriftMapping::GetMsgID(CSPingMsg()), 257);
    EXPECT_EQ(ThriftMapping::GetMsgID(SCMonopolyDataDelMsg()), 25104);
    EXPECT_EQ(ThriftMapping::GetMsgID(::SCStoreData()), -1);
    EXPECT_EQ(ThriftMapping::GetMsgID(TTypeIdAndCount()), -1);
    // A CS prefix alone does not imply an id: this class exists but is not registered.
    EXPECT_EQ(ThriftMapping::GetMsgID(CSDuelGetRewardsMsg()), -1);

    const auto ping = ThriftMapping::MsgFactory(261);
    ASSERT_NE(ping, nullptr);
    EXPECT_NE(dynamic_cast<SCPingMsg*>(ping.get()), nullptr);
    EXPECT_EQ(ping->ToString(), "SCPingMsg(ServerTime: 0)");
    EXPECT_EQ(ClassOf(1), "CSActivationCodeUseMsg");
    EXPECT_EQ(ClassOf(438), "SCMonopolyQueryRankMsg");
    for (const int32_t none : {0, 28, 439, 25000, 25079, 25083, 25105}) {
        EXPECT_EQ(ThriftMapping::MsgFactory(none), nullptr) << none;
    }
}

TEST(Registry, DataTablePushesComeInPairs) {
    Registered();
    int tables = 0;
    // Odd ids hold the batch message and the next even id its delete message. The loop visits 52
    // odd ids, and the two gaps leave 50 tables.
    for (int32_t id = 25001; id <= 25103; id += 2) {
        const std::string batch = ClassOf(id);
        if (id == 25079 || id == 25083) {
            EXPECT_EQ(batch, "");
            EXPECT_EQ(ClassOf(id + 1), "");
            continue;
        }
        const std::string suffix = "BatchDataMsg";
        // Must stop the test here, since the unsigned subtraction below would wrap for a shorter
        // name.
        ASSERT_GT(batch.size(), suffix.size()) << id;
        ASSERT_EQ(batch.substr(batch.size() - suffix.size()), suffix) << id;
        // For 25103, SCMonopolyBatchDataMsg loses its suffix and becomes SCMonopolyDataDelMsg, the
        // class at 25104.
        EXPECT_EQ(ClassOf(id + 1), batch.substr(0, batch.size() - suffix.size()) + "DataDelMsg") << id;
        ++tables;
    }
    EXPECT_EQ(tables, 50);
}

TEST(Registry, SecondRegistrationFailsAndChangesNothing) {
    Registered();
    // A registered class with a free id, then an unregistered class with a taken id: either clash
    // alone is enough to throw.
    EXPECT_THROW(ThriftMapping::RegisterMsg<CSPingMsg>(999), std::invalid_argument);
    EXPECT_THROW(ThriftMapping::RegisterMsg<TTypeIdAndCount>(257), std::invalid_argument);
    EXPECT_THROW(RegisterAllMsg(), std::invalid_argument);
    EXPECT_EQ(ThriftMapping::Count(), 494u);
    // Neither half of a refused pair may remain, in the lookup by id or by class.
    EXPECT_EQ(ThriftMapping::GetMsgClass(999), nullptr);
    EXPECT_EQ(ThriftMapping::GetMsgID(TTypeIdAndCount()), -1);
    EXPECT_EQ(ClassOf(257), "CSPingMsg");
}
