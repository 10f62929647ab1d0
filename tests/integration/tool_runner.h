#pragma once

#include <map>
#include <string>
#include <vector>

namespace brevalon::testing_support {

// What a command-line tool of tools/ said and how it ended.
struct ToolRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Path of a tool built beside the tests (brevalon-publish, brevalon-pack …).
std::string toolPath(const std::string& name);

// Runs a tool to its end with input on its standard input and extra environment variables.
// This process's main context keeps running meanwhile, so a tool may talk to an app that
// lives in this process (as `brevalon-pack send` does). A tool still running after 90
// seconds is killed and reported with exit code -1.
ToolRun runTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                const std::string& input = "");

}  // namespace brevalon::testing_support
