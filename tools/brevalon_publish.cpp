// brevalon-publish: builds and checks the update server's tree of static files, with the
// shell's own readers, so that what it publishes is exactly what shells accept.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/command_line.h"
#include "base/crypto.h"
#include "base/ed25519.h"
#include "posix/posix_files.h"
#include "publishing/channel_tree.h"
#include "update/hot_update.h"

using namespace brevalon;

namespace {

// Exit codes, also listed in the help text.
constexpr int exitOk = 0;
constexpr int exitRefused = 1;  // the input (or the tree) is something a shell would refuse
constexpr int exitUsage = 2;    // the command line is wrong
constexpr int exitIo = 3;       // a file could not be read or written

// The options, defaults and exit codes described here are set by the code below and by the table
// in main, so a change there needs one here too.
const char* const helpText = R"(Usage:
  brevalon-publish keygen --out DIR
  brevalon-publish release --root DIR --channel CHANNEL --version V --board FILE
                           [--config FILE] [--notes TEXT] [--published-at TEXT] [--force]
                           [--ipa-version V --ipa-url URL [--ipa-size TEXT] [--ipa-notes TEXT]
                            [--ipa-file FILE]]
                           [--signing-key FILE] [--sequence N] [--expires-in DAYS]
  brevalon-publish docs --root DIR --channel CHANNEL --from FILE [--signing-key FILE]
                        [--expires-in DAYS]
  brevalon-publish resign --root DIR --channel CHANNEL --signing-key FILE [--expires-in DAYS]
  brevalon-publish check --root DIR [--shell-version V] [--public-key KEY]

DIR is the directory served as the app's updateBaseURL: it holds one directory per
channel ("stable", "preview").

keygen    Makes an Ed25519 key pair for signing releases: DIR/update-signing.key (the
          private key, PEM, readable by its owner only; keep it off the update server)
          and DIR/update-public.txt (the public key as Base64 of its raw 32 bytes: the
          value of updatePublicKey in the app's provisioning.json). Refuses to overwrite.
release   Copies the page (and configuration) file to CHANNEL/releases/V/ under names that
          carry a hash of their content (so they can be cached for good), then writes
          CHANNEL/version.json atomically with the release added to the top of the history.
          Refuses a page without "__brevalon", a version not newer than the channel's
          current one (or the built-in 1.0.1 for a new channel) unless --force, an
          installer URL that is not an absolute https:// address, and anything else the
          app's reader would refuse. Without --config the release keeps the current
          configuration file. Without --ipa-* the current installer record is kept.
          --force also marks the release forced: apps apply it even when it is not newer,
          once each (a forced release acts only with a sequence higher than any the app
          accepted before).
          --published-at defaults to today's date (UTC, YYYY-MM-DD).
          The SHA-256 of each file goes into version.json (boardSHA256, configSHA256;
          with --ipa-file the installer's as ipa.sha256): apps refuse a file that differs.
          version.json is stamped with "channel", "sequence" (one above the channel's
          current one, or --sequence N, which must be higher) and "expires" (--expires-in
          days ahead, default 90; apps refuse it after that unless it is renewed).
          --signing-key (from keygen) writes CHANNEL/version.json.sig, the Base64 Ed25519
          signature of the exact bytes of version.json; without it a stale one is removed.
          A signed release must name the digest of every file: an installer record needs
          --ipa-file.
docs      Checks a documents file with the app's reader (and that ids are unique),
          stamps it like version.json (its own sequence) and installs it atomically as
          CHANNEL/docs.json (signed as docs.json.sig with --signing-key).
resign    Renews CHANNEL/version.json and CHANNEL/docs.json without new files: each gets
          a sequence one higher, a new expiry (--expires-in, default 90 days) and a new
          signature. Run it before the expiry; apps refuse an expired file. A forced
          release stays forced, so apps that took it apply it once more.
check     Reads every channel of the tree as the app would and prints, per channel, what
          an app at --shell-version (default: the built-in 1.0.1) would do, then every
          problem and notice: digests, stamps (channel, sequence, expiry) and, with
          --public-key (the Base64 text, or a file holding it), every signature, which
          must be present and verify, and every digest, which must be named.

Exit codes: 0 done / tree is good; 1 refused / the tree has problems; 2 wrong command
line; 3 a file could not be read or written.
)";

// Gives back the usage exit code, so a caller can return the call itself. Inside expiryDays that
// int also becomes the error side of the variant.
int usage(const std::string& message) {
    std::fprintf(stderr, "brevalon-publish: %s\nRun brevalon-publish --help for the usage.\n", message.c_str());
    return exitUsage;
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "brevalon-publish: %s\n", message.c_str());
    return code;
}

// Seconds since 1970, handed to ChannelTree as the current time, so the tree is told the time by
// its caller.
std::int64_t nowUtc() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A whole number from the command line, or nullopt when the text is not one.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    // from_chars takes no leading space or plus sign and reports overflow as an error. It stops at
    // the first character that does not fit, so "7d" gives 7 with end at the "d".
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring end to reach the end of the text is what rejects "7d". Negative numbers pass: "-5"
    // returns -5, so callers check the lower bound themselves.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// --expires-in, or the default; an exit code when it is not a number of days.
std::variant<std::int64_t, int> expiryDays(const CommandLine& line) {
    auto text = line.value("expires-in");
    // The type of the returned value selects the alternative: a 64-bit number means days, an int
    // means an exit code. Keep the two types distinct when changing a return here.
    if (!text) return ChannelTree::defaultExpiryDays;
    auto days = wholeNumber(*text);
    // Both limits are included: "1" and the maximum pass, while "0" and "-5" are refused along
    // with text that is not a number.
    if (!days || *days < 1 || *days > ChannelTree::maxExpiryDays)
        return usage("--expires-in is a number of days from 1 to " + std::to_string(ChannelTree::maxExpiryDays));
    return *days;
}

std::string todayUtc() {
    // floor cuts the clock to the start of the UTC day, so the local time zone of the publishing
    // machine has no influence.
    auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    char text[16];
    // Zero padding keeps the width fixed, so month 3 is written as 03. A four-digit year gives ten
    // characters and the terminator, which fit the buffer.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()),
                  static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
    return text;
}

constexpr const char* privateKeyName = "update-signing.key";
constexpr const char* publicKeyName = "update-public.txt";

int keygen(const CommandLine& line) {
    if (!line.value("out")) return usage("keygen needs --out");
    std::filesystem::path out = *line.value("out");
    PosixFiles files({}, {});
    auto privatePath = out / privateKeyName;
    auto publicPath = out / publicKeyName;
    // Either file alone is enough to refuse, so a leftover half of a pair is not combined with a
    // new other half.
    if (files.exists(privatePath) || files.exists(publicPath))
        return fail(exitRefused, "refused: " + out.string() +
                                     " already holds a key; a new one would lock out every "
                                     "app provisioned with the old public key");
    // The pair is made before the directory is created, so a failure here leaves nothing on disk.
    auto pair = ed25519::generate();
    if (!pair) return fail(exitIo, "could not make a key pair");
    if (!files.createDirectories(out)) return fail(exitIo, "cannot create " + out.string());
    // The private key goes first and the public key is written only once the private one is in
    // place with its permissions set, so a published public key has a stored private key behind
    // it.
    if (!files.writeAtomic(privatePath, pair->privatePem))
        return fail(exitIo, "could not write " + privatePath.string());
    std::error_code error;
    // replace sets the mode to exactly owner read and write (0600), dropping whatever group and
    // other bits the new file received.
    std::filesystem::permissions(privatePath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    if (error) {
        // The key file is taken away again, so no copy with wider permissions is meant to stay,
        // and a later run is not refused because of it. A failed removal is only logged; the exit
        // code is 3 either way.
        logFailure(files.removeAll(privatePath), "removing the private key that could not be made private");
        return fail(exitIo, "could not make " + privatePath.string() + " private to its owner");
    }
    if (!files.writeAtomic(publicPath, pair->publicBase64 + "\n"))
        return fail(exitIo, "could not write " + publicPath.string());
    std::printf("wrote %s (private: keep it secret, off the update server)\n", privatePath.c_str());
    std::printf("wrote %s\n", publicPath.c_str());
    // Printed without the line end that the file has, so it can be pasted into the JSON as it
    // stands.
    std::printf("provisioning.json member: \"updatePublicKey\": \"%s\"\n", pair->publicBase64.c_str());
    return exitOk;
}

// The private key named by --signing-key, when given; an exit code when it cannot be used.
std::variant<std::optional<std::string>, int> signingKey(const CommandLine& line, Files& files) {
    auto path = line.value("signing-key");
    // An empty optional means that no signing was asked for, which is different from the int that
    // reports an unusable key. The type is spelled out so that the variant takes the right
    // alternative.
    if (!path) return std::optional<std::string>();
    auto pem = files.read(*path);
    if (!pem) return fail(exitIo, "cannot read the signing key " + *path);
    // Deriving the public key serves as the test that the PEM really holds an Ed25519 private key.
    // Doing it here refuses a wrong file before a plan is made.
    if (!ed25519::publicKeyOf(*pem))
        return fail(exitRefused, "refused: " + *path +
                                     " is not an Ed25519 private key in PEM form (make one with "
                                     "brevalon-publish keygen)");
    // The PEM text is moved on unchanged; the derived public key is not kept.
    return std::optional<std::string>(std::move(*pem));
}

int release(const CommandLine& line) {
    for (const char* required : {"root", "channel", "version", "board"})
        if (!line.value(required)) return usage(std::string("release needs --") + required);
    // True when exactly one of the two is given, so from here on they are both present or both
    // absent.
    if (line.value("ipa-version").has_value() != line.value("ipa-url").has_value())
        return usage("--ipa-version and --ipa-url go together");
    // Together with the check above this guarantees that an --ipa-file comes with a version and
    // URL. The code that stores the digest relies on it when it dereferences request.ipa.
    if (!line.value("ipa-version") && (line.value("ipa-size") || line.value("ipa-notes") || line.value("ipa-file")))
        return usage("--ipa-size, --ipa-notes and --ipa-file need --ipa-version and --ipa-url");

    PosixFiles files({}, {});
    auto key = signingKey(line, files);
    // The int alternative means that the message has already been printed, so the code is only
    // passed on.
    if (auto* code = std::get_if<int>(&key)) return *code;
    ChannelTree::Release request;
    request.channel = *line.value("channel");
    request.version = *line.value("version");
    auto board = files.read(*line.value("board"));
    if (!board) return fail(exitIo, "cannot read the page file " + *line.value("board"));
    request.board = std::move(*board);
    if (auto configPath = line.value("config")) {
        request.config = files.read(*configPath);
        // This test must follow the read: an empty config in the request means that no --config
        // was given, and an unreadable file would otherwise look the same and keep the current
        // configuration.
        if (!request.config) return fail(exitIo, "cannot read the configuration file " + *configPath);
    }
    request.notes = line.value("notes");
    request.publishedAt = line.value("published-at").value_or(todayUtc());
    request.force = line.flag("force");
    // Without the option request.ipa stays empty, which is how the request says that no new
    // installer was named.
    if (auto ipaVersion = line.value("ipa-version"))
        request.ipa =
            IPAInfo{*ipaVersion, *line.value("ipa-url"), line.value("ipa-notes"), line.value("ipa-size"), std::nullopt};
    if (auto ipaFile = line.value("ipa-file")) {
        // Only the digest of the installer enters the request; the installer itself is not copied
        // into the tree here.
        auto digest = files.sha256(*ipaFile);
        if (!digest) return fail(exitIo, "cannot read the installer file " + *ipaFile);
        request.ipa->sha256 = lowerHex(*digest);
    }
    request.signingKey = std::get<std::optional<std::string>>(key);
    if (auto sequence = line.value("sequence")) {
        // wholeNumber gives nullopt for bad text, and an unset sequence stands for the automatic
        // next one. The check below keeps a mistyped number from turning into that default.
        request.sequence = wholeNumber(*sequence);
        if (!request.sequence || *request.sequence < 1) return usage("--sequence is a whole number from 1");
    }
    auto days = expiryDays(line);
    if (auto* code = std::get_if<int>(&days)) return *code;
    request.expiresInDays = std::get<std::int64_t>(days);

    // The tree works through this function's files object, so files must outlive it.
    ChannelTree tree(files, *line.value("root"), nowUtc());
    // Planning and writing are separate steps: a refused plan returns with code 1 before write is
    // reached, and a failure of write itself is reported as 3.
    auto plan = tree.planRelease(request);
    if (!plan) return fail(exitRefused, plan.error().message);
    // Notices do not stop the release. They are printed before the write, so they are seen even
    // when it fails.
    for (const auto& notice : plan->notices) std::printf("note: %s\n", notice.c_str());
    if (auto written = tree.write(*plan); !written) return fail(exitIo, written.error().message);

    // Paths in the plan are relative to the channel, hence the channel name in front of each.
    for (const auto& [path, bytes] : plan->files) std::printf("wrote %s/%s\n", plan->channel.c_str(), path.c_str());
    if (plan->signature) std::printf("wrote %s/version.json.sig\n", plan->channel.c_str());
    // Relies on planRelease having filled the history, sequence and expiry, which are dereferenced
    // unchecked. The joined installer text is a temporary that lives until printf returns, so its
    // c_str() may be used here but not stored for later.
    std::printf("wrote %s/version.json: %s replaces %s (%zu release(s) in the history%s; sequence %lld, expires %s)\n",
                plan->channel.c_str(), plan->manifest.version.c_str(), plan->previousVersion.c_str(),
                plan->manifest.notesList->size(),
                plan->manifest.ipa ? (", installer " + plan->manifest.ipa->version).c_str() : "",
                static_cast<long long>(*plan->manifest.stamp.sequence), plan->manifest.stamp.expires->c_str());
    return exitOk;
}

int resign(const CommandLine& line) {
    // The signing key is mandatory here, unlike in release and docs. Because of that signingKey
    // cannot return an empty optional, and the plan call may dereference it.
    for (const char* required : {"root", "channel", "signing-key"})
        if (!line.value(required)) return usage(std::string("resign needs --") + required);
    PosixFiles files({}, {});
    auto key = signingKey(line, files);
    if (auto* code = std::get_if<int>(&key)) return *code;
    auto days = expiryDays(line);
    if (auto* code = std::get_if<int>(&days)) return *code;
    ChannelTree tree(files, *line.value("root"), nowUtc());
    auto plan = tree.planResign(*line.value("channel"), *std::get<std::optional<std::string>>(key),
                                std::get<std::int64_t>(days));
    // The plan can fail on reading as well as on content, so the kind of the error decides between
    // 3 and 1.
    if (!plan) return fail(plan.error().kind == Error::Kind::Io ? exitIo : exitRefused, plan.error().message);
    if (auto written = tree.write(*plan); !written) return fail(exitIo, written.error().message);
    // One line for each file that was renewed, taken from the plan, so the output follows what was
    // really planned.
    for (const auto& renewal : plan->renewals)
        std::printf("renewed %s/%s: sequence %lld, expires %s, signed\n", plan->channel.c_str(), renewal.name.c_str(),
                    static_cast<long long>(renewal.sequence), renewal.expires.c_str());
    return exitOk;
}

int docs(const CommandLine& line) {
    for (const char* required : {"root", "channel", "from"})
        if (!line.value(required)) return usage(std::string("docs needs --") + required);
    PosixFiles files({}, {});
    auto key = signingKey(line, files);
    if (auto* code = std::get_if<int>(&key)) return *code;
    auto days = expiryDays(line);
    if (auto* code = std::get_if<int>(&days)) return *code;
    // Read after the key and the expiry have been checked, so a command line mistake is reported
    // first.
    auto bytes = files.read(*line.value("from"));
    if (!bytes) return fail(exitIo, "cannot read the documents file " + *line.value("from"));
    ChannelTree tree(files, *line.value("root"), nowUtc());
    // A reference into key, not a copy: key must live until the last use of pem, which also
    // decides the "signed" wording below.
    const auto& pem = std::get<std::optional<std::string>>(key);
    auto plan = tree.planDocs(*line.value("channel"), *bytes, pem, std::get<std::int64_t>(days));
    if (!plan) return fail(plan.error().kind == Error::Kind::Io ? exitIo : exitRefused, plan.error().message);
    for (const auto& notice : plan->notices) std::printf("note: %s\n", notice.c_str());
    if (auto written = tree.write(*plan); !written) return fail(exitIo, written.error().message);
    std::printf("wrote %s/docs.json: %zu document(s), sequence %lld, expires %s%s\n", plan->channel.c_str(),
                plan->documents, static_cast<long long>(plan->sequence), plan->expires.c_str(), pem ? ", signed" : "");
    // An empty documents file is still installed and ends with 0; this only tells the publisher
    // what readers will see.
    if (plan->documents == 0) std::printf("note: with no documents the app shows \"暂无文档\"\n");
    if (!pem) std::printf("note: docs.json is not signed (no --signing-key): apps provisioned with a key refuse it\n");
    return exitOk;
}

int check(const CommandLine& line) {
    if (!line.value("root")) return usage("check needs --root");
    PosixFiles files({}, {});
    // A missing root ends with 3, while an existing root without any channel ends with 1 further
    // down, so scripts can tell a wrong path from an empty tree.
    if (!files.exists(*line.value("root"))) return fail(exitIo, "there is no directory " + *line.value("root"));
    // The version only shapes the printed summary; report.ok() does not receive it, so it does not
    // change the exit code by itself.
    std::string shellVersion = line.value("shell-version").value_or(HotUpdate::builtInVersion);
    std::optional<std::string> publicKey = line.value("public-key");
    // The key's text itself, or a file holding it (as keygen writes).
    if (publicKey && !ed25519::isPublicKey(*publicKey)) {
        // Reached only when the text is not a key itself, so a valid key is never looked up as a
        // file name.
        auto text = files.read(*publicKey);
        // An unreadable file and a file without a key both end as a usage error, since the
        // option's value was neither of the two accepted forms.
        if (!text || !ed25519::isPublicKey(*text))
            return usage("--public-key must be the Base64 of a raw 32-byte Ed25519 key, or a file holding it");
        publicKey = text;
    }
    ChannelTree tree(files, *line.value("root"), nowUtc());
    // Without --public-key an empty optional is passed on, and signatures are then not required.
    auto reports = tree.check(publicKey);
    if (reports.empty()) return fail(exitRefused, "no channel directory with a version.json or docs.json found");
    bool good = true;
    for (const auto& report : reports) {
        std::printf("%s\n", report.summary(shellVersion).c_str());
        for (const auto& problem : report.problems) std::printf("  problem: %s\n", problem.c_str());
        for (const auto& notice : report.notices) std::printf("  note: %s\n", notice.c_str());
        // Collects the verdict without stopping, so every channel is printed. Reports that are
        // good, bad and good give true, false and false, and the exit code is 1.
        good = good && report.ok();
    }
    return good ? exitOk : exitRefused;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        // The stream and the exit code go together: a bare call is an error on standard error with
        // 2, and requested help is output with 0.
        std::fputs(helpText, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? exitUsage : exitOk;
    }
    std::string command = arguments[0];
    // The command word is removed so that the parser sees options only; anything positional left
    // over is refused below.
    arguments.erase(arguments.begin());
    using Handler = int (*)(const CommandLine&);
    // valued lists options that take a value and flags those that do not. A new option has to be
    // entered here before a handler can read it.
    struct Command {
        const char* name;
        Handler handler;
        std::set<std::string> valued;
        std::set<std::string> flags;
    };
    const Command commands[] = {
        {"keygen", keygen, {"out"}, {"help"}},
        {"release",
         release,
         {"root", "channel", "version", "board", "config", "notes", "published-at", "ipa-version", "ipa-url",
          "ipa-size", "ipa-notes", "ipa-file", "signing-key", "sequence", "expires-in"},
         {"force", "help"}},
        {"docs", docs, {"root", "channel", "from", "signing-key", "expires-in"}, {"help"}},
        {"resign", resign, {"root", "channel", "signing-key", "expires-in"}, {"help"}},
        {"check", check, {"root", "shell-version", "public-key"}, {"help"}},
    };
    for (const auto& candidate : commands) {
        // Names are compared in full, so an abbreviation such as "rel" falls through to the
        // unknown command message.
        if (command != candidate.name) continue;
        auto line = CommandLine::parse(arguments, candidate.valued, candidate.flags);
        if (!line) return usage(command + ": " + line.error().message);
        // Tested before the handler runs, so "release --help" works without the required options.
        if (line->flag("help")) return std::fputs(helpText, stdout), exitOk;
        // Every input of these commands is a named option, so a stray word, for example from an
        // unquoted --notes text, stops the run before anything is written.
        if (!line->positional().empty()) return usage("unexpected argument " + line->positional().front());
        return candidate.handler(*line);
    }
    return usage("unknown command " + command);
}
