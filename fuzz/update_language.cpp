// The updater's language file: the input is the override in the persistent folder
// ("update_language.xml"), and, after a NUL byte, the language selection beside it. The updater
// loads them at the start of its run; a broken override falls back to the packaged texts.
#include <atomic>

#include "EngineLoop.h"
#include "core/logging/InternalGA.h"
#include "engine/objects/Zorvid.h"
#include "game/GameUpdater.h"
#include "resources/FileSystem.h"
#include "resources/PackagedTexts.h"

using Framework::FileSys::FileSystem;

namespace {
constexpr const char* kPackaged =
    "<update_language><en_us><check_ver>Checking</check_ver><tap_retry>Tap</tap_retry></en_us>"
    "<zh_cn><check_ver>C</check_ver><tap_retry>T</tap_retry></zh_cn></update_language>";

// The updater reports this right after it has loaded its texts.
std::atomic<bool> g_textsLoaded{false};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    fuzz::UseScratchDataFolder();
    Framework::FileSys::PackagedTexts::SetRoot((fuzz::Scratch() / "res").string());
    FileSystem::ResetRoots();
    fuzz::WriteFile(fuzz::Scratch() / "res" / "Config" / "update_language.xml", kPackaged);
    (void)fuzz::ThePlayer();
    QVSDK::InternalGA::SetBackend([](const std::string&, const std::string& key, const std::string&) {
        if (key == "Internal_before_res_check") g_textsLoaded = true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [override, select] = fuzz::SplitAtNul(data, size);
    fuzz::WriteFile(FileSystem::UPDATE_LANGUAGE_FILEPATH_OVERRIDE(), override);
    std::error_code ec;
    fs::remove(FileSystem::UPDATE_LANGUAGE_SELECT(), ec);
    if (select.data() != nullptr) fuzz::WriteFile(FileSystem::UPDATE_LANGUAGE_SELECT(), select);

    OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Create("updater");
    GameUpdater* updater = go->AddComponent<GameUpdater>();
    // The run loads the texts once its first wait is over, and yields right after; it is stopped
    // there, before it reads the web.
    g_textsLoaded = false;
    updater->StartCoroutine(updater->DoUpdate());
    for (int frame = 0; !g_textsLoaded; ++frame) {
        fuzz::Check(frame < 100, "the updater never loaded its texts");
        fuzz::ThePlayer().Step(0.1f);
    }
    (void)updater->GetText("check_ver");
    OrlaxEngine::Object::DestroyImmediate(go);
    fuzz::ThePlayer().Step(0.016f);
    return 0;
}
