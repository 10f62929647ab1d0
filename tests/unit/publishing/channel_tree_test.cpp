/*
 * Drives ChannelTree through its two steps, planning and writing, in a temporary tree, then reads
 * the files back with the Manifest and DocsResponse parsers. A plan can be refused, and the files
 * change only when write() is given an accepted one. The first tests cover releases, their history
 * and documents; later ones cover digests, signatures and the stamp of channel, sequence and
 * expiry. Several tests alter published files by hand and expect a check to name exactly what a
 * shell would refuse. The clock is a constant, so expiry dates can be compared to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/crypto.h"
#include "base/ed25519.h"
#include "fakes/temp_files.h"
#include "publishing/channel_tree.h"
#include "update/docs_response.h"

using namespace brevalon;

namespace {

// The `__brevalon` marker is what makes this page publishable: the "no marker" case below is
// refused for lacking it.
const std::string boardPage = "<!doctype html><script>window.__brevalon = {};</script>";

// Gives each test an empty tree of its own, so sequences start again at 1. The order of the
// members matters: `tree` is constructed from the three before it, and C++ initializes members in
// the order they are declared.
struct ChannelTreeTest : testing::Test {
    fakes::TempFiles files;
    std::filesystem::path root = files.root() / "www" / "hot";
    // The expected expiries are counted from here: the default 90 days end at
    // 2027-04-15T08:00:00Z, and 7 days at 2027-01-22T08:00:00Z.
    std::int64_t now = 1'800'000'000;  // 2027-01-15T08:00:00Z
    ChannelTree tree{files, root, now};

    // The least a release needs to be accepted. Configuration, notes, installer, key, sequence and
    // expiry stay at their defaults, so a test sets only what it is about.
    ChannelTree::Release release(std::string version) {
        ChannelTree::Release r;
        r.channel = "stable";
        r.version = std::move(version);
        r.board = boardPage;
        r.publishedAt = "2026-03-01";
        return r;
    }
    // Plans and writes; the plan, or a test failure with the refusal.
    ChannelTree::ReleasePlan publish(const ChannelTree::Release& r) {
        auto plan = tree.planRelease(r);
        // ASSERT_TRUE cannot be used here because it returns without a value. The failure is
        // recorded instead, and the check after it keeps a refused plan from being written or
        // dereferenced.
        EXPECT_TRUE(plan) << plan.error().message;
        if (!plan) return {};
        EXPECT_TRUE(tree.write(*plan));
        return *plan;
    }
    Manifest published(const std::string& channel = "stable") {
        // Parses the file anew on each call, so a manifest taken earlier still shows the state
        // before a later publish.
        return Manifest::parse(files.read(root / channel / "version.json").value_or("")).value();
    }
    // Plans and writes a documents file; the number of documents, or the refusal.
    Result<std::size_t> installDocs(const std::string& channel, std::string_view bytes,
                                    const std::optional<std::string>& signingKey = std::nullopt) {
        auto plan = tree.planDocs(channel, bytes, signingKey);
        if (!plan) return plan.error();
        // A failure to write comes back the same way as a refused plan, so callers test a single
        // result.
        if (auto written = tree.write(*plan); !written) return written.error();
        return plan->documents;
    }
};

}  // namespace

TEST_F(ChannelTreeTest, ReleaseWritesVersionedFilesAndAManifestTheShellReads) {
    auto r = release("1.0.2");
    r.config = "{\"subjects\":[\"语文\"]}";
    r.notes = "新的作业板";
    publish(r);

    Manifest manifest = published();
    EXPECT_EQ(manifest.version, "1.0.2");
    EXPECT_EQ(manifest.notes, "新的作业板");
    EXPECT_EQ(manifest.publishedAt, "2026-03-01");
    EXPECT_FALSE(manifest.force);
    ASSERT_TRUE(manifest.board && manifest.config);
    // rfind limited to position 0 is a starts-with test. The rest of the name is left open because
    // it differs when the page's bytes do, as the next test shows.
    EXPECT_EQ(manifest.board->rfind("releases/1.0.2/board.", 0), 0u) << *manifest.board;
    // The manifest names its files relative to the channel's directory, hence the join with
    // "stable".
    EXPECT_EQ(files.read(root / "stable" / *manifest.board), boardPage);
    EXPECT_EQ(files.read(root / "stable" / *manifest.config), r.config);
    ASSERT_TRUE(manifest.notesList);
    EXPECT_EQ(*manifest.notesList, (std::vector<ReleaseEntry>{{"1.0.2", "新的作业板", "2026-03-01", "stable"}}));
    EXPECT_FALSE(manifest.ipa);
    // Forward slashes unescaped, as everything the system writes.
    EXPECT_EQ(files.read(root / "stable" / "version.json")->find("\\/"), std::string::npos);
}

TEST_F(ChannelTreeTest, HistoryIsKeptNewestFirstAndInstallerAndConfigCarryOver) {
    auto first = release("1.0.2");
    first.notes = "一";
    first.config = "{}";
    first.ipa = IPAInfo{"2.0.0", "https://dl.example.org/Brevalon-2.0.0.ipa", std::nullopt, "30 MB", std::nullopt};
    publish(first);
    auto second = release("1.0.3");
    second.notes = "二";
    second.publishedAt = "2026-03-05";
    // This release sets neither a configuration nor an installer, so what the manifest says about
    // them below can only come from the release before. The returned plan is kept to compare its
    // board name with that of the republished page.
    auto plan = publish(second);

    Manifest manifest = published();
    EXPECT_EQ(manifest.version, "1.0.3");
    EXPECT_EQ(plan.previousVersion, "1.0.2");
    EXPECT_EQ(manifest.config, published().config) << "the configuration in force stays named";
    ASSERT_TRUE(manifest.ipa);
    EXPECT_EQ(manifest.ipa->version, "2.0.0");
    EXPECT_EQ(manifest.ipa->size, "30 MB");
    EXPECT_EQ(*manifest.notesList, (std::vector<ReleaseEntry>{{"1.0.3", "二", "2026-03-05", "stable"},
                                                              {"1.0.2", "一", "2026-03-01", "stable"}}));

    // The same version again (forced) replaces its history entry instead of adding one.
    auto again = release("1.0.3");
    again.notes = "二（修正）";
    again.board = boardPage + "<!-- fixed -->";
    // Without force this would be refused, as 1.0.3 is not newer than the version the channel
    // already has.
    again.force = true;
    publish(again);
    manifest = published();
    EXPECT_EQ(manifest.force, true);
    EXPECT_NE(manifest.board, plan.manifest.board) << "other bytes never reuse a name that may be cached";
    EXPECT_EQ(files.read(root / "stable" / *plan.manifest.board), boardPage) << "the earlier file stays for caches";
    // Two entries, not three: the new 1.0.3 took the place of the old one and 1.0.2 stayed. The
    // assertion also stops the test before an index into a shorter list.
    ASSERT_EQ(manifest.notesList->size(), 2u);
    EXPECT_EQ((*manifest.notesList)[0].notes, "二（修正）");
}

TEST_F(ChannelTreeTest, AManifestWithOnlyNotesSeedsTheHistory) {
    files.put(root / "stable" / "version.json",
              R"({"version":"1.0.5","notes":"旧的说明","publishedAt":"2025-12-01","board":"board.html"})");
    publish(release("1.0.6"));
    // The old manifest has no notesList, so its own version, notes and date become the older
    // entry. It names no channel either; the entry gets the one being released.
    EXPECT_EQ(*published().notesList, (std::vector<ReleaseEntry>{{"1.0.6", "", "2026-03-01", "stable"},
                                                                 {"1.0.5", "旧的说明", "2025-12-01", "stable"}}));
}

TEST_F(ChannelTreeTest, RefusalsWriteNothing) {
    // A real key is needed so that the signed case below gets past the key and is refused for the
    // installer's digest.
    const std::string pem = ed25519::generate().value().privatePem;
    files.put(root / "preview" / "version.json", R"({"version":"2.0.0"})");
    // The version is a number where a string is expected, which makes this manifest unreadable and
    // not merely old.
    files.put(root / "broken" / "version.json", R"({"version":2})");
    struct Case {
        const char* what;
        std::function<void(ChannelTree::Release&)> change;
        const char* said;
    };
    // Each row spoils a release that would otherwise be accepted, and `said` must appear in the
    // refusal, so being refused for some unrelated reason does not pass. The preview row also
    // shows that versions are compared by their parts: "2.0" is not newer than "2.0.0" although
    // the texts differ.
    const Case cases[] = {
        {"no marker", [](auto& r) { r.board = "<html>just a page</html>"; }, "__brevalon"},
        {"page not UTF-8", [](auto& r) { r.board = "__brevalon \xff\xfe"; }, "not UTF-8"},
        {"config not UTF-8", [](auto& r) { r.config = "\xc3"; }, "not UTF-8"},
        {"not newer than built-in", [](auto& r) { r.version = "1.0.1"; }, "not newer than 1.0.1"},
        {"older than built-in", [](auto& r) { r.version = "0.9"; }, "--force"},
        {"not newer than channel", [](auto& r) { r.channel = "preview", r.version = "2.0"; }, "not newer than 2.0.0"},
        {"unreadable current manifest", [](auto& r) { r.channel = "broken"; }, "move it away"},
        {"version with a slash", [](auto& r) { r.version = "1.0/2"; }, "version"},
        {"version ..", [](auto& r) { r.version = "1..2"; }, "version"},
        {"channel with a slash", [](auto& r) { r.channel = "a/b"; }, "channel"},
        {"channel ..", [](auto& r) { r.channel = ".."; }, "channel"},
        {"ipa over http",
         [](auto& r) {
             r.ipa = IPAInfo{"2.0.0", "http://dl.example.org/a.ipa", std::nullopt, std::nullopt, std::nullopt};
         },
         "https://"},
        {"ipa not a URL",
         [](auto& r) {
             r.ipa = IPAInfo{"2.0.0", "dl.example.org/a.ipa", std::nullopt, std::nullopt, std::nullopt};
         },
         "https://"},
        {"ipa URL with a space",
         [](auto& r) {
             r.ipa = IPAInfo{"2.0.0", "https://dl.example.org/a b.ipa", std::nullopt, std::nullopt, std::nullopt};
         },
         "https://"},
        {"signed installer without its digest",
         [&](auto& r) {
             r.signingKey = pem;
             // The address is acceptable and an unsigned release may go out with such an
             // installer, as a later test does. It is the signing key that makes the digest
             // compulsory.
             r.ipa = IPAInfo{"2.0.0", "https://dl.example.org/a.deb", std::nullopt, std::nullopt, std::nullopt};
         },
         "--ipa-file"},
        {"sequence not above the channel's", [](auto& r) { r.sequence = 0; }, "not higher than 0"},
        {"no expiry", [](auto& r) { r.expiresInDays = 0; }, "1 to 3650 days"},
        {"expiry too far", [](auto& r) { r.expiresInDays = 3651; }, "1 to 3650 days"},
        {"ipa version names no file",
         [](auto& r) {
             // The address is in order here, so the refusal has to come from the version.
             r.ipa = IPAInfo{"../../x", "https://dl.example.org/a.ipa", std::nullopt, std::nullopt, std::nullopt};
         },
         "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new release for each row keeps one row's change from reaching the next.
        auto r = release("1.0.2");
        c.change(r);
        auto plan = tree.planRelease(r);
        // Has to stop the test on failure, because the error read next exists only when the plan
        // was refused.
        ASSERT_FALSE(plan);
        EXPECT_NE(plan.error().message.find(c.said), std::string::npos) << c.what << ": " << plan.error().message;
    }
    // Only planning ran in the loop, so this shows that planRelease leaves the disk alone and does
    // not even create the channel's directory.
    EXPECT_FALSE(files.exists(root / "stable"));
    EXPECT_EQ(files.read(root / "preview" / "version.json"), R"({"version":"2.0.0"})");

    // The table refused this same version as not newer than the built-in one. The stable channel
    // is still empty, so that was the only bar for force to lift.
    auto forced = release("1.0.1");
    forced.force = true;
    EXPECT_TRUE(tree.planRelease(forced)) << "--force publishes what is not newer";
}

TEST_F(ChannelTreeTest, DocsAreCheckedWithTheShellsReader) {
    // The body carries asterisks and tags on purpose: they must come back as plain text, neither
    // interpreted nor escaped away.
    const std::string good =
        R"({"version":"1","docs":[{"id":"a","title":"须知","updated":"2026-03-01","body":"正文 *不是* <b>标记</b>"}]})";
    EXPECT_EQ(installDocs("stable", good).value(), 1u);
    auto installed = DocsResponse::parse(files.read(root / "stable" / "docs.json").value()).value();
    // Parsed documents are compared, not bytes, since installing adds a stamp to the file.
    EXPECT_EQ(installed.docs, DocsResponse::parse(good)->docs) << "the documents as given";
    EXPECT_EQ(installed.stamp, (DocumentStamp{"stable", 1, "2027-04-15T08:00:00Z"})) << "stamped for 90 days";
    EXPECT_EQ(installDocs("stable", good).value(), 1u);
    EXPECT_EQ(DocsResponse::parse(files.read(root / "stable" / "docs.json").value())->stamp.sequence, 2)
        << "each installation raises the sequence";
    // Taken after the second installation, to show later that none of the refused files replaced
    // it.
    const std::string stampedNow = files.read(root / "stable" / "docs.json").value();

    // Each text breaks one rule: not JSON, not an object, docs not a list, a version that is a
    // number, a document without a body, an id used twice, a member given twice. An empty list is
    // not itself the fault in the fourth, as other tests install one.
    const char* bad[] = {
        "not json",
        R"([])",
        R"({"docs":"none"})",
        R"({"version":1,"docs":[]})",
        R"({"docs":[{"id":"a","title":"t","updated":"u","body":"b"},{"id":"b","title":"t","updated":"u"}]})",
        R"({"docs":[{"id":"a","title":"t","updated":"u","body":"b"},{"id":"a","title":"t2","updated":"u","body":"b"}]})",
        R"({"docs":[],"docs":[]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto installed = installDocs("stable", text);
        EXPECT_FALSE(installed);
        // EXPECT_FALSE lets the loop go on, so the error may be read only if there is one.
        if (!installed) {
            EXPECT_EQ(installed.error().message.rfind("refused", 0), 0u) << installed.error().message;
        }
    }
    EXPECT_EQ(files.read(root / "stable" / "docs.json"), stampedNow) << "a refused file leaves the installed one";
    // The bytes are the accepted ones from above, which leaves the channel name as the reason for
    // the refusal.
    EXPECT_FALSE(installDocs("../x", good));
}

TEST_F(ChannelTreeTest, CheckSaysWhatAShellWouldDo) {
    auto r = release("1.0.2");
    r.ipa = IPAInfo{"2.0.0", "https://dl.example.org/Brevalon-2.0.0.ipa", std::nullopt, std::nullopt, std::nullopt};
    publish(r);
    EXPECT_TRUE(installDocs("stable", R"({"docs":[]})"));
    // One manifest with many faults: the board file was never written, which is a problem, while
    // its other shortcomings only raise notices. The installer's 0.9 is too old to be offered to
    // any shell.
    files.put(root / "preview" / "version.json",
              R"({"version":"3.0","board":"gone.html","ipa":{"version":"0.9","url":"http://x.org/a.ipa"}})");
    // The history entry has a version and nothing else, which is enough to make the whole manifest
    // unreadable.
    files.put(root / "odd" / "version.json", R"({"version":"1","notesList":[{"version":"1"}]})");
    // A directory without a version.json is not taken for a channel, so three reports are expected
    // and not four.
    files.put(root / "not-a-channel" / "readme.txt", "x");

    auto reports = tree.check();
    ASSERT_EQ(reports.size(), 3u);
    // The reports come sorted by channel name, and the indexes here rely on that order.
    const auto& odd = reports[0];
    const auto& preview = reports[1];
    const auto& stable = reports[2];
    EXPECT_TRUE(stable.ok());
    // The argument is the version of an imagined shell. At 1.0.1 it is behind the published 1.0.2
    // and would update; at 1.0.2, below, it would stay.
    EXPECT_EQ(stable.summary("1.0.1"),
              "stable: 1.0.2 — a shell at 1.0.1 would update; installer 2.0.0 offered; 1 release(s) in history; "
              "0 document(s)");
    EXPECT_EQ(stable.summary("1.0.2").rfind("stable: 1.0.2 — a shell at 1.0.2 would stay;", 0), 0u);

    EXPECT_FALSE(preview.ok());
    EXPECT_NE(preview.summary("1.0.1").find("would refuse the page and keep its own"), std::string::npos);
    ASSERT_EQ(preview.problems.size(), 1u);
    EXPECT_NE(preview.problems[0].find("gone.html is missing"), std::string::npos);
    EXPECT_EQ(preview.notices.size(), 6u)
        << "no docs, not signed, no stamp, plain http, installer without digest, installer never offered";

    EXPECT_FALSE(odd.ok());
    EXPECT_EQ(odd.summary("1.0.1"), "odd: no readable version.json — a shell would report a bad manifest");
}

TEST_F(ChannelTreeTest, CheckRefusesBoardPathsOutsideTheChannel) {
    // The page exists and carries the marker, so the path that leaves the channel is the only
    // thing left to report.
    files.put(root / "secret.html", boardPage);
    files.put(root / "stable" / "version.json", R"({"version":"2","board":"../secret.html"})");
    auto report = tree.checkChannel("stable");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("cannot be requested as written"), std::string::npos);
}

TEST_F(ChannelTreeTest, ReleaseRecordsTheDigestOfEachFile) {
    auto r = release("1.0.2");
    r.config = "{}";
    publish(r);
    Manifest manifest = published();
    // Digests are recorded as lowercase hexadecimal SHA-256 of the file's exact bytes, and the
    // comparison is one of text, so the case of the letters counts.
    auto digest = [](std::string_view bytes) {
        Digest256 d = sha256(bytes);
        return lowerHex(d);
    };
    EXPECT_EQ(manifest.boardSHA256, digest(boardPage));
    EXPECT_EQ(manifest.configSHA256, digest("{}"));
    EXPECT_TRUE(tree.checkChannel("stable").ok());

    // A release without a configuration keeps the one in force together with its digest.
    publish(release("1.0.3"));
    // The digest must travel with the carried-over configuration, or the manifest would name a
    // file without saying what it should contain.
    EXPECT_EQ(published().configSHA256, digest("{}"));

    // A file changed on the server after publishing is a problem, as shells would refuse it.
    files.put(root / "stable" / *published().board, boardPage + " ");
    auto report = tree.checkChannel("stable");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("does not match its digest"), std::string::npos);
}

TEST_F(ChannelTreeTest, SignedReleasesAndDocumentsVerifyAndTamperingIsFound) {
    auto keys = ed25519::generate().value();
    // A second, equally valid key pair, for a signature that is well formed but made by the wrong
    // key.
    auto other = ed25519::generate().value();
    auto r = release("1.0.2");
    r.signingKey = keys.privatePem;
    publish(r);
    ASSERT_TRUE(installDocs("stable", R"({"docs":[]})", keys.privatePem));
    // The good manifest and its signature are kept to restore the channel before each case below.
    auto manifestText = files.read(root / "stable" / "version.json").value();
    auto signature = files.read(root / "stable" / "version.json.sig").value();
    EXPECT_TRUE(ed25519::verify(keys.publicBase64, manifestText, signature));
    EXPECT_TRUE(tree.checkChannel("stable", keys.publicBase64).ok());

    struct Case {
        const char* name;
        std::function<void()> change;
        const char* problem;
    };
    // A range-for keeps this braced list alive for the whole loop. The lambdas capture by
    // reference, so they use the texts and keys declared above and must not outlive this test.
    for (const auto& c : {
             Case{"manifest signed by another key",
                  [&] {
                      files.put(root / "stable" / "version.json.sig",
                                ed25519::sign(other.privatePem, manifestText).value());
                  },
                  "version.json.sig does not verify"},
             Case{"manifest changed after signing",
                  [&] { files.put(root / "stable" / "version.json", manifestText + " "); },
                  "version.json.sig does not verify"},
             Case{"manifest signature missing", [&] { std::filesystem::remove(root / "stable" / "version.json.sig"); },
                  "version.json.sig is missing"},
             Case{"documents changed after signing",
                  [&] {
                      files.put(root / "stable" / "docs.json", files.read(root / "stable" / "docs.json").value() + " ");
                  },
                  "docs.json.sig does not verify"},
         }) {
        SCOPED_TRACE(c.name);
        // Manifest, signature and documents are all put back first, because the change of the last
        // round is still on disk. That is what allows exactly one problem to be expected.
        files.put(root / "stable" / "version.json", manifestText);
        files.put(root / "stable" / "version.json.sig", signature);
        ASSERT_TRUE(installDocs("stable", R"({"docs":[]})", keys.privatePem));
        c.change();
        // The public key is what lets the check verify signatures; it is the counterpart of the
        // private key used for publishing.
        auto report = tree.checkChannel("stable", keys.publicBase64);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_EQ(report.problems[0].rfind(c.problem, 0), 0u) << report.problems[0];
    }

    // An unsigned release removes the stale signature instead of leaving one that cannot match.
    auto unsigned_ = release("1.0.3");
    auto plan = publish(unsigned_);
    // The signature on disk was restored and then altered by the loop, or left from it, but it
    // belongs to 1.0.2 in any case and may not stay beside the 1.0.3 manifest.
    EXPECT_FALSE(files.exists(root / "stable" / "version.json.sig"));
    EXPECT_NE(std::find_if(plan.notices.begin(), plan.notices.end(),
                           [](const std::string& n) { return n.find("not signed") != std::string::npos; }),
              plan.notices.end());

    auto bad = release("1.0.4");
    bad.signingKey = "not a key";
    // A key that cannot be used is refused while planning, before any file of the release is
    // written.
    EXPECT_FALSE(tree.planRelease(bad));
}

// MARK: stamps

TEST_F(ChannelTreeTest, ReleasesAreStampedAndEachRaisesTheSequence) {
    publish(release("1.0.2"));
    // The first release in an empty channel gets sequence 1 and, with no expiry chosen, 90 days.
    EXPECT_EQ(published().stamp, (DocumentStamp{"stable", 1, "2027-04-15T08:00:00Z"}));
    auto next = release("1.0.3");
    next.expiresInDays = 7;
    publish(next);
    EXPECT_EQ(published().stamp, (DocumentStamp{"stable", 2, "2027-01-22T08:00:00Z"}));

    auto jump = release("1.0.4");
    // A sequence may be chosen by hand and may skip numbers, as long as it is above the channel's
    // last one, here 2.
    jump.sequence = 10;
    publish(jump);
    EXPECT_EQ(published().stamp.sequence, 10);
    // A forced release needs a higher sequence too, or shells would not let it act.
    auto same = release("1.0.4");
    same.force = true;
    // Force lifts the rule on versions but not the one on sequences: 10 equals the channel's
    // current number, so the release is refused.
    same.sequence = 10;
    auto refused = tree.planRelease(same);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("sequence 10 is not higher than 10"), std::string::npos);
    // With no number given, the tree takes the channel's last one plus one: 10 becomes 11.
    same.sequence.reset();
    publish(same);
    EXPECT_EQ(published().stamp.sequence, 11);
    // Another channel has an order of its own.
    auto preview = release("2.0.0");
    // Stable stands at 11 by now, yet the first release here is stamped 1, so the count is read
    // from the channel's own manifest.
    preview.channel = "preview";
    publish(preview);
    EXPECT_EQ(published("preview").stamp, (DocumentStamp{"preview", 1, "2027-04-15T08:00:00Z"}));
}

TEST_F(ChannelTreeTest, ResignRenewsTheStampAndNothingElse) {
    auto keys = ed25519::generate().value();
    auto r = release("1.0.2");
    r.config = "{}";
    r.signingKey = keys.privatePem;
    publish(r);
    // The member "note" means nothing to the documents parser; it is there to see whether a
    // renewal preserves what it does not know.
    ASSERT_TRUE(installDocs("stable", R"({"docs":[],"note":"kept"})", keys.privatePem));
    const Manifest before = published();

    // The same files seen 80 days on, at 2027-04-05T08:00:00Z. The release and the documents both
    // expire on day 90, so ten days remain.
    ChannelTree later(files, root, now + 80 * 86400);
    auto soon = later.checkChannel("stable", keys.publicBase64);
    // A coming expiry is only a notice, and notices leave ok() true; it is problems that make it
    // false.
    EXPECT_TRUE(soon.ok());
    EXPECT_TRUE(std::any_of(soon.notices.begin(), soon.notices.end(), [](const std::string& n) {
        return n.find("renew it before then") != std::string::npos;
    })) << "ten days before the expiry a check says to renew";
    auto plan = later.planResign("stable", keys.privatePem, 30);
    ASSERT_TRUE(plan) << plan.error().message;
    ASSERT_TRUE(later.write(*plan));
    // One renewal for the manifest and one for the documents, since each file has its own stamp.
    ASSERT_EQ(plan->renewals.size(), 2u);

    Manifest after = published();
    // The new expiry counts from the later clock: 30 days after 2027-04-05 is 2027-05-05. Both
    // sequences go from 1 to 2.
    EXPECT_EQ(after.stamp, (DocumentStamp{"stable", 2, "2027-05-05T08:00:00Z"}));
    // With the stamp made equal, comparing the whole manifests covers every other field at once.
    after.stamp = before.stamp;
    EXPECT_EQ(after, before) << "the same release, files and history";
    auto docsText = files.read(root / "stable" / "docs.json").value();
    EXPECT_EQ(DocsResponse::parse(docsText)->stamp, (DocumentStamp{"stable", 2, "2027-05-05T08:00:00Z"}));
    // The text installed above had no space after the colon, so the file was written out again
    // from its parsed form, and the unknown member came through that.
    EXPECT_NE(docsText.find("\"note\": \"kept\""), std::string::npos) << "members shells ignore stay";
    auto report = later.checkChannel("stable", keys.publicBase64);
    EXPECT_TRUE(report.ok());
    // With 30 days left the notice is gone, whereas 10 days brought it up.
    EXPECT_TRUE(std::none_of(report.notices.begin(), report.notices.end(),
                             [](const std::string& n) { return n.find("renew") != std::string::npos; }));

    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* said;
    };
    // The order matters: the first case deletes the whole channel, documents included, and each
    // later one puts back nothing but the version.json it needs.
    for (const auto& c : {
             Case{"nothing to renew", [&] { std::filesystem::remove_all(root / "stable"); }, "no version.json"},
             Case{"a file without its digest",
                  [&] { files.put(root / "stable" / "version.json", R"({"version":"2","board":"b.html"})"); },
                  "without its digest"},
             Case{"a manifest copied from another channel",
                  [&] {
                      files.put(root / "stable" / "version.json",
                                R"({"version":"2","channel":"preview","sequence":4,"expires":"2027-02-01T00:00:00Z"})");
                  },
                  "stamped for the channel \"preview\""},
             Case{"an unreadable manifest", [&] { files.put(root / "stable" / "version.json", "{"); },
                  "not a file shells can read"},
         }) {
        SCOPED_TRACE(c.what);
        c.prepare();
        auto refused = later.planResign("stable", keys.privatePem);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().message.find(c.said), std::string::npos) << refused.error().message;
    }
    EXPECT_FALSE(later.planResign("stable", "not a key"));
}

TEST_F(ChannelTreeTest, CheckFindsWhatShellsRefuseInTheStamp) {
    auto keys = ed25519::generate().value();
    const std::string digest(64, 'a');
    // `problem` and `notice` are fragments to look for in the report, while `refused` is the
    // complete reason. A row that leaves out `notice` has none checked.
    struct Case {
        const char* what;
        std::string manifest;
        bool keyed;
        const char* problem;  // nullptr: none
        const char* refused;  // what the summary says, nullptr: not refused
        const char* notice = nullptr;
    };
    // The dates are set around the fixture's clock of 2027-01-15: 2027-01-01 is past, 2027-01-20
    // is near enough for a notice to renew, and 2027-03-17 is 61 days ahead. Rows with the same
    // manifest in signed and unsigned form show which faults depend on a key: a lacking stamp is a
    // problem with one and a notice without, but an expired stamp is a problem either way.
    for (const auto& c : {
             Case{"good", R"({"version":"2","channel":"stable","sequence":1,"expires":"2027-03-17T00:00:00Z"})", true,
                  nullptr, nullptr},
             Case{"expired", R"({"version":"2","channel":"stable","sequence":1,"expires":"2027-01-01T00:00:00Z"})",
                  true, "expired at 2027-01-01T00:00:00Z", "expired"},
             Case{"expired, unsigned",
                  R"({"version":"2","channel":"stable","sequence":1,"expires":"2027-01-01T00:00:00Z"})", false,
                  "expired at", "expired"},
             Case{"another channel",
                  R"({"version":"2","channel":"preview","sequence":1,"expires":"2027-03-17T00:00:00Z"})", true,
                  "stamped for the channel \"preview\"", "another channel"},
             Case{"no stamp, signed", R"({"version":"2"})", true, "lacks its channel, sequence or expires", "stamp"},
             Case{"no stamp, unsigned", R"({"version":"2"})", false, nullptr, nullptr, "lacks its channel"},
             Case{"soon expired", R"({"version":"2","channel":"stable","sequence":1,"expires":"2027-01-20T00:00:00Z"})",
                  true, nullptr, nullptr, "renew it before then"},
             Case{"installer without digest, signed",
                  R"({"version":"2","channel":"stable","sequence":1,"expires":"2027-03-17T00:00:00Z",)"
                  R"("ipa":{"version":"3.0.0","url":"https://dl.example.org/a.deb"}})",
                  true, "without its digest", "no digest"},
         }) {
        SCOPED_TRACE(c.what);
        files.put(root / "stable" / "version.json", c.manifest);
        // Every manifest gets a valid signature for its own text, even in rows checked without a
        // key, so a bad signature can never be the cause of a reported problem.
        files.put(root / "stable" / "version.json.sig", ed25519::sign(keys.privatePem, c.manifest).value());
        // Both branches need one common type, hence the explicit optional around the key; nullopt
        // stands for a shell that has no key to verify with.
        auto report = tree.checkChannel("stable", c.keyed ? std::optional(keys.publicBase64) : std::nullopt);
        auto has = [](const std::vector<std::string>& lines, const char* part) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(part) != std::string::npos; });
        };
        if (c.problem) {
            EXPECT_TRUE(has(report.problems, c.problem)) << testing::PrintToString(report.problems);
        } else {
            // Rows without an expected problem must have none at all, which is stricter than the
            // search for a fragment above.
            EXPECT_TRUE(report.ok()) << testing::PrintToString(report.problems);
        }
        if (c.notice) {
            EXPECT_TRUE(has(report.notices, c.notice)) << testing::PrintToString(report.notices);
        }
        // Compared as a whole, so a manifest refused for a different reason, or refused when it
        // should be accepted, fails here even if the lists of problems match.
        EXPECT_EQ(report.manifestRefused.value_or(""), c.refused ? c.refused : "");
        if (c.refused) {
            // The same reason must reach the one-line summary, in parentheses after the file's
            // name.
            EXPECT_NE(report.summary("1.0.1").find(std::string("refuse version.json (") + c.refused + ")"),
                      std::string::npos);
        }
    }
}
