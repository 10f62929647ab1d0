// brevalon-publish: builds and checks the update server's tree of static files, with the
// shell's own readers, so that what it publishes is exactly what shells accept.

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "posix/posix_files.h"
#include "update/channel_tree.h"
#include "update/hot_update.h"

using namespace brevalon;

namespace {

// Exit codes, also listed in the help text.
constexpr int exitOk = 0;
constexpr int exitRefused = 1;  // the input (or the tree) is something a shell would refuse
constexpr int exitUsage = 2;    // the command line is wrong
constexpr int exitIo = 3;       // a file could not be read or written

const char* const helpText = R"(Usage:
  brevalon-publish release --root DIR --channel CHANNEL --version V --board FILE
                           [--config FILE] [--notes TEXT] [--published-at TEXT] [--force]
                           [--ipa-version V --ipa-url URL [--ipa-size TEXT] [--ipa-notes TEXT]]
  brevalon-publish docs --root DIR --channel CHANNEL --from FILE
  brevalon-publish check --root DIR [--shell-version V]

DIR is the directory served as the app's updateBaseURL: it holds one directory per
channel ("stable", "preview").

release   Copies the page (and configuration) file to CHANNEL/releases/V/ under names that
          carry a hash of their content (so they can be cached for good), then writes
          CHANNEL/version.json atomically with the release added to the top of the history.
          Refuses a page without "__brevalon", a version not newer than the channel's
          current one (or the built-in 1.0.1 for a new channel) unless --force, an
          installer URL that is not an absolute https:// address, and anything else the
          app's reader would refuse. Without --config the release keeps the current
          configuration file. Without --ipa-* the current installer record is kept.
          --force also marks the release forced: apps apply it even when it is not newer,
          and keep re-applying it at every check until the next release replaces it.
          --published-at defaults to today's date (UTC, YYYY-MM-DD).
docs      Checks a documents file with the app's reader (and that ids are unique) and
          installs it atomically as CHANNEL/docs.json.
check     Reads every channel of the tree as the app would and prints, per channel, what
          an app at --shell-version (default: the built-in 1.0.1) would do, then every
          problem and notice.

Exit codes: 0 done / tree is good; 1 refused / the tree has problems; 2 wrong command
line; 3 a file could not be read or written.
)";

int usage(const std::string& message) {
    std::fprintf(stderr, "brevalon-publish: %s\nRun brevalon-publish --help for the usage.\n", message.c_str());
    return exitUsage;
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "brevalon-publish: %s\n", message.c_str());
    return code;
}

std::string todayUtc() {
    auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()),
                  static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
    return text;
}

int release(const CommandLine& line) {
    for (const char* required : {"root", "channel", "version", "board"})
        if (!line.value(required)) return usage(std::string("release needs --") + required);
    if (line.value("ipa-version").has_value() != line.value("ipa-url").has_value())
        return usage("--ipa-version and --ipa-url go together");
    if (!line.value("ipa-version") && (line.value("ipa-size") || line.value("ipa-notes")))
        return usage("--ipa-size and --ipa-notes need --ipa-version and --ipa-url");

    PosixFiles files({}, {});
    ChannelTree::Release request;
    request.channel = *line.value("channel");
    request.version = *line.value("version");
    auto board = files.read(*line.value("board"));
    if (!board) return fail(exitIo, "cannot read the page file " + *line.value("board"));
    request.board = std::move(*board);
    if (auto configPath = line.value("config")) {
        request.config = files.read(*configPath);
        if (!request.config) return fail(exitIo, "cannot read the configuration file " + *configPath);
    }
    request.notes = line.value("notes");
    request.publishedAt = line.value("published-at").value_or(todayUtc());
    request.force = line.flag("force");
    if (auto ipaVersion = line.value("ipa-version"))
        request.ipa = IPAInfo{*ipaVersion, *line.value("ipa-url"), line.value("ipa-notes"), line.value("ipa-size")};

    ChannelTree tree(files, *line.value("root"));
    auto plan = tree.planRelease(request);
    if (!plan) return fail(exitRefused, plan.error().message);
    for (const auto& notice : plan->notices) std::printf("note: %s\n", notice.c_str());
    if (auto written = tree.write(*plan); !written) return fail(exitIo, written.error().message);

    for (const auto& [path, bytes] : plan->files) std::printf("wrote %s/%s\n", plan->channel.c_str(), path.c_str());
    std::printf("wrote %s/version.json: %s replaces %s (%zu release(s) in the history%s)\n", plan->channel.c_str(),
                plan->manifest.version.c_str(), plan->previousVersion.c_str(), plan->manifest.notesList->size(),
                plan->manifest.ipa ? (", installer " + plan->manifest.ipa->version).c_str() : "");
    return exitOk;
}

int docs(const CommandLine& line) {
    for (const char* required : {"root", "channel", "from"})
        if (!line.value(required)) return usage(std::string("docs needs --") + required);
    PosixFiles files({}, {});
    auto bytes = files.read(*line.value("from"));
    if (!bytes) return fail(exitIo, "cannot read the documents file " + *line.value("from"));
    ChannelTree tree(files, *line.value("root"));
    auto installed = tree.installDocs(*line.value("channel"), *bytes);
    if (!installed)
        return fail(installed.error().kind == Error::Kind::Io ? exitIo : exitRefused, installed.error().message);
    std::printf("wrote %s/docs.json: %zu document(s)\n", line.value("channel")->c_str(), *installed);
    if (*installed == 0) std::printf("note: with no documents the app shows \"暂无文档\"\n");
    return exitOk;
}

int check(const CommandLine& line) {
    if (!line.value("root")) return usage("check needs --root");
    PosixFiles files({}, {});
    if (!files.exists(*line.value("root"))) return fail(exitIo, "there is no directory " + *line.value("root"));
    std::string shellVersion = line.value("shell-version").value_or(HotUpdate::builtInVersion);
    ChannelTree tree(files, *line.value("root"));
    auto reports = tree.check();
    if (reports.empty()) return fail(exitRefused, "no channel directory with a version.json or docs.json found");
    bool good = true;
    for (const auto& report : reports) {
        std::printf("%s\n", report.summary(shellVersion).c_str());
        for (const auto& problem : report.problems) std::printf("  problem: %s\n", problem.c_str());
        for (const auto& notice : report.notices) std::printf("  note: %s\n", notice.c_str());
        good = good && report.ok();
    }
    return good ? exitOk : exitRefused;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        std::fputs(helpText, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? exitUsage : exitOk;
    }
    std::string command = arguments[0];
    arguments.erase(arguments.begin());
    using Handler = int (*)(const CommandLine&);
    struct Command {
        const char* name;
        Handler handler;
        std::set<std::string> valued;
        std::set<std::string> flags;
    };
    const Command commands[] = {
        {"release",
         release,
         {"root", "channel", "version", "board", "config", "notes", "published-at", "ipa-version", "ipa-url",
          "ipa-size", "ipa-notes"},
         {"force", "help"}},
        {"docs", docs, {"root", "channel", "from"}, {"help"}},
        {"check", check, {"root", "shell-version"}, {"help"}},
    };
    for (const auto& candidate : commands) {
        if (command != candidate.name) continue;
        auto line = CommandLine::parse(arguments, candidate.valued, candidate.flags);
        if (!line) return usage(command + ": " + line.error().message);
        if (line->flag("help")) return std::fputs(helpText, stdout), exitOk;
        if (!line->positional().empty()) return usage("unexpected argument " + line->positional().front());
        return candidate.handler(*line);
    }
    return usage("unknown command " + command);
}
