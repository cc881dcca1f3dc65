// Script bindings of the network layer: sessions and the game session with its senders and
// receivers (the script glue carries every game message as id and body bytes), the network
// manager and the HTTP manager's requests. Script callbacks run on the main thread only: session
// events and received messages are delivered by the session's Update, the login requests report
// through game events, and an asynchronous GET's calls, which come from a pool thread, are handed
// to the main-thread queue and made there.
#include <algorithm>
#include <fstream>
#include <unordered_map>

#include "core/util/CoroutineProxy.h"
#include "engine/jobs/MainThreadQueue.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Debug.h"
#include "net/CReturnTuple.h"
#include "net/HttpManager.h"
#include "net/LuaThriftReceiver.h"
#include "net/LuaThriftSender.h"
#include "net/NetworkManager.h"
#include "net/OrvaneSession.h"
#include "net/ReceiveBuffer.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaTable.h"
#include "script/binding/StaticFields.h"
#include "script/binding/StaticLibBuilder.h"
#include "script/binding/Unowned.h"
#include "scriptapi/Util.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using Buffer::IBufferWriteOperator;
using Network::HttpManager;
using Network::NetworkManager;
using Network::OrvaneSession;
using Network::Receiver;
using Network::Sender;
using Network::Session;
using Network::LuaThrift::LuaThriftReceiver;
using Network::LuaThrift::LuaThriftSender;

// Wraps a script function for the session's events. Without a function the result is an empty
// callback, which lets scripts leave the argument out. The wrapper shares ownership of the
// function, so it stays available for as long as the session keeps the callback.
Network::ISession::Callback SessionCallback(std::shared_ptr<LuaFunction> f) {
    if (!f) return {};
    return [f = std::move(f)] {
        // The session may outlast the scripts, so the function is tested at each event and not
        // once at registration; one that is no longer alive is passed over silently.
        if (f->IsAlive()) f->Call({});
    };
}

// Cookies as a table of name = value pairs, or a list of {name = ..., value = ...}.
std::vector<Platform::HttpCookie> CookiesAt(lua_State* L, int idx) {
    std::vector<Platform::HttpCookie> cookies;
    if (lua_isnoneornil(L, idx)) return cookies;
    if (!lua_istable(L, idx)) ArgError(L, idx, "table of cookies");
    // lua_next takes the previous key from the top of the stack and leaves key and value, so each
    // round pops the value and keeps the key. idx must be absolute, as the stack is higher inside
    // the loop than before it.
    for (lua_pushnil(L); lua_next(L, idx) != 0; lua_pop(L, 1)) {
        // The value decides the form of each entry, so both may be mixed in one table: {sid = "a"}
        // and {{name = "sid", value = "a"}} give the same cookie.
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "name");
            // The name pushed just before moved the entry from -1 to -2. After this call the name
            // is at -2 and the value at -1.
            lua_getfield(L, -2, "value");
            cookies.push_back({Get<std::string>(L, -2), Get<std::string>(L, -1)});
            // Removes the two fields so that the entry is on top again, as the loop's own pop
            // expects.
            lua_pop(L, 2);
        } else {
            // Only a text key may be read as one: converting a number in place would upset lua_next.
            if (lua_type(L, -2) != LUA_TSTRING) ArgError(L, idx, "cookies as name = value or {name, value}");
            cookies.push_back({Get<std::string>(L, -2), Get<std::string>(L, -1)});
        }
    }
    // lua_next visits the keys in no fixed order, so the order of the cookies here need not be
    // that of the script's table.
    return cookies;
}

