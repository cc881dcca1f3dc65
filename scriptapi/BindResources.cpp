// Script bindings of the resource layer: the file helper with its DLC operations, the file
// system's values and the expansion packs. Paths
// from scripts reach local files only as safe names under the persistent data folder (reads may
// also find the streaming-assets copy); remote reads take "http://" and "https://" addresses and
// packaged texts "RES::".
#include <stdexcept>

#include "resources/AssetFileInfo.h"
#include "resources/CFileSystem.h"
#include "resources/DLCFilesInfo.h"
#include "resources/ExpansionPackUtil.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/Guarded.h"
#include "script/binding/StaticFields.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/Util.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using Framework::FileSys::FileHelper;

// Turns a script's name into the real path it may use, or throws when Util::ScriptFilePath gives
// back nothing. Functions below that touch a local file pass the name through here first, so a
// refused name stops the call before FileHelper sees it. The forRead flag must match the use: true
// only where the file is read, false where something is written, created or deleted.
std::string LocalPath(std::string_view name, bool forRead) {
    std::optional<std::string> path = Util::ScriptFilePath(name, forRead);
    if (!path) throw std::invalid_argument("the path is not allowed: " + std::string(name));
    // The returned expression is the string inside the optional and not a local variable by
    // itself, so it would be copied without the explicit move.
    return std::move(*path);
}

// A readable source: a remote address, a packaged text or a safe local name.
std::string SourcePath(std::string_view path) {
    if (path.starts_with("http://") || path.starts_with("https://") ||
        path.starts_with(FileHelper::RESOURCE_PREFIX))
        return std::string(path);
    // Sources are read and not written, hence forRead is true here.
    return LocalPath(path, true);
}

// ReadAllText(path [, tryBackups]) -> text, error
int ReadAllTextBody(lua_State* L) {
    // A refused path throws here and so never shows up as the second result; that one carries only
    // what FileHelper puts in error.
    const std::string path = SourcePath(Get<std::string_view>(L, 1));
    std::string error;
    // An omitted tryBackups reads as false, because lua_toboolean gives 0 for an index beyond the
    // arguments. By Lua's rules the number 0 counts as true, so a script has to pass false or nil
    // to turn it off.
    const std::string text = FileHelper::ReadAllText(path, error, lua_toboolean(L, 2) != 0);
    Push(L, text);
    Push(L, error);
    // Both values are pushed in every case, text first, so a script can take the two results
    // without counting them.
    return 2;
}

// ReadAllLines(path [, tryBackups]) -> lines or nil, error
int ReadAllLinesBody(lua_State* L) {
    // Accepts the same sources as ReadAllText and refuses a local name in the same way, by
    // throwing.
    const std::string path = SourcePath(Get<std::string_view>(L, 1));
    std::string error;
    // Kept as an optional so that a missing result reaches the script as nil and stays distinct
    // from a file that gave an empty list.
    const std::optional<std::vector<std::string>> lines =
        FileHelper::ReadAllLines(path, error, lua_toboolean(L, 2) != 0);
    Push(L, lines);
    Push(L, error);
    return 2;
}

// Copy(src, dst [, tryBackups]) -> error
int CopyBody(lua_State* L) {
    const std::string src = SourcePath(Get<std::string_view>(L, 1));
    const std::string dst = LocalPath(Get<std::string_view>(L, 2), false);
    std::string error;
    // The flag is the third argument here, after the two paths, and not the second as in the read
    // functions.
    FileHelper::Copy(src, dst, error, lua_toboolean(L, 3) != 0);
    Push(L, error);
    return 1;
}

// A DLC's files with their ready flags, as the scripts read them.
void BindDLCFilesInfo(LuaState& state) {
    using Framework::FileSys::AssetFileInfo;
    using Framework::FileSys::DLCFilesInfo;
    // The properties are given getters and no setters. The lambdas return by value, so a script
    // reads a copy of the member as it was at that moment and has to read the property again to
    // see progress.
    ClassBuilder<AssetFileInfo>(state, "Framework.FileSys.AssetFileInfo")
        .Property("path", [](AssetFileInfo& f) { return f.path; })
        .Property("realPath", [](AssetFileInfo& f) { return f.realPath; })
        .Property("md5", [](AssetFileInfo& f) { return f.md5; })
        .Property("size", [](AssetFileInfo& f) { return f.size; });
    ClassBuilder<DLCFilesInfo>(state, "Framework.FileSys.DLCFilesInfo")
        .Property("dlcName", [](DLCFilesInfo& d) { return d.dlcName; })
        .Property("dlcFiles", [](DLCFilesInfo& d) { return d.dlcFiles; })
        .Property("dlcFilesReady",
                  [](DLCFilesInfo& d) {
                      // The flags are loaded one at a time into a plain vector, in their own
                      // order: true, false, true gives a list of the same three values. A flag may
                      // change while later ones are being loaded, so the list is no snapshot of a
                      // single instant; allReady is asked separately.
                      std::vector<bool> ready;
                      for (const auto& r : d.dlcFilesReady) ready.push_back(r.load());
                      return ready;
                  })
        .Property("allReady", [](DLCFilesInfo& d) { return d.allReady(); })
        .Property("totalSize", [](DLCFilesInfo& d) { return d.totalSize(); })
        .Property("readySize", [](DLCFilesInfo& d) { return d.readySize(); })
        .Method("IsInProgress", [](DLCFilesInfo& d) { return d.IsInProgress(); });
}

