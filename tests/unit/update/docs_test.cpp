/*
 * Exercises the documents screen and its parser over a fake HTTP layer whose answers the test
 * gives by hand. HeldHttp queues each completion, so a test can inspect the loading state through
 * UiDriver, call answer(), and inspect the result. Building a UiDriver on a view makes the screen
 * appear, and that sends the docs.json request; creating the view alone sends nothing. With a
 * required key, a second request for the signature follows the first answer. The trust objects of
 * one test share the fixture's settings and clock, so an accepted sequence outlives the view that
 * stored it.
 */
#include <gtest/gtest.h>

#include <deque>

#include "base/ed25519.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_settings.h"
#include "fakes/ui_driver.h"
#include "platform/http.h"
#include "update/doc_detail_view.h"
#include "update/docs_response.h"
#include "update/docs_view.h"
#include "update/update_trust.h"

using namespace brevalon;

namespace {

// Holds each request until the test answers it, the way a slow network would.
class HeldHttp : public Http {
public:
    void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) override {
        requests.push_back(request);
        pending.push_back(std::move(completion));
    }
    // ADD_FAILURE marks the test as failed without stopping it, and the completion is dropped
    // here.
    void download(const HttpRequest&, const std::filesystem::path&, std::function<void(HttpDownload)>) override {
        ADD_FAILURE() << "documents are never downloaded to a file";
    }
    // Answers the oldest request still open.
    void answer(std::optional<std::string> body, int status = 200) {
        // ASSERT leaves answer() only, so a test that answers with nothing open is marked failed
        // but runs on.
        ASSERT_FALSE(pending.empty());
        // Moved out and popped before it runs, so that a request the completion sends in turn,
        // such as the one for docs.json.sig, joins a queue holding open requests only.
        auto completion = std::move(pending.front());
        pending.pop_front();
        std::optional<HttpErrorKind> error;
        // A missing body is reported as BadStatus whatever the status argument says;
        // answer(std::nullopt) carries an error together with the default status 200.
        if (!body) error = HttpErrorKind::BadStatus;
        completion(HttpResponse{.body = std::move(body), .status = status, .error = error});
    }

    // Grows with each request and is not shortened by answer(), so its size counts what was sent,
    // while pending counts what is still open.
    std::vector<HttpRequest> requests;
    std::deque<std::function<void(HttpResponse)>> pending;
};

// A raw string, so the escapes reach the parser untouched: \n becomes a line break, and \\n
// becomes a backslash followed by the letter n. The ids run b then a to show that nothing sorts by
// id, and "extra" is an unknown member that must be tolerated.
const char* twoDocs = R"({"version":"3","docs":[
    {"id":"b","title":"使用说明","updated":"2024-05-01","body":"第一行\n*粗体* <b>x</b> \\n"},
    {"id":"a","title":"隐私政策","updated":"2023-01-01","body":"正文","extra":1}]})";

// Collects navigation links wherever they sit in the tree, in visiting order. An empty result
// means no document can be opened, whatever else the screen shows.
std::vector<std::string> listedTitles(fakes::UiDriver& ui) {
    std::vector<std::string> titles;
    fakes::visitNodes(ui.tree(), [&](const ui::Node& n) {
        if (auto link = n.as<ui::NavigationLink>()) titles.push_back(link->row.title);
    });
    return titles;
}

// The screen as the settings make it, with what documents are judged by.
class DocsViewTest : public testing::Test {
protected:
    // trust is built from settings and clock, and members are built in declaration order, so both
    // must stay above it.
    fakes::MemorySettings settings;
    fakes::FixedClock clock;  // 2027-01-15T08:00:00Z
    // Empty keys: no signature is asked for, and a single answer settles a load.
    UpdateTrust trust{settings, clock, {}};
};