// HttpGet(url [, userAgent [, cookies [, Timeout]]]) -> ok, errMsg, returnData
int HttpGetBody(lua_State* L) {
    // The url is the one required argument; the other three may be nil or left out. A wrong
    // argument raises a script error, while a failed request is reported through the results.
    const std::string url = Get<std::string>(L, 1);
    const std::string agent = lua_isnoneornil(L, 2) ? std::string() : Get<std::string>(L, 2);
    const std::vector<Platform::HttpCookie> cookies = CookiesAt(L, 3);
    // 0 means that the script gave no timeout; what it leads to is up to HttpManager.
    const int32_t timeout = lua_isnoneornil(L, 4) ? 0 : Get<int32_t>(L, 4);
    std::string err, data;
    // The call fills the two local strings before it returns, so the script waits here until the
    // request has ended.
    const bool ok = HttpManager::HttpGet(url, agent, cookies, timeout, err, data);
    Push(L, ok);
    Push(L, err);
    Push(L, data);
    // The count must match the pushes above. All three values are returned on failure too, so a
    // script can read errMsg at a fixed place.
    return 3;
}

// HttpPost(url, postData [, keepAlive [, timeout]]) -> ok, errMsg, returnData
int HttpPostBody(lua_State* L) {
    const std::string url = Get<std::string>(L, 1);
    const std::string post = Get<std::string>(L, 2);
    // This follows Lua's idea of truth: nil or a missing argument is false, but the number 0 is
    // true.
    const bool keepAlive = lua_toboolean(L, 3) != 0;
    const int32_t timeout = lua_isnoneornil(L, 4) ? 0 : Get<int32_t>(L, 4);
    std::string err, data;
    // Waits for the answer as HttpGetBody does and returns its results in the same order.
    const bool ok = HttpManager::HttpPost(url, post, keepAlive, timeout, err, data);
    Push(L, ok);
    Push(L, err);
    Push(L, data);
    return 3;
}

// ---- asynchronous GET with a script callback

// The stream a resumed download continues: a file under the persistent data folder.
class ContinueStream {
public:
    // The file is shared, not owned alone: BeginDownloadBody hands the same fstream to the
    // download, so position, error state and closing are common to both.
    explicit ContinueStream(std::shared_ptr<std::fstream> file) : m_file(std::move(file)) {}
    const std::shared_ptr<std::fstream>& file() const { return m_file; }
    void Write(const Framework::ByteArray& bytes) {
        // Writes at the current position, which an fstream shares between reading and writing, so
        // reads and seeks made elsewhere on the same file move the place of the next write.
        m_file->write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        // The error state of a stream stays set until it is cleared, so after one failed write
        // each later Write raises as well. Writing after Close ends here too.
        if (!*m_file) throw std::runtime_error("cannot write the continue stream");
    }
    // tellp gives -1 when the stream is in a failed state, so a negative Position means failure
    // and not a place in the file.
    int64_t Position() { return static_cast<int64_t>(m_file->tellp()); }
    void Flush() { m_file->flush(); }
    void Close() { m_file->close(); }

private:
    std::shared_ptr<std::fstream> m_file;
};

// Opens a script's named file for both reading and writing with its contents kept, and creates it
// if there is none. Failures are exceptions, which BeginDownloadBody passes on before anything of
// the download has been recorded.
std::shared_ptr<ContinueStream> OpenContinueStream(std::string_view name) {
    // The name goes through ScriptFilePath first, and an empty result stops the call before any
    // file is touched.
    const std::optional<std::string> path = Util::ScriptFilePath(name, false);
    if (!path) throw std::invalid_argument("the path is not allowed: " + std::string(name));
    { std::ofstream(*path, std::ios::binary | std::ios::app); }  // made when missing, kept otherwise
    // Opening with in and out keeps the contents but fails on a missing file, hence the
    // append-mode open above, which creates it. Append mode itself is not used here because it
    // would force each write to the end. The stream starts at the beginning of the file; no seek
    // is made here.
    auto file = std::make_shared<std::fstream>(*path, std::ios::binary | std::ios::in | std::ios::out);
    // The message carries the name the script gave, not the full path it was resolved to.
    if (!*file) throw std::runtime_error("cannot open " + std::string(name));
    return std::make_shared<ContinueStream>(std::move(file));
}

// What a script download keeps on the main thread: the callback table, the caller's value and
// the continue stream. Script values never cross to the pool thread.
struct ScriptDownload {
    // Held from BeginDownload until the final call, so the script need not keep the table itself.
    std::shared_ptr<LuaTable> callback;
    Framework::Value param;
    // Null when the script gave no continueName.
    std::shared_ptr<ContinueStream> stream;
};

