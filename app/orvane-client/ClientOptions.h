#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Debug.h"

// Command line of the client.
struct ClientOptions {
    std::optional<long long> frames;  // game frames to run once the start-up has reached the game
    std::string dataDir;              // persistent data folder
    std::string contentDir;           // embedded content
    OrlaxEngine::Debug::EchoLevel logLevel = OrlaxEngine::Debug::EchoLevel::All;
    double startupLimit = 120;  // seconds the start-up may take to reach the game
    bool demo = false;          // the offline demo instead of the game
    std::string server;         // the content server's address for this run; empty: the content's own
    std::uint32_t seed = 1;     // the demo's random stream
    // --automation[=PORT]: the UI-automation server on loopback; no port: the first free of
    // 5001-5005, 0: one the system picks.
    bool automation = false;
    std::optional<int> automationPort;
    bool automationAllowLua = false;  // lets local processes of this user run code in the client
    // --record-calls[=FRAMES]: keep the engine's call records (what a device would have drawn and
    // played) of the last FRAMES frames; off by default, so a long run's memory stays flat.
    std::optional<int> recordFrames;
    std::string recordDump;  // with recordFrames: the file the kept records go to at exit
    bool help = false;
    bool version = false;
};

// Parses argv (without the program name); options take "--name value" or "--name=value". On a
// bad command line returns nullopt and sets error.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string& error);
std::string ClientUsage();
// The per-user data folder: $XDG_DATA_HOME/orvane, else $HOME/.local/share/orvane, else ./orvane-data.
std::string DefaultDataDir();
