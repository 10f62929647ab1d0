#pragma once

#include <string>
#include <vector>

namespace brevalon::testing {

struct AppRun {
    bool done = false;  // false when the app had to be killed at the deadline
    int status = -1;
    std::string out;
};

// Runs the app binary with args, spinning this process's main context meanwhile (a second
// instance talks to the first one, which may be this very process).
AppRun runApp(const std::vector<std::string>& args);

}  // namespace brevalon::testing