// The map has no lock. That works because the pool thread's callbacks carry nothing but an id, and
// the map is looked at inside tasks that run on the main thread. Entries are added by
// BeginDownloadBody and erased after OnComplate or OnError.
std::unordered_map<int, ScriptDownload>& ScriptDownloads() {  // main thread only
    static std::unordered_map<int, ScriptDownload> downloads;
    return downloads;
}

// Calls callback:name(args...) on the main thread; a missing function is skipped and a script
// error is logged (the queue goes on).
template <class... A>
void CallScript(int id, const char* name, A... args) {
    auto it = ScriptDownloads().find(id);
    // An id without an entry belongs to a download that has already ended, so the call is dropped.
    if (it == ScriptDownloads().end()) return;
    // The reference stays valid while the script runs, even if the script starts another download:
    // inserting into an unordered_map may move its buckets but not its elements. The entry is
    // erased only after CallScript has returned.
    const ScriptDownload& d = it->second;
    try {
        // The table is passed first, so a function declared as callback:OnProcess(...) finds it as
        // self. The function is looked up at each call, so a script may replace it during the
        // download.
        if (auto f = d.callback->GetLuaFunction(name)) f->Invoke(d.callback, args...);
    } catch (const std::exception& e) {
        OrlaxEngine::Debug::LogError(std::string("HttpManager ") + name + ": " + e.what());
    }
}

// The response headers as a list of {name, value} pairs.
Framework::Value HeaderList(const Platform::HttpResponseHead& head) {
    // A list of pairs keeps the order of the headers and any name that occurs twice, which a table
    // keyed by name could not.
    Framework::ValueArray headers;
    for (const auto& [name, value] : head.headers) headers.emplace_back(Framework::ValueArray{name, value});
    return Framework::Value(std::move(headers));
}

// Passes the pool thread's calls to the main thread by the download's id.
class ScriptDownloadCallback final : public Network::IHttpDownloadCallback {
public:
    // Every download ends in exactly one OnComplate or OnError, which forget it.
    explicit ScriptDownloadCallback(int id) : m_id(id) {}

    // Runs on the pool thread. The head is copied because the response is just lent for this call,
    // while the task runs later. The tasks capture the id and not this, so they do not depend on
    // the callback object still existing.
    void OnEndGetResponse(Platform::HttpStream& response) override {
        Post([id = m_id, head = response.Head()] {
            // This is the one call that does not pass the script's param.
            CallScript(id, "OnEndGetResponse", static_cast<int64_t>(head.status), head.statusLine,
                       head.contentLength, head.effectiveUrl, HeaderList(head));
        });
    }
    void OnPrepare(std::int64_t length, const std::shared_ptr<std::fstream>&,
                   const Framework::Value&) override {
        // The file and the value handed in are ignored. The script gets the ContinueStream from
        // the map, looked up on the main thread, and a null stream when the download continues
        // nothing.
        Post([id = m_id, length] {
            auto it = ScriptDownloads().find(id);
            std::shared_ptr<ContinueStream> stream =
                it == ScriptDownloads().end() ? nullptr : it->second.stream;
            CallScript(id, "OnPrepare", length, stream, Param(id));
        });
    }
    void OnProcess(Framework::ByteArray buffer, const Framework::Value&) override {
        // The bytes are moved into the task, so the pool thread keeps no access to what the script
        // will read.
        Post([id = m_id, buffer = std::move(buffer)] { CallScript(id, "OnProcess", buffer, Param(id)); });
    }
    void OnComplate(const Framework::Value&) override {
        // The final call comes first and the erase second, in the same task: CallScript and Param
        // both need the entry. Erasing it also lets go of the callback table and the param on the
        // main thread, where script values have to be released.
        Post([id = m_id] {
            CallScript(id, "OnComplate", Param(id));
            ScriptDownloads().erase(id);
        });
    }
    void OnError(const Framework::Value&, const std::exception& e) override {
        // The text is copied out because the exception may be gone by the time the task runs. The
        // entry is erased afterwards for the same reason as in OnComplate.
        Post([id = m_id, message = std::string(e.what())] {
            CallScript(id, "OnError", Param(id), message);
            ScriptDownloads().erase(id);
        });
    }

private:
    static void Post(std::function<void()> task) { OrlaxEngine::MainThreadQueue::Post(std::move(task)); }
    // Returns a copy of the script's value, or an empty one when the download is no longer listed.
    // It reads the map, so it may be called from inside a posted task but not from the pool
    // thread.
    static Framework::Value Param(int id) {
        auto it = ScriptDownloads().find(id);
        return it == ScriptDownloads().end() ? Framework::Value() : it->second.param;
    }
    int m_id;
};

