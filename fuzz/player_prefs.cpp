// The key-value preferences file "PlayerPrefs.txt" as a new player reads it on first use. What it
// takes is written again unchanged by a second read and save (a written file is a fixed point),
// and a key and value of any text (the input itself, with tabs, line breaks and backslashes) set
// beside it read back the same in the next player.
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/PlayerPrefs.h"

using OrlaxEngine::Player;
using OrlaxEngine::PlayerPrefs;

namespace {

fs::path g_data, g_file;
constexpr const char* kProbeKey = "fuzz\tprobe\\key\n";

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    g_data = fuzz::Scratch() / "data";
    fs::create_directories(g_data);
    g_file = g_data / PlayerPrefs::FileName;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::AsText(data, size));
    fuzz::WriteFile(g_file, input);
    std::string first;
    {
        Player player;  // each player has its own data folder setting
        OrlaxEngine::Application::SetPersistentDataPath(g_data.string());
        (void)PlayerPrefs::HasKey("x");  // reads the file
        PlayerPrefs::SetString(kProbeKey, input);
        fuzz::Check(PlayerPrefs::Save(), "the preferences cannot be saved");
        first = Read(g_file);
    }
    {
        Player player;
        OrlaxEngine::Application::SetPersistentDataPath(g_data.string());
        fuzz::Check(PlayerPrefs::GetString(kProbeKey) == input, "a stored text read back different");
        fuzz::Check(PlayerPrefs::Save(), "the preferences cannot be saved");
        fuzz::Check(Read(g_file) == first, "a written preferences file reads back different");
    }
    return 0;
}
