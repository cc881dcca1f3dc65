#pragma once
// The host's toolbox for the Lua scripts (Orvane.Lua.Util): calls into scripts by name,
// data-table records as script tables, conversions, hashing and time, scene-object and UI
// chores, screen size, audio, files and paths, device facts, logging and analytics pass-throughs.
// Main thread only.
//
// This class holds the members whose work lies in the modules below the script host. The
// members that reach a module above it (audio, effects, animation, widgets, texts, graphics, the
// SDKs, the developer tools, the game object) are added to the scripts' Orvane.Lua.Util table
// by that module itself, with its own binder (StaticLibBuilder on "Orvane.Lua.Util"). For each
// of them the script API binds a neutral stand-in with StaticLibBuilder::Default: it does
// nothing and answers what an absent service answers (-1, 0, false, nil, the raw screen size,
// the cached device id) and is kept only while no module has bound the real member, whichever
// binder runs first. So scripts and tests that run without a module behave as without it.
// The helpers below that such members share (screen-size recording, the device-id cache, the
// notification dispatch) take the upper module's part as an argument.
//
// Paths from scripts (GetFileText, FileOpen, FileWrite, md5file) are relative names that stay
// inside the persistent data folder; reads fall back to the streaming-assets folder. Absolute
// names and ".." are refused.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/reflection/Value.h"
#include "datapool/DataPoolVariable.h"
#include "datapool/E_DATA_POOL.h"
#include "engine/assets/Assets.h"
#include "engine/maths/Color.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace Framework::Noti {
class NotiCenter;
}

namespace OrlaxEngine::UI {
class TextMeshProText;
class Text;
}  // namespace OrlaxEngine::UI

namespace Orvane::Lua {

class LuaTable;

class Util {
public:
    // --- static fields ---
    static inline bool ScreenRawSizeInit = false;
    static inline int ScreenRawSizeW = 0;
    static inline int ScreenRawSizeH = 0;
    static inline bool ResolutionFullScreen = true;
    static inline std::string _deviceID;
    static constexpr std::string_view OCEAN_FEATURE_KEYWORD = "_OCEAN_LOW";
    static constexpr std::string_view SNIPPET_CHUNK_NAME = "Util.ExecuteLuaSnippets";
    static constexpr std::string_view DEFAULT_FILE_TEXT = R"({"version":"1.0.0"})";

    // --- script calls ---
    // Errors are logged ("Lua exception : <message>\n <stack>"), never raised.
    static void ExecuteLuaSnippets(std::string_view codeSnippts);
    static void LoadScript(std::string_view scriptName);
    // Nothing without a state or function (the miss is logged); a script error is raised.
    static void CallFunction(std::string_view funcName, std::span<const Framework::Value> args = {});
    static std::optional<Framework::ValueArray> CallFunctionLazy(std::string_view funcName,
                                                                 std::span<const Framework::Value> args = {});
    static void CallMethod(std::string_view module, std::string_view func,
                           std::span<const Framework::Value> args = {});
    static std::optional<Framework::ValueArray> CallMethodLazy(std::string_view module, std::string_view func,
                                                               std::span<const Framework::Value> args = {});
    // a.b and a.b.lua both give "LuaUI/a/b.lua".
    static std::string FileLuaPath(std::string_view name);
    static bool CheckEnvironment() { return true; }
    static int CheckRuntimeFile();
    static std::string TransPersistentPath(std::string strPath) { return strPath; }

    // --- values, text and hashing ---
    // Numbers round half to even; texts are parsed; bool gives 0/1. Anything else, a text that
    // is not a number or a value out of range throws std::invalid_argument / std::out_of_range.
    static int32_t Int(const Framework::Value& o);
    static int64_t Long(const Framework::Value& o);
    // float32, rounded to 2 decimals half to even.
    static float Float(const Framework::Value& o);
    // [min, max); min when max <= min.
    static int32_t Random(int32_t min, int32_t max);
    // [min, max].
    static float Random(float min, float max);
    static std::string Uid(std::string_view uid);
    static int64_t GetTime();
    // Display width: 1 per ASCII character, 2 per other character.
    static int32_t GetTextLength(std::string_view text);
    static int32_t GetCountryAutoID(std::string_view text);
    static std::string GetPropertyFormat(double value, int32_t type);
    static std::string md5(std::string_view source);
    // Throws std::runtime_error "md5file() fail, error:<reason>".
    static std::string md5file(std::string_view file);
    // The whole text is a dotted IPv4 address.
    static bool IsIPAddress(std::string_view ip);