// BeginDownload(url, callback [, continueName], param): callback is a table of the functions
// OnEndGetResponse(self, status, statusLine, contentLength, effectiveUrl, headers),
// OnPrepare(self, length, stream, param), OnProcess(self, bytes, param), OnComplate(self, param)
// and OnError(self, param, message), each optional; all are called on the main thread.
int BeginDownloadBody(lua_State* L) {
    // The manager is at index 1, so the script's own arguments start at 2.
    HttpManager& manager = GetPresent<HttpManager>(L, 1);
    const std::string url = Get<std::string>(L, 2);
    std::shared_ptr<LuaTable> callback = Get<std::shared_ptr<LuaTable>>(L, 3);
    if (!callback) throw std::invalid_argument("BeginDownload: the callback is nil");
    std::shared_ptr<ContinueStream> stream;
    int paramAt = 4;
    // The number of arguments decides what the fourth one is. With the manager counted,
    // m:BeginDownload(url, cb, 7) has four, and 7 is the param; m:BeginDownload(url, cb, "a.bin",
    // 7) has five, so "a.bin" names the file and 7 is the param. A script that wants a file but no
    // param must pass nil as the last argument, or the name is taken as the param.
    if (lua_gettop(L) >= 5) {
        // With five arguments a nil name is allowed and means a download from the start without a
        // stream.
        if (!lua_isnil(L, 4)) stream = OpenContinueStream(Get<std::string_view>(L, 4));
        paramAt = 5;
    }
    // Ids start at 1 and are not reused, so a late task of an ended download cannot reach the
    // entry of a newer one. The counter is plain because this runs on the main thread.
    static int s_next = 0;
    const int id = ++s_next;
    // The entry is made before the download starts, so that no call of it can arrive unlisted. The
    // right side is evaluated first, so if reading the param throws, nothing is added. The stream
    // is copied and not moved, as the next statement still needs it.
    ScriptDownloads()[id] = ScriptDownload{std::move(callback), ToValue(L, paramAt), stream};
    // The download itself gets an empty value for its param; the script's one stays in the map,
    // off the pool thread.
    manager.BeginDownload(url, std::make_shared<ScriptDownloadCallback>(id),
                          stream ? stream->file() : nullptr, Framework::Value());
    return 0;
}

using TextResult = Network::CReturnTuple<bool, std::string>;

// Runs the text download on the host's routine runner, stepped once per frame; the result lands
// in ret. The routine's handle tells whether it still runs.
OrlaxEngine::Coroutine AsyncDownloadUTF8(std::string url, int32_t timeout, std::shared_ptr<TextResult> ret) {
    // Refused at once, so the error reaches the calling script and not a later step of the
    // routine. ret is shared with the routine: a script waits until IsRunning is false and then
    // reads value_0 and value_1.
    if (!ret) throw std::invalid_argument("AsyncDownloadUTF8FileByUrl: ret is nil");
    return Framework::Utils::OrlaxEx::CoroutineProxy::Instance()->StartCoroutine(
        HttpManager::AsyncDownloadUTF8FileByUrl(std::move(url), timeout, std::move(ret)));
}

// Turns an optional record into the shared pointer that the bindings hand to scripts, null when
// the request brought none, so a script has to test the result before reading its fields.
template <class Info>
std::shared_ptr<Info> Shared(std::optional<Info> info) {
    return info ? std::make_shared<Info>(std::move(*info)) : nullptr;
}

