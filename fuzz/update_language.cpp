// The updater's language file: the input is the override in the persistent folder
// ("update_language.xml"), and, after a NUL byte, the language selection beside it. The updater
// loads them at the start of its run; a broken override falls back to the packaged texts.
#include "EngineLoop.h"
#include "engine/Zorvid.h"
#include "game/GameUpdater.h"
#include "resources/FileSystem.h"
#include "resources/PackagedTexts.h"

using Framework::FileSys::FileSystem;

namespace {
constexpr const char* kPackaged =
    "<update_language><en_us><check_ver>Checking</check_ver><tap_retry>Tap</tap_retry></en_us>"
    "<zh_cn><check_ver>C</check_ver><tap_retry>T</tap_retry></zh_cn></update_language>";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    fuzz::UseScratchDataFolder();
    Framework::FileSys::PackagedTexts::SetRoot((fuzz::Scratch() / "res").string());
    FileSystem::ResetRoots();
    fuzz::WriteFile(fuzz::Scratch() / "res" / "Config" / "update_language.xml", kPackaged);
    (void)fuzz::ThePlayer();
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
    // The run loads the texts once its first wait is over, and yields right after.
    updater->StartCoroutine(updater->DoUpdate());
    fuzz::TheClock().Advance(2.0);
    fuzz::ThePlayer().Step(0.016f);
    (void)updater->GetText("check_ver");
    OrlaxEngine::Object::DestroyImmediate(go);
    fuzz::ThePlayer().Step(0.016f);
    return 0;
}