    // --- scene objects and UI ---
    // go is a scene object or a component (its object's hierarchy is used).
    static OrlaxEngine::Zorvid* Child(const OrlaxEngine::Object* go, std::string_view subnode);
    static OrlaxEngine::Zorvid* Peer(const OrlaxEngine::Object* go, std::string_view subnode);
    static void ClearChild(OrlaxEngine::Transform* go);
    static void SetChildsColor(const OrlaxEngine::Object* go, OrlaxEngine::Color color);
    // Throws std::invalid_argument for fewer than three parts or parts that are not integers.
    static void SetTextColor(OrlaxEngine::Transform* trans, std::string_view colorStr);
    static void SetTextMeshProText(OrlaxEngine::Transform* transform, std::string_view value);
    static void SetTextMeshProTextColor(OrlaxEngine::Transform* transform, std::string_view value,
                                        OrlaxEngine::Color topLeft, OrlaxEngine::Color topRight,
                                        OrlaxEngine::Color bottomLeft, OrlaxEngine::Color bottomRight);
    static void SetImageGradientColor(OrlaxEngine::Transform* transform, OrlaxEngine::Color colorLeft,
                                      OrlaxEngine::Color colorRight);
    static void SetPolygon(OrlaxEngine::Transform* transform, std::span<const double> objects);
    static void ForceRebuildLayoutImmediate(OrlaxEngine::Transform* transform);
    static void DoTextValue(OrlaxEngine::Transform* transform, int32_t endValue, float duration);
    static std::shared_ptr<OrlaxEngine::Sprite> LoadSrite(std::string_view path);
    static void UnloadUnusedAssets();
    static std::pair<OrlaxEngine::Vector3, OrlaxEngine::Vector3> ScreenPointToRay(
        OrlaxEngine::Component* camera, OrlaxEngine::Vector2 screenPos);
    // (in front of the camera with a finite x and y, screen point with x and y scaled by the
    // resolution scale and z = 0).
    static std::pair<bool, OrlaxEngine::Vector3> WorldPosToScreenPos(OrlaxEngine::Component* Cam,
                                                                     OrlaxEngine::Vector3 worldPos);
    // The scale is the game object's resolution scale, read through the source the game installs
    // at start-up; 1 while there is none.
    static void SetResolutionScaleSource(std::function<float()> source);

    // The component T on the descendant at the path; null for a null start or missing object.
    template <class T>
    static T* Get(const OrlaxEngine::Object* go, std::string_view subnode) {
        OrlaxEngine::Zorvid* z = Child(go, subnode);
        return z ? z->GetComponent<T>() : nullptr;
    }
    // Destroys every T on the object and adds a new one.
    template <class T>
    static T* Add(const OrlaxEngine::Object* go) {
        OrlaxEngine::Zorvid* z = ZorvidOf(go);
        if (!z) return nullptr;
        for (T* old : z->GetComponents<T>()) OrlaxEngine::Object::DestroyImmediate(old);
        return z->AddComponent<T>();
    }

    // --- screen, display and rendering ---
    // The screen size fitted to a target: (raw width, raw height, type) -> size; the graphics
    // layer's ScreenUtility serves it. Without one the raw size is the answer.
    using ScreenFit = std::function<OrlaxEngine::Vector2(int rawWidth, int rawHeight, int type)>;
    // The first call records the raw screen size (ScreenRawSize*).
    static OrlaxEngine::Vector2 GetScreenSize(int type, const ScreenFit& fit = {});
    static void SetScreenSize(int type, const ScreenFit& fit = {});
    static int GetResolutionFitValue();