// The login records reach script handlers of the game events as objects of their classes.
template <class Info>
void PushInfoBox(lua_State* L, const Framework::ObjectBox& box) {
    // The cast is unchecked and relies on the pusher being registered under the typeid of the same
    // Info. The record is copied, so a handler that changes its fields does not affect what other
    // handlers receive.
    Push(L, std::make_shared<Info>(static_cast<const Framework::ObjectBoxOf<Info>&>(box).value));
}

void BindHttpRecords(LuaState& state) {
    using Network::QueryLoginServerRetInfo;
    using Network::RegisterSDKRetInfo;
    // CreateFromJSON returns the record by value; it is put under a shared pointer here so that
    // the script can own it.
    ClassBuilder<QueryLoginServerRetInfo>(state, "Orvane.Network.QueryLoginServerRetInfo")
        .StaticMethod("CreateFromJSON",
                      [](std::string_view json) {
                          return std::make_shared<QueryLoginServerRetInfo>(
                              QueryLoginServerRetInfo::CreateFromJSON(json));
                      })
        .Field("ip", &QueryLoginServerRetInfo::ip)
        .Field("port", &QueryLoginServerRetInfo::port);
    ClassBuilder<RegisterSDKRetInfo>(state, "Orvane.Network.RegisterSDKRetInfo")
        .StaticMethod(
            "CreateFromJSON",
            [](std::string_view json) {
                return std::make_shared<RegisterSDKRetInfo>(RegisterSDKRetInfo::CreateFromJSON(json));
            })
        .Field("success", &RegisterSDKRetInfo::success)
        .Field("accountId", &RegisterSDKRetInfo::accountId)
        .Field("sessionId", &RegisterSDKRetInfo::sessionId)
        .Field("accountName", &RegisterSDKRetInfo::accountName)
        .Field("_timestamp", &RegisterSDKRetInfo::_timestamp);
    // Boxes are matched to a pusher by their type id. The type in typeid and the one in
    // PushInfoBox must be the same, since PushInfoBox casts without a test.
    RegisterBoxPusher(typeid(QueryLoginServerRetInfo), &PushInfoBox<QueryLoginServerRetInfo>);
    RegisterBoxPusher(typeid(RegisterSDKRetInfo), &PushInfoBox<RegisterSDKRetInfo>);

    // A script creates the tuple with New and passes it as ret to AsyncDownloadUTF8FileByUrl,
    // which fills it later.
    ClassBuilder<TextResult>(state, "Orvane.Network.CReturnTuple")
        .StaticMethod("New", [] { return std::make_shared<TextResult>(); })
        .Field("value_0", &TextResult::value_0)
        .Field("value_1", &TextResult::value_1);
    // The handle offers the question whether the routine runs and nothing to stop it.
    ClassBuilder<OrlaxEngine::Coroutine>(state, "OrlaxEngine.Coroutine")
        .Method("IsRunning", &OrlaxEngine::Coroutine::IsRunning);
    // There is no New here: a script receives this object as the stream argument of OnPrepare.
    // Position can be read but not set.
    ClassBuilder<ContinueStream>(state, "Orvane.Network.ContinueStream")
        .Method("Write", &ContinueStream::Write)
        .Method("Flush", &ContinueStream::Flush)
        .Method("Close", &ContinueStream::Close)
        .Property("Position", &ContinueStream::Position);
}

void BindBuffers(LuaState& state) {
    using W = IBufferWriteOperator;
    // Write is overloaded by type, so the cast in each lambda decides how many bytes go out: one,
    // two or four. Higher bits are cut off: WriteByte(300) writes 44, and WriteShort(70000) writes
    // 4464.
    ClassBuilder<W>(state, "Orvane.Buffer.IBufferWriteOperator")
        .Method("WriteByte", [](W& w, int v) { w.Write(static_cast<std::uint8_t>(v)); })
        .Method("WriteShort", [](W& w, int v) { w.Write(static_cast<std::int16_t>(v)); })
        .Method("WriteInt", [](W& w, int32_t v) { w.Write(v); })
        .Method("WriteBytes",
                [](W& w, const Framework::ByteArray& b) { w.Write(std::span<const std::uint8_t>(b)); })
        .Method("Seek", [](W& w, int32_t p) { w.Seek(p); })
        .Method("SeekDelta", [](W& w, int32_t d) { w.SeekDelta(d); })
        .Property("Position", [](W& w) { return w.Position(); })
        .Property("LeftCount", [](W& w) { return w.LeftCount(); })
        .Property("Size", [](W& w) { return w.Size(); });
}

