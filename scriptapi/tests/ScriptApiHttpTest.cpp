// The HTTP manager as scripts reach it, against a loopback server: the blocking requests with
// their arguments, the login records, and the asynchronous calls, whose script callbacks run on
// the main thread only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/events/GameEventManager.h"
#include "script/binding/StaticLibBuilder.h"
#include "testing/http/HttpTestUtil.h"
#include "testing/http/TestHttpServer.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using Orvane::Testing::PatternBytes;
using Orvane::Testing::RefusedUrl;
using Orvane::Testing::TestHttpServer;

namespace {

// Runs the script HTTP manager against a server owned by the fixture. Scripts find the class in H
// and its instance in Http. Blocking calls can be checked at once, while asynchronous ones need
// StepUntil, since their callbacks wait for frames.
class ScriptApiHttpTest : public scriptapi::ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // probe.onMain() tells a script callback whether it runs on the test's (main) thread.
        Orvane::Lua::StaticLibBuilder(State(), "probe")
            .Function("onMain",
                      [main = std::this_thread::get_id()] { return std::this_thread::get_id() == main; });
        Run("H = Orvane.Network.HttpManager Http = H.Instance");
    }
    ~ScriptApiHttpTest() override { GameEventManager::Dispose(); }

    // Frames (each draining the main-thread queue and the game events) until the script
    // expression holds; a few seconds of real time at most.
    bool StepUntil(const std::string& expression) {
        // 2000 rounds with a 2 ms sleep make at least 4 seconds before giving up.
        for (int i = 0; i < 2000; ++i) {
            // Checked before stepping, so a condition that already holds uses no frame.
            if (Eval(expression).AsBool()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Both calls are needed: the player step drains the main-thread queue, and the event
            // tick then delivers the game events queued so far.
            player.Step();
            GameEventManager::Instance().Tick();
        }
        return false;
    }
    std::string Url(const std::string& path) { return server.Url(path); }

    TestHttpServer server;
};

TEST_F(ScriptApiHttpTest, BlockingGetSendsUserAgentCookiesAndTimeOut) {
    // Echoes the two headers as "agent|cookie", with "-" for one that was not sent, so the
    // script's data shows what went over the wire.
    server.Route("GET", "/echo", [](const Orvane::Testing::RecordedRequest& r) {
        return Orvane::Testing::TestResponse{
            200,
            "text/plain",
            r.Header("User-Agent").value_or("-") + "|" + r.Header("Cookie").value_or("-"),
            {}};
    });
    Run("ok, err, data = H.HttpGet('" + Url("/echo") + "', 'fisher/1', {a = '1'}, 5000)");
    EXPECT_EQ(Global("ok"), Value(true));
    EXPECT_EQ(Global("err"), Value(""));
    EXPECT_EQ(Global("data"), Value("fisher/1|a=1"));
    // The second accepted form for cookies: a list of name and value records instead of a plain
    // map.
    Run("ok, err, data = H.HttpGet('" + Url("/echo") + "', nil, {{name = 'b', value = '2'}})");
    // With a nil user agent the part before the bar is not fixed by this test, so the comparison
    // starts at the bar.
    EXPECT_EQ(Global("data").AsString().substr(Global("data").AsString().find('|')), "|b=2");

    // A list of ready-made strings is neither of the two cookie forms and raises an error in the
    // script.
    EXPECT_THROW(Run("H.HttpGet('" + Url("/echo") + "', nil, {'a=1'})"), Orvane::Lua::LuaException);
    // A refused connection does not raise an error: the message comes back in err, and data is an
    // empty string.
    Run("ok, err, data = H.HttpGet('" + RefusedUrl() + "', '', nil, 5000)");
    EXPECT_FALSE(Global("err").AsString().empty());
    EXPECT_EQ(Global("data"), Value(""));
}

