/*
 * Sorts the words in one left-to-right pass into positional words, flags and valued options. The
 * first undeclared option, missing value or second value ends the pass with an error, so no
 * half-read line is returned.
 */
#include "base/command_line.h"

namespace brevalon {

Result<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments, const std::set<std::string>& valued,
                                       const std::set<std::string>& flags) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A lone "--" is an ordinary positional word here and does not end the options.
        if (word.rfind("--", 0) != 0 || word == "--") {
            line.m_positional.push_back(word);
            continue;
        }
        std::string name = word.substr(2);
        std::optional<std::string> inlineValue;
        // Splits at the first '=': "--a=b=c" gives "b=c", and "--a=" an empty value.
        if (auto equals = name.find('='); equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        if (flags.count(name) && !inlineValue) {
            line.m_flags.insert(name);
        } else if (valued.count(name)) {
            if (!inlineValue && i + 1 >= arguments.size()) return Error::format("--" + name + " needs a value");
            if (line.m_values.count(name)) return Error::format("--" + name + " is given twice");
            // The next word is taken even when it starts with "--"; ++i keeps it from being read
            // again.
            line.m_values[name] = inlineValue ? *inlineValue : arguments[++i];
        } else {
            return Error::format("unknown option --" + name);
        }
    }
    return line;
}

std::optional<std::string> CommandLine::value(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

}  // namespace brevalon