void BindSessions(LuaState& state) {
    ClassBuilder<Sender>(state, "Orvane.Network.Sender")
        .Method("ProcessCustomData", [](Sender& s, std::shared_ptr<LuaFunction> writer) {
            // A nil writer is passed on as an empty callback, which is how a script takes its
            // writer away again.
            if (!writer) return s.ProcessCustomData({});
            s.ProcessCustomData([writer](IBufferWriteOperator& w) {
                // The operator is lent by the sender for this call, so the script gets it without
                // ownership and must not keep it after the writer returns.
                if (writer->IsAlive()) writer->Invoke(Unowned(w));
            });
        });
    ClassBuilder<Receiver>(state, "Orvane.Network.Receiver")
        .Method("Update", &Receiver::Update)
        // The scripts have no reader of their own: they hand the body as bytes, read through a
        // ring of its own as a frame of the session's ring would be.
        .Method("Receive", [](Receiver& r, int32_t msgID, int32_t msgBodyLength,
                              const Framework::ByteArray& body, bool bCompress) {
            // The sign is tested first because the cast to size_t is meaningful for non-negative
            // lengths alone. A length shorter than the body is accepted: with 10 bytes and a
            // length of 6, the first 6 are delivered.
            if (msgBodyLength < 0 || static_cast<std::size_t>(msgBodyLength) > body.size())
                throw std::invalid_argument("Receive: msgBodyLength " + std::to_string(msgBodyLength) +
                                            " is outside the body's " + std::to_string(body.size()) +
                                            " bytes");
            // One byte more than the body, so the data never fill the ring completely, and a body
            // of length 0 still gives a ring of one byte.
            Network::ReceiveBuffer ring(msgBodyLength + 1);
            std::copy_n(body.begin(), msgBodyLength, ring.InnerBuffer().begin());
            // The order matters: the bytes are copied in, then counted as written, and then the
            // reader's area is set to exactly the body, from 0 to its length.
            ring.IncreaseWritten(msgBodyLength);
            Buffer::IBufferReadOperator& reader = ring.BufferReadOperator();
            reader.SetArea(0, msgBodyLength);
            // The reader refers to the local ring, which ends with this call, so the receiver must
            // take what it needs from the body before it returns.
            return r.Receive(msgID, msgBodyLength, reader, bCompress);
        });
    ClassBuilder<LuaThriftSender, Sender>(state, "Orvane.Network.LuaThrift.LuaThriftSender")
        .Method("Send", [](LuaThriftSender& s, int32_t id, const Framework::ByteArray& body) {
            // The length comes from the array itself, so a script cannot pass one that disagrees
            // with the bytes. The pointer is valid for the duration of this call.
            s.Send(id, static_cast<int32_t>(body.size()), body.data());
        });
    ClassBuilder<LuaThriftReceiver, Receiver>(state, "Orvane.Network.LuaThrift.LuaThriftReceiver")
        .Method("Listen",
                [](LuaThriftReceiver& r, std::shared_ptr<LuaFunction> f) {
                    // A listener is required, unlike the session's callbacks, where nil is turned
                    // into an empty one.
                    if (!f) throw std::invalid_argument("Listen: the listener is nil");
                    return r.Listen([f](const int32_t& id, const Network::MessageBody& body) {
                        // The body is copied into an array of its own, so the script may keep it
                        // after the listener returns.
                        if (f->IsAlive()) f->Invoke(id, Framework::ByteArray(body.begin(), body.end()));
                    });
                })
        .Method("RemoveOnReceived", [](LuaThriftReceiver& r, int id) { r.RemoveOnReceived(id); })
        .Method("QueueCount", [](LuaThriftReceiver& r) { return static_cast<int>(r.QueueCount()); })
        .Method("ListenerCount", [](LuaThriftReceiver& r) { return static_cast<int>(r.ListenerCount()); });
    // The two Thrift classes add nothing to their bases. They are bound so that the objects
    // returned by the session's ThriftSender and ThriftReceiver have a class in scripts.
    ClassBuilder<Network::Thrift::ThriftSender, Sender>(state, "Orvane.Network.Thrift.ThriftSender");
    ClassBuilder<Network::Thrift::ThriftReceiver, Receiver>(state, "Orvane.Network.Thrift.ThriftReceiver");

    ClassBuilder<Session>(state, "Orvane.Network.Session")
        .Method(
            "Connect",
            [](Session& s, std::string_view address, int32_t port, std::shared_ptr<LuaFunction> onConnected) {
                // onConnected may be nil; the connection is then made without a callback.
                s.Connect(address, port, SessionCallback(std::move(onConnected)));
            })
        .Method("Disconnect", [](Session& s) { s.Disconnect(); })
        .Method("GetLastMsgReceiveID", [](Session& s) { return static_cast<int>(s.GetLastMsgReceiveID()); })
        .Method("OnNotReachability", &Session::OnNotReachability)
        .Method("IsConnected", [](Session& s) { return s.IsConnected(); })
        .Method("IsDisconnected", &Session::IsDisconnected)
        .Method("IsConnecting", &Session::IsConnecting)
        .Property("curFlag", &Session::curFlag)
        .Method("AddOnConnected",
                [](Session& s, std::shared_ptr<LuaFunction> f) {
                    // The result of AddOnConnected goes back to the script, which keeps it for
                    // RemoveOnConnected. The disconnect and timeout pairs below work the same way.
                    return s.AddOnConnected(SessionCallback(std::move(f)));
                })
        .Method("RemoveOnConnected", [](Session& s, int id) { s.RemoveOnConnected(id); })
        .Method("AddOnDisconnected",
                [](Session& s, std::shared_ptr<LuaFunction> f) {
                    return s.AddOnDisconnected(SessionCallback(std::move(f)));
                })
        .Method("RemoveOnDisconnected", [](Session& s, int id) { s.RemoveOnDisconnected(id); })
        .Method("AddOnTimeOut",
                [](Session& s, std::shared_ptr<LuaFunction> f) {
                    return s.AddOnTimeOut(SessionCallback(std::move(f)));
                })
        .Method("RemoveOnTimeOut", [](Session& s, int id) { s.RemoveOnTimeOut(id); });

    // The four senders and receivers are parts of the session, so they are handed out without
    // ownership: collecting the script's object must not destroy them.
    ClassBuilder<OrvaneSession, Session>(state, "Orvane.Network.OrvaneSession")
        .Method("ListenConnected",
                [](OrvaneSession& s, std::shared_ptr<LuaFunction> f) {
                    return s.ListenConnected(SessionCallback(std::move(f)));
                })
        .Method("ListenDisconnected",
                [](OrvaneSession& s, std::shared_ptr<LuaFunction> f) {
                    return s.ListenDisconnected(SessionCallback(std::move(f)));
                })
        .Method("ListenTimeOut",
                [](OrvaneSession& s, std::shared_ptr<LuaFunction> f) {
                    return s.ListenTimeOut(SessionCallback(std::move(f)));
                })
        .Method("ThriftSender", [](OrvaneSession& s) { return Unowned(s.ThriftSender()); })
        .Method("LuaThriftSender", [](OrvaneSession& s) { return Unowned(s.LuaThriftSender()); })
        .Method("ThriftReceiver", [](OrvaneSession& s) { return Unowned(s.ThriftReceiver()); })
        .Method("LuaThriftReceiver", [](OrvaneSession& s) { return Unowned(s.LuaThriftReceiver()); });
    // The getter asks for the instance when a script reads the field. The session is handed over
    // unowned, since its life is not the script's to end.
    StaticFields(state, "Orvane.Network.OrvaneSession").Field("Instance", [] {
        return Unowned(OrvaneSession::Instance());
    });
}

