// brevalon-pack: signs, verifies and sends theme packs the way the sibling design app does,
// for pack issuers and tests. `send` needs the display and runs brevalon-pack-send (a GTK
// helper built beside this tool), because only a running GTK process can own the clipboard.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/command_line.h"
#include "platform/provisioning.h"
#include "posix/app_paths.h"
#include "posix/posix_files.h"
#include "publishing/pack_issuer.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"

// Turns a theme pack's JSON into a signed pack, a signature verdict, or an envelope with its
// matching bridge URL. main picks a handler from a table and reads the whole input before calling
// it, so handlers work on text and do not open the pack themselves. Everything but signing goes
// through checkedPack, which decodes the pack and, when required, looks up the secret and verifies
// the signature. envelope and send share makeEnvelope; send then starts the helper, pipes the
// envelope to it and passes on its exit code. Results go to standard output and messages to
// standard error.
extern char** environ;

using namespace brevalon;
namespace fs = std::filesystem;

namespace {

constexpr int exitOk = 0;
constexpr int exitRefused = 1;  // the pack is unreadable or its signature does not match
constexpr int exitUsage = 2;
constexpr int exitIo = 3;

// The option names here are repeated by hand in the table in main, which decides what is accepted,
// so change both together.
const char* const helpText = R"(Usage:
  brevalon-pack sign FILE [--out FILE] [--secret-file FILE]
  brevalon-pack verify FILE [--secret-file FILE]
  brevalon-pack envelope FILE [--base64] [--nonce N] [--ts T] [--unchecked] [--secret-file FILE]
  brevalon-pack send FILE [--base64] [--app PATH] [--profile DIR] [--hold SECONDS] [--unchecked]
                     [--secret-file FILE]

FILE is a theme pack's JSON ("-" reads standard input).

sign      Signs the pack (its "sig" may be missing) and writes it, pretty-printed, to --out
          or standard output.
verify    Says whether the pack's signature matches under the secret.
envelope  Prints the envelope the app takes from the clipboard (compact JSON, or Base64 of
          it with --base64) with a fresh random nonce (or --nonce) and the current time (or
          --ts), and prints the bridge URL to open, brevalon://bridge?nonce=N&ts=T, on
          standard error. The app accepts it for 120 seconds.
send      Puts a fresh envelope on the clipboard (type com.brevalon.skeinfold.envelope, and
          as plain text) and opens the bridge URL by running the app with it (--app, default
          the brevalon next to this tool, else brevalon on the PATH); a running app receives
          the URL; an app started with --profile DIR is reached with the same --profile.
          Keeps serving the clipboard until the app has read it, at most --hold seconds
          (default 30). Needs a display; on Wayland the clipboard can be set only by a
          focused window, so run it with GDK_BACKEND=x11 (XWayland) there.

envelope and send refuse a pack whose signature does not match, unless --unchecked (which
exists to test the app's refusal).

The secret is read from --secret-file, else the environment variable BREVALON_PACK_SECRET,
else packSigningSecret of the provisioning file the app reads ($BREVALON_PROVISIONING,
~/.config/brevalon/provisioning.json, the installed one). It is never printed.

Exit codes: 0 done / signature valid; 1 unreadable pack or signature does not match;
2 wrong command line; 3 a file could not be read or written, or the helper could not run;
4 send: the app did not read the envelope in time.
)";

int usage(const std::string& message) {
    std::fprintf(stderr, "brevalon-pack: %s\nRun brevalon-pack --help for the usage.\n", message.c_str());
    return exitUsage;
}

// Returns the code it was given, so a handler can report and leave in one statement.
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "brevalon-pack: %s\n", message.c_str());
    return code;
}

