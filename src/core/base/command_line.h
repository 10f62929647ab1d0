#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"

namespace brevalon {

// The arguments of a command-line tool: "--name value" options, "--name" flags and
// positional words, in any order. Every option must be one the tool declared, so a
// misspelt option is an error rather than silently ignored.
class CommandLine {
public:
    // valued: options that take a value; flags: options that do not.
    static Result<CommandLine> parse(const std::vector<std::string>& arguments, const std::set<std::string>& valued,
                                     const std::set<std::string>& flags);

    std::optional<std::string> value(const std::string& name) const;
    bool flag(const std::string& name) const { return m_flags.count(name) > 0; }
    const std::vector<std::string>& positional() const { return m_positional; }

private:
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
};

}  // namespace brevalon