void BindManagers(LuaState& state) {
    StaticLibBuilder(state, "Orvane.Network.NetworkManager")
        .Function("Tick", &NetworkManager::Tick)
        .Function("OnApplicationQuit", &NetworkManager::OnApplicationQuit)
        .Function("isNetworkReachable", &NetworkManager::isNetworkReachable)
        .Function("UpdateReachability", &NetworkManager::UpdateReachability)
        .Function("GetIPByDomain",
                  [](std::string domain) { return NetworkManager::GetIPByDomain(std::move(domain)); })
        .Function("GetIP", &NetworkManager::GetIP);
    // Adds two assignable values under the same name as the functions above. Both are atomics,
    // hence load and store in place of a plain read and write.
    StaticFields(state, "Orvane.Network.NetworkManager")
        .Field(
            "Reachability", [] { return static_cast<int>(NetworkManager::Reachability.load()); },
            [](int v) {
                // The range is tested before the cast, so the enum cannot take a value outside 0
                // to 2 from a script.
                if (v < 0 || v > 2) throw std::invalid_argument("Reachability is 0, 1 or 2");
                NetworkManager::Reachability.store(static_cast<OrlaxEngine::NetworkReachability>(v));
            })
        .Field(
            "IsCarrierDataNetwork", [] { return NetworkManager::IsCarrierDataNetwork.load(); },
            [](bool v) { NetworkManager::IsCarrierDataNetwork.store(v); });

    // The records are bound before the manager, whose login calls return them.
    BindHttpRecords(state);
    // The plain requests and BeginDownload read the stack themselves, because they return several
    // values or tell their arguments apart by count; Guarded wraps them for this. The login calls
    // come in two forms: the plain ones return the record or null, the Async ones return nothing.
    ClassBuilder<HttpManager>(state, "Orvane.Network.HttpManager")
        .StaticMethod("HttpGet", &Guarded<&HttpGetBody>)
        .StaticMethod("HttpPost", &Guarded<&HttpPostBody>)
        .StaticMethod("AppendRandomStringToUrl",
                      [](std::string_view url) { return HttpManager::AppendRandomStringToUrl(url); })
        .StaticMethod("AsyncDownloadUTF8FileByUrl",
                      [](std::string url, int32_t timeout, std::shared_ptr<TextResult> ret) {
                          // The routine's handle is put under a shared pointer so that the script
                          // can keep it and ask IsRunning.
                          return std::make_shared<OrlaxEngine::Coroutine>(
                              AsyncDownloadUTF8(std::move(url), timeout, std::move(ret)));
                      })
        .Method("BeginDownload", &Guarded<&BeginDownloadBody>)
        .Method("QueryLoginServer", [](HttpManager& h, std::string url,
                                       std::string uid) { return Shared(h.QueryLoginServer(url, uid)); })
        .Method("AutoRegisterSDKLogin",
                [](HttpManager& h, std::string url, std::string name, std::string password) {
                    return Shared(h.AutoRegisterSDKLogin(url, name, password));
                })
        .Method("QueryLoginServerAsync",
                [](HttpManager& h, std::string url, std::string uid) { h.QueryLoginServerAsync(url, uid); })
        .Method("AutoRegisterSDKLoginAsync",
                [](HttpManager& h, std::string url, std::string name, std::string password) {
                    h.AutoRegisterSDKLoginAsync(url, name, password);
                })
        .Method("QuerySKDPayMerchant", [](HttpManager& h, std::string ip, std::string port,
                                          std::string orderId) { h.QuerySKDPayMerchant(ip, port, orderId); });
    // Handed out unowned for the same reason as the session's Instance: scripts use the manager
    // but do not decide when it ends.
    StaticFields(state, "Orvane.Network.HttpManager").Field("Instance", [] {
        return Unowned(HttpManager::Instance());
    });
}

}  // namespace

// The buffer operators come first, since the senders hand them to script writers, then the
// sessions, then the managers.
void BindNet(LuaState& state) {
    BindBuffers(state);
    BindSessions(state);
    BindManagers(state);
}

}  // namespace Orvane::Lua::detail
