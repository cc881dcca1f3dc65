#include <iostream>

#include "DemoRun.h"

// A build without the developer tools has no demo game.
int RunDemo(const ClientOptions&) {
    std::cerr << "orvane-client: --demo needs a build with the developer tools (ORVANE_DEV_TOOLS)\n";
    return 2;
}