fs::path ownDirectory() {
    std::error_code error;
    // The link names the running executable whatever the working directory or argv[0] is. If it
    // cannot be read the result is an empty path, and joining a name to that gives the bare name,
    // which send then leaves to the PATH search.
    auto self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

std::optional<std::string> readInput(const std::string& name) {
    // Stream iterators over the buffer keep whitespace and line ends as they are. Empty standard
    // input gives an empty string, not nullopt, so it is the pack reader that judges it; nullopt
    // is for a file that could not be read.
    if (name == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    return PosixFiles({}, {}).read(name);
}

// Only collects the possible sources; resolveSecret chooses among them. The provisioning paths
// come from AppPaths, so this tool does not keep its own list of them.
Result<std::string> secretFor(const CommandLine& line) {
    PackIssuer::SecretSources sources;
    if (auto file = line.value("secret-file")) sources.secretFile = *file;
    if (const char* env = std::getenv("BREVALON_PACK_SECRET")) sources.environment = env;
    sources.provisioningCandidates = AppPaths::fromEnvironment().provisioningCandidates();
    return PackIssuer::resolveSecret(PosixFiles({}, {}), sources);
}

int sign(const CommandLine& line, const std::string& input) {
    // readUnsigned is used here instead of ThemePackCodec::decode because a pack about to be
    // signed may still lack its signature.
    auto pack = PackIssuer::readUnsigned(input);
    if (!pack) return fail(exitRefused, pack.error().message);
    auto secret = secretFor(line);
    if (!secret) return fail(exitUsage, secret.error().message);
    auto text = ThemePackCodec::encode(PackIssuer::signPack(*pack, *secret), true);
    if (!text) return fail(exitRefused, "the pack cannot be encoded (" + text.error().message + ")");
    if (auto out = line.value("out")) {
        PosixFiles files({}, {});
        // The input was read completely before this handler ran, so --out may name the same file
        // as the input.
        if (!files.writeAtomic(*out, *text + "\n")) return fail(exitIo, "cannot write " + *out);
        // The status line goes to standard error in this branch, and the other branch prints the
        // pack alone, so redirected output stays valid JSON.
        std::fprintf(stderr, "signed \"%s\" into %s\n", pack->name.c_str(), out->c_str());
    } else {
        std::printf("%s\n", text->c_str());
    }
    return exitOk;
}

// The pack as the app would read it, and whether its signature matches.
Result<ThemePack> checkedPack(const CommandLine& line, const std::string& input, bool required) {
    // Decoding comes first and is not optional: --unchecked skips the signature test but still
    // refuses a malformed pack.
    auto pack = ThemePackCodec::decode(input);
    if (!pack) return Error::format("the app would refuse this pack as malformed (" + pack.error().message + ")");
    // Returns before the secret is looked up, so an unchecked envelope can be made on a machine
    // that has no secret.
    if (!required) return pack;
    BREVALON_TRY(auto secret, secretFor(line));
    if (!ThemeBridgeCrypto::verify(*pack, secret))
        return Error::format("the signature of \"" + pack->name + "\" does not match under this secret");
    return pack;
}

int verify(const CommandLine& line, const std::string& input) {
    auto pack = checkedPack(line, input, true);
    if (!pack) return fail(exitRefused, pack.error().message);
    std::printf("signature valid: \"%s\" (%s)\n", pack->name.c_str(), pack->id.c_str());
    return exitOk;
}

// Both members must be made from the same nonce and timestamp, since the URL repeats the values
// that the envelope carries.
struct Envelope {
    std::string text;
    std::string url;
};

Result<Envelope> makeEnvelope(const CommandLine& line, const std::string& input) {
    BREVALON_TRY(auto pack, checkedPack(line, input, !line.flag("unchecked")));
    // A nonce from the command line is taken as given, which lets a test repeat one.
    std::string nonce = line.value("nonce").value_or(PackIssuer::freshNonce());
    std::int64_t ts =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (auto given = line.value("ts")) {
        // Uses the bridge receiver's own parser, so the tool and the receiver agree on what counts
        // as a timestamp.
        auto parsed = BridgeReceiver::parseTimestamp(*given);
        if (!parsed) return Error::format("--ts must be whole seconds since 1970");
        ts = *parsed;
    }
    BREVALON_TRY(auto json, PackIssuer::envelope(pack, nonce, ts));
    // Base64 wraps the finished JSON as a whole; the URL is the same in either form.
    return Envelope{line.flag("base64") ? base64Encode(json) : json, PackIssuer::bridgeURL(nonce, ts)};
}

int envelope(const CommandLine& line, const std::string& input) {
    auto made = makeEnvelope(line, input);
    if (!made) return fail(exitRefused, made.error().message);
    // Only the envelope goes to standard output, so it can be piped on while the URL is still
    // shown on standard error.
    std::printf("%s\n", made->text.c_str());
    std::fprintf(stderr, "bridge URL (valid for 120 seconds): %s\n", made->url.c_str());
    return exitOk;
}

int send(const CommandLine& line, const std::string& input) {
    auto made = makeEnvelope(line, input);
    if (!made) return fail(exitRefused, made.error().message);

    fs::path helper = ownDirectory() / "brevalon-pack-send";
    // A name without a slash makes posix_spawnp search the PATH, while the path beside this tool
    // is used directly.
    if (!fs::exists(helper)) helper = "brevalon-pack-send";
    std::string app = line.value("app").value_or("");
    // An empty --app counts as not given. The app beside this tool is preferred, then the bare
    // name, which the helper looks up on the PATH.
    if (app.empty())
        app = fs::exists(ownDirectory() / "brevalon") ? (ownDirectory() / "brevalon").string() : "brevalon";
    std::vector<std::string> argv = {helper.string(),
                                     "--url",
                                     made->url,
                                     "--app",
                                     app,
                                     "--hold",
                                     line.value("hold").value_or("30"),
                                     "--type",
                                     BridgeReceiver::envelopeType};
    if (auto profile = line.value("profile")) {
        argv.push_back("--profile");
        argv.push_back(*profile);
    }

    // The envelope travels on the helper's standard input.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return fail(exitIo, "cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    // The child must not keep the write end: the helper reads until end of file, which arrives
    // only when every copy of that end is closed.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> cArgv;
    // These pointers refer into the strings of argv, so argv must be complete by now and must stay
    // unchanged until the spawn.
    for (auto& word : argv) cArgv.push_back(word.data());
    cArgv.push_back(nullptr);
    pid_t pid = 0;
    // The child is started before anything is written, because a pipe holds a limited amount and a
    // long envelope would block with nobody reading.
    int spawned = posix_spawnp(&pid, cArgv[0], &actions, nullptr, cArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    // posix_spawnp returns an error number directly instead of -1 with errno, so any nonzero value
    // is a failure.
    if (spawned != 0) {
        ::close(pipeEnds[1]);
        return fail(exitIo, "cannot run " + helper.string());
    }
    std::string_view rest = made->text;
    // A write may take only part of the data. If 65536 of 100000 bytes are taken, the prefix is
    // dropped and the next write offers the remaining 34464. Closing the write end afterwards is
    // what tells the helper that the envelope is complete.
    while (!rest.empty()) {
        ssize_t n = ::write(pipeEnds[1], rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[1]);
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child's status has been
    // collected.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // The exit status has a meaning only after a normal exit; a helper killed by a signal is
    // reported as 3.
    if (!WIFEXITED(status)) return fail(exitIo, "the clipboard helper ended abnormally");
    // The helper ends with this tool's own codes: 0 read, 3 no display or clipboard, 4 not read in time.
    return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        // Help that was asked for is output and succeeds; a bare call is a usage error, so the
        // same text goes to standard error with code 2.
        std::fputs(helpText, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? exitUsage : exitOk;
    }
    std::string command = arguments[0];
    arguments.erase(arguments.begin());
    using Handler = int (*)(const CommandLine&, const std::string&);
    // Options in valued take a following value and those in flags stand alone. Each command has
    // its own sets, so an option of one command is not automatically known to another.
    struct Command {
        const char* name;
        Handler handler;
        std::set<std::string> valued;
        std::set<std::string> flags;
    };
    const Command commands[] = {
        {"sign", sign, {"out", "secret-file"}, {"help"}},
        {"verify", verify, {"secret-file"}, {"help"}},
        {"envelope", envelope, {"nonce", "ts", "secret-file"}, {"base64", "unchecked", "help"}},
        {"send", send, {"app", "profile", "hold", "secret-file", "nonce", "ts"}, {"base64", "unchecked", "help"}},
    };
    for (const auto& candidate : commands) {
        if (command != candidate.name) continue;
        auto line = CommandLine::parse(arguments, candidate.valued, candidate.flags);
        if (!line) return usage(command + ": " + line.error().message);
        // Tested before the operand count, so that "sign --help" works without a pack file.
        if (line->flag("help")) return std::fputs(helpText, stdout), exitOk;
        if (line->positional().size() != 1) return usage(command + " takes one pack file (or - for standard input)");
        auto input = readInput(line->positional().front());
        if (!input) return fail(exitIo, "cannot read " + line->positional().front());
        return candidate.handler(*line, *input);
    }
    return usage("unknown command " + command);
}