TEST_F(ScriptApiHttpTest, LoginRequestsGiveTheirRecordsBlockingAndAsEvents) {
    server.AddFile("/login", R"({"ip":"10.0.0.7","port":"9001"})", {"application/json"});
    server.AddFile("/reg", R"({"success":true,"accountId":"A7","accountName":"bob","_timestamp":12})",
                   {"application/json"});
    server.AddFile("/empty", "");
    Run("info = Http:QueryLoginServer('" + Url("/login") + "', 'u1')");
    EXPECT_EQ(Text("info.ip .. ':' .. info.port"), "10.0.0.7:9001");
    // An empty reply body gives nil in place of a record.
    EXPECT_TRUE(Eval("Http:QueryLoginServer('" + Url("/empty") + "', 'u1') == nil").AsBool());
    Run("reg = Http:AutoRegisterSDKLogin('" + Url("/reg") + "', 'bob', 'secret')");
    // The reply has no sessionId, so that field reads as nil, while the fields that were sent keep
    // their types: a boolean, strings and a number.
    EXPECT_EQ(Text("tostring(reg.success) .. reg.accountId .. reg.accountName .. reg._timestamp .. "
                   "tostring(reg.sessionId)"),
              "trueA7bob12nil");

    // On failure info is nil, and on success message is nil, so the handler has to cope with
    // either one missing.
    Run(R"(
        heard = {}
        GameEventManager.RegisterLuaEvent('CALLBACK_QUARY_LOGIN_SERVER', function(ok, info, message)
            heard[#heard + 1] = tostring(ok) .. ' ' .. (info and info.ip or 'none') .. ' ' .. tostring(message)
        end)
    )");
    Run("Http:QueryLoginServerAsync('" + Url("/login") + "', 'u1')");
    // Waiting here before sending the second request fixes the order, so heard[1] is the success
    // and heard[2] the failure.
    ASSERT_TRUE(StepUntil("#heard == 1"));
    Run("Http:QueryLoginServerAsync('" + RefusedUrl("/login") + "', 'u1')");
    ASSERT_TRUE(StepUntil("#heard == 2"));
    EXPECT_EQ(Text("heard[1]"), "true 10.0.0.7 nil");
    // "false none " is 11 characters long; the error text after it is left out of the comparison.
    EXPECT_EQ(Text("heard[2]").substr(0, 11), "false none ");
}

TEST_F(ScriptApiHttpTest, BeginDownloadCallsTheScriptOnTheMainThreadAndResumes) {
    const std::string body = PatternBytes(150000);
    server.AddFile("/big", body);
    {
        // The inner block closes the stream, so the first 1000 bytes are on disk before the
        // download looks at the file.
        std::ofstream part(dir / "part.bin", std::ios::binary);
        part << body.substr(0, 1000);
    }
    // One callback table serves all three downloads. OnPrepare keeps the stream it is given, or
    // nil when no file was named, and OnProcess and OnComplate write to and close it only if there
    // is one.
    Run(R"(
        calls, sizes, offMain = {}, {}, 0
        cb = {}
        function cb:OnEndGetResponse(status, line, length) calls[#calls + 1] = 'response ' .. status .. ' ' .. length end
        function cb:OnPrepare(length, stream, param)
            if not probe.onMain() then offMain = offMain + 1 end
            self.stream = stream
            calls[#calls + 1] = 'prepare ' .. param .. ' ' .. tostring(stream ~= nil)
        end
        function cb:OnProcess(bytes, param)
            if not probe.onMain() then offMain = offMain + 1 end
            sizes[#sizes + 1] = #bytes
            if self.stream then self.stream:Write(bytes) end
        end
        function cb:OnComplate(param)
            if self.stream then self.stream:Close() end
            calls[#calls + 1] = 'complete ' .. param
        end
        function cb:OnError(param, message) calls[#calls + 1] = 'error ' .. param end
    )");
    Run("Http:BeginDownload('" + Url("/big") + "', cb, 'whole')");
    EXPECT_TRUE(Eval("#calls == 0").AsBool());  // nothing is called before the next frame
    // While calls is still empty, calls[#calls] is calls[0], which is nil, so the condition is
    // simply false.
    ASSERT_TRUE(StepUntil("calls[#calls] == 'complete whole'"));
    EXPECT_EQ(Text("calls[1] .. ', ' .. calls[2]"), "response 200 150000, prepare whole false");
    // Counted in OnPrepare and OnProcess, and read here for the first download.
    EXPECT_EQ(Eval("offMain"), Value(0));
    int total = 0;
    for (int i = 1; i <= Eval("#sizes").AsInt(); ++i) {
        const int size = static_cast<int>(Eval("sizes[" + std::to_string(i) + "]").AsInt());
        // Each piece is at most 65536 bytes, so a body of 150000 needs at least three calls.
        EXPECT_LE(size, 65536);
        total += size;
    }
    EXPECT_EQ(total, 150000);

    // A resumed download asks for the bytes after the file's end and writes them into it.
    Run("calls = {} Http:BeginDownload('" + Url("/big") + "', cb, 'part.bin', 'rest')");
    // The script closes the stream before it records 'complete', so the file can be read once this
    // wait ends.
    ASSERT_TRUE(StepUntil("calls[#calls] == 'complete rest'"));
    // The file holds bytes 0 to 999, so the first one missing is at offset 1000.
    EXPECT_EQ(server.LastRequest("/big")->Header("Range"), "bytes=1000-");
    std::ifstream part(dir / "part.bin", std::ios::binary);
    // This matches only if the remaining 149000 bytes land directly after the 1000 already there,
    // with nothing lost or repeated.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(part), {}), body);

    Run("calls = {} Http:BeginDownload('" + RefusedUrl() + "', cb, 7)");
    // The error is the first entry, so neither a response nor a prepare call came before it. The
    // parameter comes back as given, here the number 7.
    ASSERT_TRUE(StepUntil("calls[1] == 'error 7'"));
    // Continue files are names under the data folder only.
    EXPECT_THROW(Run("Http:BeginDownload('" + Url("/big") + "', cb, '../escape.bin', 1)"),
                 Orvane::Lua::LuaException);
}

TEST_F(ScriptApiHttpTest, TextDownloadRunsOncePerFrameIntoItsResult) {
    server.AddFile("/motd.txt", "hello \xC3\xA9");
    Run("ret = Orvane.Network.CReturnTuple.New() job = H.AsyncDownloadUTF8FileByUrl('" + Url("/motd.txt") +
        "', 5000, ret)");
    // The result tuple is read after the job has stopped, since the job fills it while running.
    ASSERT_TRUE(StepUntil("not job:IsRunning()"));
    // value_0 tells whether the download succeeded and value_1 holds the text, whose two-byte
    // UTF-8 character arrives unchanged.
    EXPECT_EQ(Text("tostring(ret.value_0) .. ' ' .. ret.value_1"), "true hello \xC3\xA9");
    // The URL passed in has no query, so the r parameter is added by the download itself.
    EXPECT_NE(server.LastRequest("/motd.txt")->Query().find("r="), std::string::npos);

    Run("ret = Orvane.Network.CReturnTuple.New() job = H.AsyncDownloadUTF8FileByUrl('" + RefusedUrl() +
        "', 5000, ret)");
    ASSERT_TRUE(StepUntil("not job:IsRunning()"));
    // A failed download ends the job normally and reports through value_0 instead of raising an
    // error.
    EXPECT_EQ(Eval("ret.value_0"), Value(false));
}

}  // namespace