// Heading, explanation and retry button must all be present. The same notice serves an empty list
// and a failure; the reason for a failure is checked through problem().
bool showsNotice(fakes::UiDriver& ui) {
    return ui.shows("暂无文档") && ui.shows("文档由云端提供，可随时更新，无需重装 App。") && ui.shows("重试");
}

}  // namespace

// One missing or wrongly typed member in one entry refuses the entire text, so a caller gets no
// partial list. An empty docs array is a valid file, but a missing, null or object-valued docs is
// not. version may be absent or null, yet a number is refused.
TEST(DocsResponse, ReadingRulesRejectTheWholeFile) {
    struct Case {
        const char* text;
        bool ok;
    };
    for (auto c : {Case{twoDocs, true}, Case{R"({"docs":[]})", true}, Case{R"({"version":null,"docs":[]})", true},
                   Case{R"({"version":3,"docs":[]})", false},  // unused, still typed
                   Case{R"({"docs":null})", false}, Case{R"({})", false}, Case{R"({"docs":{}})", false},
                   Case{R"([])", false}, Case{R"({"docs":["x"]})", false},
                   Case{R"({"docs":[{"id":"1","title":"t","updated":"u","body":"b"},
                                    {"id":"2","title":"t","updated":"u"}]})",
                        false},  // second lacks body
                   Case{R"({"docs":[{"id":1,"title":"t","updated":"u","body":"b"}]})", false},
                   Case{R"({"docs":[{"id":"1","title":"t","updated":null,"body":"b"}]})", false},
                   Case{"<html>404</html>", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DocsResponse::parse(c.text).ok(), c.ok);
    }

    auto read = DocsResponse::parse(twoDocs);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, "3");
    ASSERT_EQ(read->docs.size(), 2u);
    // This is an ordinary literal, so its \n is one line break and its \\n two characters, exactly
    // what a single JSON decoding of twoDocs leaves.
    EXPECT_EQ(read->docs[0], (DocEntry{"b", "使用说明", "2024-05-01", "第一行\n*粗体* <b>x</b> \\n"}));
    EXPECT_EQ(read->docs[1].id, "a");
}

TEST_F(DocsViewTest, ListsTheChannelsDocumentsInFileOrder) {
    HeldHttp http;
    auto view = DocsView::create(http, "https://updates.example.org/hot", "preview", trust);
    // Loading is already the state before a request goes out, so the first thing drawn is the
    // loading text and not the notice.
    EXPECT_TRUE(view->loading());
    fakes::UiDriver ui(view);

    ASSERT_EQ(http.requests.size(), 1u);
    // The base came without a trailing slash; the view adds it, then the channel, then the file
    // name.
    EXPECT_EQ(http.requests[0].url, "https://updates.example.org/hot/preview/docs.json");
    EXPECT_TRUE(http.requests[0].headers.empty());
    EXPECT_FALSE(http.requests[0].bypassCache);
    EXPECT_EQ(http.requests[0].timeLimit, std::chrono::seconds(60));
    // 4 << 20 is 4 * 1,048,576 = 4,194,304 bytes.
    EXPECT_EQ(http.requests[0].maxBodyBytes, 4 << 20);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"文档", "加载文档…"}));

    http.answer(twoDocs);
    EXPECT_EQ(ui.page().title, "文档");
    EXPECT_EQ(ui.page().titleDisplay, ui::TitleDisplay::inlineSmall);
    EXPECT_EQ(listedTitles(ui), (std::vector<std::string>{"使用说明", "隐私政策"}));
    auto row = ui.row("使用说明");
    EXPECT_EQ(row->titleStyle.font, ui::Font::subheadline);
    EXPECT_EQ(row->titleStyle.weight, ui::Weight::semibold);
    ASSERT_EQ(row->details.size(), 1u);
    EXPECT_EQ(row->details[0].text, "更新于 2024-05-01");
    EXPECT_EQ(row->details[0].style.tint, ui::Tint::secondary);
}