void BindExpansionPacks(LuaState& state) {
    using Framework::FileSys::ExpansionPackSystem;
    using Framework::FileSys::ExpansionPackUtil;
    using Args = ExpansionPackSystem::DownloadEndEventArgs;
    using Orvane::NetworkDownloader::DownloadTaskErrorCode;
    // Scripts make the event arguments with New and hand them to OnDownloadedCallback below. The
    // error code crosses the border as a plain integer both ways, which lets scripts compare it
    // with the DownloadTaskErrorCode constants.
    ClassBuilder<Args>(state, "Framework.FileSys.ExpansionPackSystem.DownloadEndEventArgs")
        .StaticMethod(
            "New",
            [](std::string id, bool succeeded, int32_t errorCode) {
                // Checked before the cast, so that no value outside the enumeration gets into the
                // event. With Md5Dismatch bound as 3 below, 0 to 3 pass, while -1 and 4 throw. A
                // code added after Md5Dismatch needs this upper bound moved as well.
                if (errorCode < 0 || errorCode > static_cast<int32_t>(DownloadTaskErrorCode::Md5Dismatch))
                    throw std::invalid_argument("no such DownloadTaskErrorCode");
                return std::make_shared<Args>(
                    Args{std::move(id), succeeded, DownloadTaskErrorCode(errorCode)});
            })
        .Field("id", &Args::id)
        .Field("bSucceeded", &Args::bSucceeded)
        .Property("errorCode", [](Args& a) { return static_cast<int32_t>(a.errorCode); });
    StaticLibBuilder(state, "Framework.FileSys.ExpansionPackUtil")
        .Function("Init", [] { ExpansionPackUtil::Init(); })
        .Function("SetPackInfo", &ExpansionPackUtil::SetPackInfo)
        .Function("StartDownload", &ExpansionPackUtil::StartDownload)
        .Function("PauseAllTask", &ExpansionPackUtil::PauseAllTask)
        .Function("IsPackInstalled", &ExpansionPackUtil::IsPackInstalled)
        .Function("GetDownloadingInfo", &ExpansionPackUtil::GetDownloadingInfo)
        .Function("GetDownloadingProgress", &ExpansionPackUtil::GetDownloadingProgress)
        // The report handler: the sender is the pack system (nil stands for it).
        .Function("OnDownloadedCallback", [](std::optional<Framework::Value>, const Args& e) {
            // The sender argument is accepted but never read, so whatever a script passes there,
            // the report goes to this one system. The pointer is tested before it is dereferenced,
            // which turns a call made too early into an error the script can understand.
            ExpansionPackSystem* system = ExpansionPackUtil::System();
            if (!system) throw std::logic_error("ExpansionPackUtil.Init has not run");
            ExpansionPackUtil::OnDownloadedCallback(*system, e);
        });
    // These numbers are written out by hand and not taken from the C++ enumeration, so a change
    // there has to be repeated here.
    StaticLibBuilder(state, "Orvane.NetworkDownloader.DownloadTaskStatus")
        .Constant("Paused", 0)
        .Constant("Waiting", 1)
        .Constant("Downloading", 2)
        .Constant("Checking", 3)
        .Constant("Finished", 4)
        .Constant("Failed", 5);
    // Also literal numbers: they must agree with the enumeration that New casts to and that the
    // errorCode property casts from.
    StaticLibBuilder(state, "Orvane.NetworkDownloader.DownloadTaskErrorCode")
        .Constant("Success", 0)
        .Constant("NetworkError", 1)
        .Constant("IOError", 2)
        .Constant("Md5Dismatch", 3);
}

}  // namespace

