/*
 * Supplies the built-in theme table, the stored name of the chosen theme and the script that
 * applies one. Only the name links them, and read() does not check that a stored name is in the
 * table.
 */
#include "themes/builtin/base_theme.h"

#include "base/uuid.h"
#include "platform/settings.h"
#include "themes/builtin/base_themes_table.h"

namespace brevalon {

namespace {

std::vector<BaseTheme> makeTable() {
    std::vector<BaseTheme> table;
    for (const auto& r : generated::baseThemeRows)
        table.push_back(
            BaseTheme{makeUuid(), r.name, r.desc, r.lightBG, r.lightAccent, r.darkBG, r.darkAccent, r.premium});
    return table;
}

}  // namespace

const std::vector<BaseTheme>& BaseTheme::all() {
    // Built once, so the random ids stay the same for the whole run and the returned reference
    // remains valid.
    static const std::vector<BaseTheme> table = makeTable();
    return table;
}

namespace ActiveBaseTheme {

std::string read(const Settings& settings) {
    return settings.text(key).value_or(defaultName);
}

void write(Settings& settings, const std::string& name) {
    settings.setValue(key, name);
}

}  // namespace ActiveBaseTheme

std::string applyThemeByNameScript(const std::string& name) {
    // The && makes the script do nothing on a page that has not defined the function.
    return "window.__qzApplyTheme && window.__qzApplyTheme('" + name + "');";
}

}  // namespace brevalon