TEST_F(DocsViewTest, BaseKeepsOneTrailingSlash) {
    HeldHttp http;
    // A base that already ends in a slash is left as it is, and one without gets a slash, so
    // neither form gives a doubled or missing separator in the request.
    EXPECT_EQ(DocsView::create(http, "https://h.example/hot/", "stable", trust)->baseURL(), "https://h.example/hot/");
    auto view = DocsView::create(http, "https://h.example/hot", "stable", trust);
    view->load();
    EXPECT_EQ(http.requests.back().url, "https://h.example/hot/stable/docs.json");
}

TEST_F(DocsViewTest, DocumentShowsItsBodyLiterally) {
    HeldHttp http;
    fakes::UiDriver ui(DocsView::create(http, "https://h.example/hot", "stable", trust));
    http.answer(twoDocs);
    ui.open("使用说明");
    auto page = ui.page();
    EXPECT_EQ(page.title, "使用说明");
    EXPECT_EQ(page.titleDisplay, ui::TitleDisplay::inlineSmall);
    ASSERT_EQ(page.content.size(), 1u);
    auto column = page.content[0].as<ui::Column>();
    ASSERT_TRUE(column);
    EXPECT_TRUE(column->scrolls);
    // Asserted before the children are read by index, since a shorter column would otherwise be
    // read past its end.
    ASSERT_EQ(column->children.size(), 4u);
    EXPECT_EQ(column->children[0].as<ui::Text>()->text, "使用说明");
    EXPECT_EQ(column->children[0].as<ui::Text>()->style.font, ui::Font::title2);
    EXPECT_EQ(column->children[1].as<ui::Text>()->text, "更新于 2024-05-01");
    EXPECT_TRUE(column->children[2].as<ui::Divider>());
    EXPECT_EQ(column->children[3].as<ui::Text>()->text, "第一行\n*粗体* <b>x</b> \\n");
}

TEST_F(DocsViewTest, EveryAppearanceReloadsAndAFailedReloadShowsTheNotice) {
    HeldHttp http;
    auto view = DocsView::create(http, "https://h.example/hot", "stable", trust);
    fakes::UiDriver ui(view);
    http.answer(twoDocs);
    ui.open("隐私政策");
    ui.back();  // coming back into view loads again, through the loading state
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_TRUE(ui.shows("加载文档…"));
    EXPECT_TRUE(listedTitles(ui).empty());

    http.answer(std::nullopt, 500);
    EXPECT_TRUE(view->failed());
    EXPECT_EQ(view->docs().size(), 2u);  // kept, but not shown
    EXPECT_TRUE(showsNotice(ui));
    EXPECT_TRUE(listedTitles(ui).empty());

    // Retry passes through loading, then shows the list or the notice again.
    ui.press("重试");
    EXPECT_TRUE(ui.shows("加载文档…"));
    // updated is text to show and not a parsed date, so 今天 passes, as do an empty body and a file
    // without a version.
    http.answer(R"({"docs":[{"id":"x","title":"新文档","updated":"今天","body":""}]})");
    EXPECT_EQ(listedTitles(ui), std::vector<std::string>{"新文档"});
}