void BindResources(LuaState& state) {
    BindDLCFilesInfo(state);
    // Members that work on a local file resolve the name through LocalPath, while the DLC members
    // take a DLC's name and pass it on as it is. A new member that takes a file name has to call
    // LocalPath too, or scripts could reach outside the permitted folder.
    StaticLibBuilder(state, "Framework.FileSys.FileHelper")
        .Function("IsBundleFile", [](std::string_view ext) { return FileHelper::IsBundleFile(ext); })
        .Function("NeedWebRequest", [](std::string_view path) { return FileHelper::NeedWebRequest(path); })
        .Function("IsResourceRequest",
                  [](std::string_view path) { return FileHelper::IsResourceRequest(path); })
        .Function("IsRemoteRequest", [](std::string_view path) { return FileHelper::IsRemoteRequest(path); })
        .Function("GenerateRandomURLParam",
                  [](int count) { return FileHelper::GenerateRandomURLParam(count); })
        .Function(
            "CreateDirectoriesByPath",
            [](std::string_view name) { return FileHelper::CreateDirectoriesByPath(LocalPath(name, false)); })
        .Function("CalcFileMd5",
                  [](std::string_view name, bool usecache, bool forceFlushCache) {
                      // Resolved for reading, so the sum can also be taken of the streaming-assets
                      // copy.
                      return FileHelper::CalcFileMd5(LocalPath(name, true), usecache, forceFlushCache);
                  })
        .Function("RawDeleteFileMd5Cache",
                  [](std::string_view name) { FileHelper::RawDeleteFileMd5Cache(LocalPath(name, false)); })
        .Function("RawWriteFileMd5Cache",
                  [](std::string_view name, std::string_view md5) {
                      // Resolved with forRead false, like the delete above, so that both act on
                      // the same path for the same name.
                      FileHelper::RawWriteFileMd5Cache(LocalPath(name, false), md5);
                  })
        .Function("ReadAllText", &Guarded<&ReadAllTextBody>)
        .Function("ReadAllLines", &Guarded<&ReadAllLinesBody>)
        .Function("Copy", &Guarded<&CopyBody>)
        .Function("DLC_IsDLCReady", [](std::string_view name) { return FileHelper::DLC_IsDLCReady(name); })
        .Function("DLC_DownloadDLC", [](std::string_view name) { FileHelper::DLC_DownloadDLC(name); })
        .Function("DLC_GetDLCInfo", [](std::string_view name) { return FileHelper::DLC_GetDLCInfo(name); })
        .Function("DLC_GetDLCFileCount",
                  [](std::string_view name) { return FileHelper::DLC_GetDLCFileCount(name); })
        .Function("DLC_IsInProgress",
                  [](std::string_view name) { return FileHelper::DLC_IsInProgress(name); })
        .Function("DLC_MarkDLC", [](std::string_view name) { return FileHelper::DLC_MarkDLC(name); })
        .Function("DLC_SetCarrierDataNetworkPremitted",
                  [](bool permitted) { FileHelper::DLC_SetCarrierDataNetworkPremitted(permitted); })
        .Function("DLC_GetCarrierDataNetworkPermitted",
                  [] { return FileHelper::DLC_GetCarrierDataNetworkPermitted(); });
    // Uses the same script name as the library above, so the field sits beside the functions.
    // Reads and writes go through FileHelper's getter and setter, not to a stored copy.
    StaticFields(state, "Framework.FileSys.FileHelper")
        .Field(
            "CacheMd5Ext", [] { return FileHelper::CacheMd5Ext(); },
            [](std::string ext) { FileHelper::SetCacheMd5Ext(std::move(ext)); });

    using Framework::FileSys::CFileSystem;
    using Framework::FileSys::FileSystem;
    StaticLibBuilder(state, "Framework.FileSys.CFileSystem")
        .Function("GetNeedDownloadFileCount", [] { return CFileSystem::GetNeedDownloadFileCount(); })
        .Function("GetNeedDownloadBytes", [] { return CFileSystem::GetNeedDownloadBytes(); })
        .Function("BundleExists", [](std::string_view p) { return CFileSystem::BundleExists(p); })
        .Function("AssetExists", [](std::string_view p) { return CFileSystem::AssetExists(p); })
        .Function("IsDLCReady", [](std::string_view name) { return CFileSystem::IsDLCReady(name); })
        .Function("DownloadDLC", [](std::string_view name) { CFileSystem::DownloadDLC(name); })
        .Function("MarkDLC", [](std::string_view name) { return CFileSystem::MarkDLC(name); })
        .Function("SetCarrierDataNetworkPremitted",
                  [](bool permitted) { CFileSystem::SetCarrierDataNetworkPremitted(permitted); })
        .Function("GetCarrierDataNetworkPermitted",
                  [] { return CFileSystem::GetCarrierDataNetworkPermitted(); });
    // No setters are passed for these fields. Their values are fetched through the lambdas, so a
    // build number that changes later is seen by the next read.
    StaticFields(state, "Framework.FileSys.FileSystem")
        .Field("currentBuildNo", [] { return FileSystem::currentBuildNo.load(); })
        .Field("LOCAL_ROOT", [] { return FileSystem::LOCAL_ROOT(); })
        .Field("PACKAGE_ROOT", [] { return FileSystem::PACKAGE_ROOT(); })
        .Field("REMOTE_ROOT", [] { return FileSystem::REMOTE_ROOT(); });

    BindExpansionPacks(state);
}

}  // namespace Orvane::Lua::detail