    // --- data tables ---
    static std::shared_ptr<LuaTable> DataPoolFindByKey(E_DATA_POOL e_pool, std::string_view table,
                                                       int32_t id);
    static std::shared_ptr<LuaTable> DataPoolGetTable(E_DATA_POOL e_pool, std::string_view table);
    static std::shared_ptr<LuaTable> DataPoolLastLineGetTable(E_DATA_POOL e_pool, std::string_view table);
    // R[k] = the rows whose mainKey is k, in table order (1-based lists). With filters, rows
    // hold just those columns (an empty list: none); rows where a notZeroKeys column is 0 are
    // left out.
    static std::shared_ptr<LuaTable> BuildDataPoolLuaTableWithColumnFilters(
        E_DATA_POOL e_pool, std::string_view tableName, std::string_view mainKey,
        const std::optional<std::vector<std::string>>& filters,
        const std::optional<std::vector<std::string>>& notZeroKeys);
    static std::vector<int32_t> GetCacheTableDictKeyArray(E_DATA_POOL e_pool, std::string_view table,
                                                          std::string_view findKey, std::string_view keyName,
                                                          std::string_view KeyValue);
    static int32_t DataPoolSetKeyOfArray(E_DATA_POOL e_pool, std::string_view szSpace,
                                         std::string_view szVariable, std::string_view szKey);
    // Null for no state, a null or an invalid variable (the last two logged).
    static std::shared_ptr<LuaTable> TransVar2Table(const DataPoolVariable* var);
    static std::optional<std::vector<std::shared_ptr<DataPoolVariable>>> GetArray(
        const DataPoolVariable* var);
    static void SetCurrentLanguage(std::string_view LanguageStr);

    // --- files, paths, network and device ---
    static std::string DataPath();
    static std::string GetRelativePath();
    static std::string AppContentPath();
    // Throws std::runtime_error when the name is refused or the file cannot be read.
    static std::string GetFileText(std::string_view path);
    static std::string FileOpen(std::string_view path);
    static void FileWrite(std::string_view path, std::string_view data);
    static bool NetAvailable();
    static bool IsWifi();
    static std::string GetIP();
    // Throws std::invalid_argument when there is no address (or, asked to, more than one).
    static std::string GetIPFromHostName(const std::string& hostName, bool throwIfMoreThanOneIP);
    static std::vector<std::string> GetAllIPFromHostName(const std::string& hostName);
    static int64_t GetBuildNo();
    static std::string GetiOSVersion() { return {}; }
    static bool IsiOSVersionBiggerThan13() { return false; }
    static float GetBatteryTemperature();
    // Asks the SDK for the device id; the answer arrives later on the main thread.
    using DeviceIdAsk = std::function<void(std::function<void(const std::string&)> answer)>;
    // The cached id; while it is empty, asks (when an asker is given) and stores the answer.
    static std::string GetDeviceId(const DeviceIdAsk& ask = {});
    static void GetDeviceIdCallBack(const std::string& deviceId) { _deviceID = deviceId; }

    // --- logging, events and analytics ---
    static void Log(std::string_view str);
    static void LogWarning(std::string_view str);
    static void LogError(std::string_view str);
    // center is the game object's notification centre; nothing without one.
    static void DispatchNotiCenterBool(Framework::Noti::NotiCenter* center, std::string_view notiName,
                                       bool value);

    // The path a script name stands for: under the persistent data folder (and, for reads,
    // the streaming-assets folder when missing there); nullopt when the name is refused.
    static std::optional<std::string> ScriptFilePath(std::string_view name, bool forRead);

    // The transform of a scene object, a component's object or a transform itself; null for
    // anything else. Members that take a transform accept all three.
    static OrlaxEngine::Transform* TransformOf(OrlaxEngine::Object* o);

private:
    static OrlaxEngine::Zorvid* ZorvidOf(const OrlaxEngine::Object* go);
};

}  // namespace Orvane::Lua