TEST_F(DocsViewTest, UnreadableOrEmptyFilesShowTheNoticeAndAFailureSaysWhy) {
    struct Case {
        std::optional<std::string> body;
        // Unset for a readable file with no documents: the notice then stands without a status
        // line.
        std::optional<std::string> problem;
    };
    // A failed request and a malformed file give different reasons. The file with two docs members
    // is refused although both values agree, and the one whose second entry has only an id is
    // refused despite its good first entry.
    for (const auto& c : {
             Case{std::nullopt, "文档加载失败：服务器返回错误"},
             Case{"not json", "文档加载失败：文档格式错误"},
             Case{R"({"docs":[]})", std::nullopt},
             Case{R"({"docs":[{"id":"1","title":"t","updated":"u","body":"b"},{"id":"2"}]})",
                  "文档加载失败：文档格式错误"},
             Case{R"({"docs":[],"docs":[]})", "文档加载失败：文档格式错误"},
         }) {
        SCOPED_TRACE(c.body.value_or("(no body)"));
        HeldHttp http;
        auto view = DocsView::create(http, "https://h.example/hot", "stable", trust);
        fakes::UiDriver ui(view);
        http.answer(c.body);
        EXPECT_FALSE(view->loading());
        EXPECT_TRUE(showsNotice(ui));
        EXPECT_EQ(view->problem(), c.problem);
        if (c.problem) {
            EXPECT_TRUE(ui.shows(*c.problem)) << "a status line under the notice";
        }
        auto symbol = ui.find<ui::Symbol>([](const ui::Symbol& s) { return s.name == "doc.text"; });
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->size, 44);
        EXPECT_TRUE(ui.find<ui::Button>([](const ui::Button& b) { return b.label == "重试" && b.bordered; }));
    }
}

TEST_F(DocsViewTest, NoRequestWhenNoUrlCanBeFormed) {
    struct Case {
        const char* base;
        const char* channel;
    };
    // Each pair fails for its own reason: an empty base, a space in the channel, non-ASCII letters
    // in the channel, a base without a scheme, and a base without a host.
    for (auto c : {Case{"", "stable"}, Case{"https://h.example/hot", "sta ble"}, Case{"https://h.example/hot", "预览"},
                   Case{"not a url", "stable"}, Case{"https:///hot", "stable"}}) {
        SCOPED_TRACE(std::string(c.base) + " " + c.channel);
        HeldHttp http;
        auto view = DocsView::create(http, c.base, c.channel, trust);
        fakes::UiDriver ui(view);
        // The load fails on the spot. Nothing is pending, so there is no answer to wait for and
        // loading must not stay on.
        EXPECT_TRUE(http.requests.empty());
        EXPECT_TRUE(view->failed());
        EXPECT_TRUE(showsNotice(ui));
        EXPECT_TRUE(ui.shows("文档加载失败：无效的地址"));
    }
}

TEST_F(DocsViewTest, OnlyTheNewestLoadDecides) {
    HeldHttp http;
    auto view = DocsView::create(http, "https://h.example/hot", "stable", trust);
    fakes::UiDriver ui(view);
    ui.tree();
    view->load();  // a second load while the first is still out
    // answer() takes the oldest request, which belongs to the load that view->load() has just
    // replaced.
    http.answer(twoDocs);
    EXPECT_TRUE(view->loading()) << "the stale answer neither shows nor ends loading";
    // The second load fails, and that decides the screen even though the first one brought two
    // readable documents.
    http.answer(std::nullopt);
    EXPECT_TRUE(showsNotice(ui));
}

TEST_F(DocsViewTest, AnswerAfterTheScreenIsGoneIsDropped) {
    HeldHttp http;
    std::weak_ptr<DocsView> gone;
    int published = 0;
    Subscription observed;
    {
        auto view = DocsView::create(http, "https://h.example/hot", "stable", trust);
        view->load();
        // observed is declared outside the block, so the subscription is still held when the
        // answer arrives; a count of 0 is therefore not owed to an early unsubscribe.
        observed = view->subscribe([&] { ++published; });
        gone = view;
    }
    EXPECT_TRUE(gone.expired()) << "the open request does not hold the screen";
    http.answer(twoDocs);  // must not touch the freed screen
    EXPECT_TRUE(http.pending.empty());
    EXPECT_EQ(published, 0) << "nobody hears of the answer";
}

// MARK: signed documents

namespace {

// The arguments are pasted in unescaped, so they must need no JSON escaping. Equal arguments give
// equal bytes, which lets a case sign one call's result and serve another's. stampedDocs("stable",
// 3, later) ends in "channel":"stable","sequence":3 and the expiry.
std::string stampedDocs(const std::string& channel, int sequence, const std::string& expires) {
    return R"({"docs":[{"id":"a","title":"须知","updated":"u","body":"b"}],"channel":")" + channel +
           R"(","sequence":)" + std::to_string(sequence) + R"(,"expires":")" + expires + R"("})";
}

}  // namespace

