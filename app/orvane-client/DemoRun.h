#pragma once
#include "ClientOptions.h"

// orvane-client --demo: the offline demo of the fishing loop in the headless player, with no
// server, no content and no network. Returns the exit code.
int RunDemo(const ClientOptions& options);
