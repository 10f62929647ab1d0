/*
 * Supplies the fixed table of base themes, reads and writes the chosen theme's name in settings,
 * and builds the script that switches the page to a theme. The name links the three: it is what
 * settings keep and what the script passes to the page.
 */
#include "themes/base_theme.h"

#include "base/uuid.h"
#include "platform/settings.h"

namespace brevalon {

namespace {

std::vector<BaseTheme> makeTable() {
    struct Row {
        const char *name, *desc, *lightBG, *lightAccent, *darkBG, *darkAccent;
        bool premium;
    };
    // Row order is the order all() returns. The colours are given as light background, light
    // accent, dark background, dark accent.
    static const Row rows[] = {
        {"宣纸", "宣纸与墨蓝", "F5F2EA", "3B5A8C", "1B1916", "8FA9D4", false},
        {"海雾", "海雾青", "EDF4F3", "1E7A78", "10201F", "5FC9C2", false},
        {"暮山", "暮山紫", "F2EFF6", "6B5591", "1B1724", "B29BD6", false},
        {"晨橙", "晨光橘", "FBF3EC", "C4622E", "241A15", "E69A6A", false},
        {"竹影", "竹影绿", "EFF3EC", "4C7A52", "152019", "83B98A", false},
        {"石墨", "石墨灰", "F2F3F5", "3A6FE0", "13151A", "7FA8F5", false},
        {"靛蓝", "靛蓝", "EDF1FA", "3358A8", "121A2B", "8FB0F0", false},
        {"藕粉", "藕粉", "FAF1F0", "B5626A", "241819", "E49AA1", false},
        {"极光", "极光幻彩", "EEF0FE", "6D3BD6", "0C0E24", "B695FF", true},
        {"流金", "鎏金曜黑", "FFF9E8", "B8860B", "17130A", "E8C25A", true},
        {"霓虹", "霓虹夜色", "F0ECFA", "8E24AA", "0E0718", "CE6BE8", true},
        {"星夜", "深邃星夜", "E8EEFB", "1E5CC4", "080F20", "6BA3F5", true},
    };
    std::vector<BaseTheme> table;
    for (const Row& r : rows)
        table.push_back(
            BaseTheme{makeUuid(), r.name, r.desc, r.lightBG, r.lightAccent, r.darkBG, r.darkAccent, r.premium});
    return table;
}

}  // namespace

const std::vector<BaseTheme>& BaseTheme::all() {
    // Built once per process, so the random ids stay the same between calls and the returned
    // reference stays valid, but the ids differ after a restart.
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
    // The guard makes the script do nothing on a page that has not defined the function yet.
    return "window.__qzApplyTheme && window.__qzApplyTheme('" + name + "');";
}

}  // namespace brevalon