TEST_F(DocsViewTest, SignedDocumentsAreJudgedLikeManifests) {
    auto keys = ed25519::generate().value();
    auto other = ed25519::generate().value();
    // Two months past the fixture clock of 2027-01-15, while the expired case uses 2027-01-01, two
    // weeks before it.
    const std::string later = "2027-03-17T00:00:00Z";
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> signature;  // nullopt: no .sig on the server
        std::optional<std::string> problem;    // nullopt: shown
    };
    const std::string good = stampedDocs("stable", 3, later);
    // The order matters: the first case stores sequence 3 in the shared settings, and only that
    // makes sequence 2 in the last case too old.
    for (const auto& c : {
             Case{"signed and stamped", good, ed25519::sign(keys.privatePem, good).value(), std::nullopt},
             Case{"no signature", good, std::nullopt, "文档加载失败：签名校验失败"},
             Case{"another key", good, ed25519::sign(other.privatePem, good).value(), "文档加载失败：签名校验失败"},
             Case{"unstamped", R"({"docs":[]})", ed25519::sign(keys.privatePem, R"({"docs":[]})").value(),
                  "文档加载失败：签名文档缺少通道、序号或有效期"},
             Case{"made for preview", stampedDocs("preview", 3, later),
                  ed25519::sign(keys.privatePem, stampedDocs("preview", 3, later)).value(),
                  "文档加载失败：文档不属于此通道"},
             Case{"expired", stampedDocs("stable", 3, "2027-01-01T00:00:00Z"),
                  ed25519::sign(keys.privatePem, stampedDocs("stable", 3, "2027-01-01T00:00:00Z")).value(),
                  "文档加载失败：文档已过期"},
             Case{"older than the ones shown before", stampedDocs("stable", 2, later),
                  ed25519::sign(keys.privatePem, stampedDocs("stable", 2, later)).value(),
                  "文档加载失败：文档早于已接受的版本"},
         }) {
        SCOPED_TRACE(c.name);
        // true demands a signature and the list names the accepted keys. Each round has a new
        // trust, but the settings under it are the fixture's.
        UpdateTrust signedTrust(settings, clock, {true, {keys.publicBase64}});
        HeldHttp http;
        auto view = DocsView::create(http, "https://h.example/hot", "stable", signedTrust);
        fakes::UiDriver ui(view);
        http.answer(c.body);
        ASSERT_EQ(http.requests.size(), 2u);
        EXPECT_EQ(http.requests[1].url, "https://h.example/hot/stable/docs.json.sig");
        // The signature is the second answer: its request exists only after the body has arrived.
        http.answer(c.signature);
        EXPECT_EQ(view->problem(), c.problem);
        EXPECT_EQ(view->failed(), c.problem.has_value());
        if (c.problem) {
            EXPECT_TRUE(ui.shows(*c.problem));
            EXPECT_TRUE(listedTitles(ui).empty());
        } else {
            EXPECT_EQ(listedTitles(ui), std::vector<std::string>{"须知"});
        }
    }
    // The refused documents carried sequence 3 or 2, or none, and left the stored value alone.
    EXPECT_EQ(settings.text("docs.sequence.stable"), "3") << "kept from the one shown";

    // Without a usable key nothing verifies.
    UpdateTrust locked(settings, clock, {true, {}});
    HeldHttp http;
    auto view = DocsView::create(http, "https://h.example/hot", "stable", locked);
    fakes::UiDriver ui(view);
    http.answer(good);
    // The signature is still requested although no key could verify it; without an open request
    // this answer() would fail the test.
    http.answer(ed25519::sign(keys.privatePem, good).value());
    EXPECT_EQ(view->problem(), "文档加载失败：更新公钥无效");
}
