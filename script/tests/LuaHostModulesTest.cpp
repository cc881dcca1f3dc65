// The native modules the host opens: the Debian packages' cjson, lpeg and socket, LuaJIT's bit,
// and our bitwise, bpack and longnumber.
#include "testing/script/LuaHostFixture.h"

using namespace luatest;

TEST_F(LuaHostTest, NativeModulesAreReachableFromScripts) {
    // The start chain calls Main0 to Main9 in turn, so ten empty functions are enough for Start()
    // to report done.
    WriteScripts("for i = 0, 9 do _G['Main' .. i] = function() end end\n");
    ASSERT_TRUE(Start()->done) << ::testing::PrintToString(log.Texts(OrlaxEngine::LogType::Exception));
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"require('cjson.safe') == package.loaded['cjson.safe']", "true"},
        {"require('cjson').encode({1, 2, 'three'})", "[1,2,\"three\"]"},
        {"select(2, require('cjson.safe').decode('{oops'))", "Expected object key string"},
        {"lpeg.match(lpeg.C(lpeg.R('az')^1), 'bass42')", "bass"},
        {"require('re').match('trout', '{[a-z]+}')", "trout"},
        {"type(require('socket').gettime) .. type(require('socket').connect)", "functionfunction"},
        {"require('mime').b64('rod')", "cm9k"},
        {"bit.band(0xF0F0, 0xFF00)", "61440"},
        {"bitwise.band(2^40 + 5, 7) .. ' ' .. bitwise.lshift(1, 40) .. ' ' .. bitwise.arshift(-8, 1) .. ' ' "
         ".. "
         "bitwise.rshift(-1, 60)",
         "5 1099511627776 -4 15"},
        {"table.concat({bpack.unpack(bpack.pack('>I h p <H', 1, -2, 'xy', 258), '>I h p <H')}, ',')",
         "12,1,-2,xy,258"},
        {"#bpack.pack('>I h p <H', 1, -2, 'xy', 258)", "11"},
        {"select(2, pcall(bpack.unpack, '\\0\\0\\5', '>a'))", "data too short"},
        {"longnumber.add('9223372036854775807', 1)", "-9223372036854775808"},
        {"longnumber.div('-9223372036854775808', '-1') .. ' ' .. longnumber.mod(-7, 2)",
         "-9223372036854775808 -1"},
        {"longnumber.mul('4294967296', '4294967297') .. ' ' .. longnumber.tohex(-1)",
         "4294967296 ffffffffffffffff"},
        {"table.concat({longnumber.toparts('-4294967295')}, ',') .. ' ' .. longnumber.fromparts(-1, 1)",
         "-1,1 -4294967295"},
        {"select(2, pcall(longnumber.add, '12x', 1))", "64-bit decimal integer expected"},
        {"select(2, pcall(longnumber.div, 1, 0))", "division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        journal.clear();
        // tostring lets booleans and numbers pass through the same text probe. Each note is stored
        // behind its frame number and a colon, hence the substring match below rather than
        // equality.
        State().DoString(std::string("Probe.Note(tostring(") + c.expression + "))");
        // An assertion, since journal[0] is read next; it fails if the expression left no note.
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_THAT(journal[0], ::testing::HasSubstr(c.expected));
    }
}
