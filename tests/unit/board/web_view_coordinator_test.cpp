#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "base/notification_center.h"
#include "board/current_board.h"
#include "board/web_view_coordinator.h"
#include "fakes/counting_worker.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"

using namespace brevalon;

namespace {

struct CoordinatorTest : testing::Test {
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::CountingWorker readers;  // the coordinator's, apart from the store's
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    NotificationCenter center;
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, websiteData);
    std::shared_ptr<fakes::RecordingWebView> view = std::make_shared<fakes::RecordingWebView>();
    std::vector<std::string> answers;
    std::shared_ptr<WebViewCoordinator> coordinator = std::make_shared<WebViewCoordinator>(
        store, haptics, center, queue, readers,
        WebViewCoordinator::PageAnswers{[this](WebView&) { answers.push_back("config"); },
                                        [this] { answers.push_back("pack"); }});
    std::vector<std::string> posted;
    std::vector<Subscription> subscriptions;

    void SetUp() override {
        coordinator->web = view;
        for (const char* name :
             {notifications::nativeFullscreen, notifications::bridgeMessage, notifications::shareText})
            subscriptions.push_back(center.addObserver(name, [this, name](const NotificationObject& o) {
                std::string value =
                    std::holds_alternative<bool>(o) ? (std::get<bool>(o) ? "true" : "false") : std::get<std::string>(o);
                posted.push_back(std::string(name) + ":" + value);
            }));
        store->set(Json{{"a", "b/c"}}, "obj");
        store->set(Json::array({1}), "arr");
        for (auto [key, value] :
             {std::pair{"text", Json("s")}, {"num", Json(1)}, {"bool", Json(true)}, {"null", Json()}})
            store->set(value, key);
    }
};

// A board of `count` homework items: as JSON text, well past what is read on the main thread.
Json bigBoard(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"id", i}, {"subject", "数学"}, {"text", "练习册第十二页到第十五页，订正错题。"}});
    return items;
}

std::string storeSetText(const std::string& key, const Json& value) {
    return compactJson(Json{{"type", "storeSet"}, {"key", key}, {"value", value}});
}

}  // namespace

TEST_F(CoordinatorTest, DispatchesEveryKindByItsRules) {
    using S = ImpactStyle;
    struct Case {
        const char* body;
        std::vector<std::string> scripts, posted, answers;
        std::vector<ImpactStyle> impacts;
    };
    const std::string get = "window.__brevalonStoreResult && window.__brevalonStoreResult('";
    std::vector<Case> cases = {
        {R"({"type":"ready"})", {}, {}, {"config", "pack"}, {}},
        {R"({"type":"configReady"})", {}, {}, {"config"}, {}},
        {R"({"type":"fullscreen","on":true})", {}, {"nativeFullscreen:true"}, {}, {}},
        {R"({"type":"fullscreen","on":false})", {}, {"nativeFullscreen:false"}, {}, {}},
        {R"({"type":"fullscreen","on":"true"})", {}, {}, {}, {}},
        {R"({"type":"fullscreen"})", {}, {}, {}, {}},
        {R"({"type":"haptic","kind":"heavy"})", {}, {}, {}, {S::Heavy}},
        {R"({"type":"haptic","kind":"medium"})", {}, {}, {}, {S::Medium}},
        {R"({"type":"haptic","kind":"Heavy"})", {}, {}, {}, {S::Light}},
        {R"({"type":"haptic","kind":3})", {}, {}, {}, {S::Light}},
        {R"({"type":"haptic"})", {}, {}, {}, {S::Light}},
        {R"({"type":"notify","message":"已保存"})", {}, {"bridgeMessage:已保存"}, {}, {}},
        {R"({"type":"notify","message":5})", {}, {}, {}, {}},
        {R"({"type":"share","text":"作业"})", {}, {"shareText:作业"}, {}, {}},
        {R"({"type":"share"})", {}, {}, {}, {}},
        {R"({"type":"storeGet","key":"obj"})", {get + "obj', {\"a\":\"b/c\"});"}, {}, {}, {}},
        {R"({"type":"storeGet","key":"arr"})", {get + "arr', [1]);"}, {}, {}, {}},
        {R"({"type":"storeGet","key":"text"})", {}, {}, {}, {}},
        {R"({"type":"storeGet","key":"num"})", {}, {}, {}, {}},
        {R"({"type":"storeGet","key":"bool"})", {}, {}, {}, {}},
        {R"({"type":"storeGet","key":"null"})", {}, {}, {}, {}},
        {R"({"type":"storeGet","key":"missing"})", {}, {}, {}, {}},
        {R"({"type":"storeGet","key":7})", {}, {}, {}, {}},
        {R"({"type":"themeApplied"})", {}, {}, {}, {}},
        {R"({"type":"READY"})", {}, {}, {}, {}},
        {R"({"type":5})", {}, {}, {}, {}},
        {R"({"kind":"ready"})", {}, {}, {}, {}},
        {R"(["ready"])", {}, {}, {}, {}},
        {R"("ready")", {}, {}, {}, {}},
        {R"(null)", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        view->scripts.clear();
        posted.clear();
        answers.clear();
        haptics.impacts.clear();
        coordinator->handleMessage(Json::parse(c.body));
        EXPECT_EQ(view->scripts, c.scripts);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(haptics.impacts, c.impacts);
    }
}

TEST_F(CoordinatorTest, StoreSetStoresNullButNeedsAValueAndATextKey) {
    auto before = store->kv();
    for (const char* ignored : {R"({"type":"storeSet","key":"k"})", R"({"type":"storeSet","key":1,"value":2})",
                                R"({"type":"storeSet","value":2})"})
        coordinator->handleMessage(Json::parse(ignored));
    EXPECT_EQ(store->kv(), before);

    coordinator->handleMessage(Json::parse(R"({"type":"storeSet","key":"obj","value":null})"));
    EXPECT_TRUE(store->kv().at("obj")->is_null());
    coordinator->handleMessage(Json::parse(R"({"type":"storeSet","key":"deep","value":{"x":[{"y":"z"}]}})"));
    EXPECT_EQ(store->jsonText("deep"), R"({"x":[{"y":"z"}]})");
}

// Messages are handled in the order they arrive, whatever their size: a small one posted after a
// large one waits for it, and a "storeGet" sees the "storeSet" before it.
TEST_F(CoordinatorTest, LargeAndSmallMessagesAreHandledInArrivalOrder) {
    const Json board = bigBoard(4000);
    ASSERT_GT(storeSetText("board", board).size(), MessageInbox::inlineBytes);
    std::vector<std::string> handled;
    auto record = [&](const PageMessage& message) {
        std::string line = pageMessageType(message);
        if (auto set = std::get_if<page::StoreSet>(&message))
            line += " " + set->key + (set->value.is_null() ? "" : " value");
        if (auto get = std::get_if<page::StoreGet>(&message)) line += " " + get->key;
        if (auto haptic = std::get_if<page::Haptic>(&message); haptic && haptic->style == ImpactStyle::Heavy)
            line += " heavy";
        handled.push_back(line);
    };

    coordinator->receive(R"({"type":"haptic","kind":"heavy"})", record);  // nothing ahead: at once
    EXPECT_EQ(haptics.impacts, std::vector<ImpactStyle>{ImpactStyle::Heavy});
    EXPECT_EQ(readers.started, 0) << "small messages cost no thread";
    coordinator->receive(storeSetText("board", board), record);
    coordinator->receive(R"({"type":"storeGet","key":"board"})", record);
    coordinator->receive(storeSetText("board", Json{{"small", true}}), record);
    coordinator->receive(R"({"type":"haptic"})", record);
    EXPECT_EQ(store->kv().count("board"), 0u);
    EXPECT_TRUE(view->scripts.empty());
    EXPECT_EQ(haptics.impacts.size(), 1u);

    ASSERT_TRUE(queue.runPostedUntil([&] { return !coordinator->receiving(); }));
    EXPECT_EQ(view->scripts,
              std::vector<std::string>{WebViewCoordinator::storeResultScript("board", compactJson(board))});
    EXPECT_EQ(*store->kv().at("board"), (Json{{"small", true}}));
    EXPECT_EQ(haptics.impacts, (std::vector<ImpactStyle>{ImpactStyle::Heavy, ImpactStyle::Light}));
    // Observers follow the same order; a "storeSet" reaches them without its value.
    EXPECT_EQ(handled, (std::vector<std::string>{"haptic heavy", "storeSet board", "storeGet board", "storeSet board",
                                                 "haptic"}));

    // With nothing waiting any more, a small message is handled at once again.
    coordinator->receive(storeSetText("k", Json(1)));
    EXPECT_EQ(*store->kv().at("k"), Json(1));
    coordinator->receive(storeSetText("board", board), record);
    ASSERT_TRUE(queue.runPostedUntil([&] { return !coordinator->receiving(); }));
    EXPECT_EQ(readers.started, 1) << "one job reads every large message";
}

// A long message posted as text comes in pieces, each quoted by the engine on its own: they make
// one message, in its place in the order; a surrogate pair cut between two pieces joins up again.
// Pieces without their end are dropped with one line, and the message after them is kept.
TEST_F(CoordinatorTest, PiecesOfATextMessageMakeOneMessageInItsPlace) {
    auto piece = [](const std::string& text) { return "[" + compactJson(Json(text)) + "]"; };
    auto last = [](const std::string& text) { return compactJson(Json(text)); };
    const std::string board = storeSetText("board", bigBoard(4000));
    // Cut where the text is plain ASCII, as the page cuts between code points.
    const std::size_t third = board.find(',', board.size() / 3), twoThirds = board.find(',', 2 * board.size() / 3);

    coordinator->receive(piece(board.substr(0, third)));
    coordinator->receive(piece(board.substr(third, twoThirds - third)));
    EXPECT_FALSE(coordinator->receiving()) << "nothing is a message before its last piece";
    coordinator->receive(last(board.substr(twoThirds)));
    coordinator->receive(storeSetText("after", Json(1)));
    coordinator->receive(R"(["{\"type\":\"storeSet\",\"key\":\"pair\",\"value\":\"a\ud83d"])");
    coordinator->receive(R"("\ude00b\"}")");
    ASSERT_TRUE(queue.runPostedUntil([&] { return !coordinator->receiving(); }));
    EXPECT_TRUE(*store->kv().at("board") == bigBoard(4000));
    EXPECT_EQ(*store->kv().at("after"), Json(1));
    EXPECT_EQ(*store->kv().at("pair"), "a\U0001F600b");

    testing::internal::CaptureStderr();
    coordinator->receive(piece(R"({"type":"storeSet","key":"lost","value":)"));
    coordinator->receive(storeSetText("kept", Json(2)));
    auto line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->kv().count("lost"), 0u);
    EXPECT_EQ(*store->kv().at("kept"), Json(2));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_NE(line.find("came without its end"), std::string::npos) << line;

    // Pieces past what a message within the cap comes to once quoted: let go as they come,
    // refused with one line at the end.
    const std::string sixteenMiB = "[\"" + std::string(std::size_t{16} << 20, 'x') + "\"]";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 9; ++i) coordinator->receive(sixteenMiB);
    coordinator->receive(R"("\"}")");
    line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_NE(line.find("bytes refused"), std::string::npos) << line;
    coordinator->receive(storeSetText("kept", Json(3)));
    EXPECT_EQ(*store->kv().at("kept"), Json(3));
}

// The save at the end of the process holds every message received before it, even one still
// being read, and even while the debounced save of an earlier change is being written.
TEST_F(CoordinatorTest, SaveAtTheEndHoldsMessagesStillBeingRead) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    files.beforeWrite = [released] { released.wait(); };
    store->set(Json("before"), "early");
    queue.advance(NativeStore::saveDelay);  // its save is now held in the write
    const Json board = bigBoard(4000);
    coordinator->receive(storeSetText("board", board));
    release.set_value();

    store->save();
    auto onDisk = parseJson(*files.read(store->file()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ((*onDisk)["board"], board);
    EXPECT_EQ((*onDisk)["early"], "before");
    EXPECT_FALSE(store->dirty());
    queue.advance(NativeStore::saveDelay * 2);  // what was queued meanwhile finds nothing left to do
    EXPECT_EQ(files.atomicWrites, 2);
}

TEST_F(CoordinatorTest, StoreGetKeyCannotBreakOutOfItsLiteral) {
    struct Case {
        std::string key, quoted;
    };
    for (const auto& c : {Case{"it's", "it\\'s"}, Case{"a\\b", "a\\\\b"}, Case{"l\nr\r", "l\\nr\\r"},
                          Case{"x\u2028y\u2029", "x\\u2028y\\u2029"}, Case{"主页/今天", "主页/今天"}}) {
        SCOPED_TRACE(c.key);
        store->set(Json::object(), c.key);
        view->scripts.clear();
        coordinator->handleMessage(Json{{"type", "storeGet"}, {"key", c.key}});
        ASSERT_EQ(view->scripts.size(), 1u);
        EXPECT_EQ(view->scripts[0],
                  "window.__brevalonStoreResult && window.__brevalonStoreResult('" + c.quoted + "', {});");
    }
}

TEST_F(CoordinatorTest, NoReplyOnceTheWebViewIsGone) {
    view.reset();
    coordinator->handleMessage(Json::parse(R"({"type":"storeGet","key":"obj"})"));
    coordinator->handleMessage(Json::parse(R"({"type":"ready"})"));
    EXPECT_EQ(answers, std::vector<std::string>{"pack"});  // the configuration needs the web view
}

TEST_F(CoordinatorTest, ApplyPackGoesToTheCurrentBoardOneHopLater) {
    CurrentBoard board{queue};
    board.set(coordinator);
    std::string pretty = "{\n  \"name\": \"it's \\\\ \\n\"\n}";
    board.applyPack(pretty);
    EXPECT_TRUE(view->scripts.empty());
    queue.runPending();
    ASSERT_EQ(view->scripts.size(), 1u);
    EXPECT_EQ(
        view->scripts[0],
        "window.__brevalon && window.__brevalon.applyPack(JSON.parse('{  \"name\": \"it\\'s \\\\\\\\ \\\\n\"}'));");

    // A newer board host takes over; the old one no longer receives packs.
    auto newer = std::make_shared<WebViewCoordinator>(store, haptics, center, queue, worker);
    auto newerView = std::make_shared<fakes::RecordingWebView>();
    newer->web = newerView;
    board.applyPack("{}");
    board.set(newer);
    queue.runPending();
    EXPECT_EQ(view->scripts.size(), 1u);
    EXPECT_EQ(newerView->scripts.size(), 1u);

    board.clear();
    board.applyPack("{}");
    queue.runPending();  // dropped without a host
    EXPECT_EQ(newerView->scripts.size(), 1u);

    // Nor does a hop outlive the composition that owns the current board.
    auto gone = std::make_unique<CurrentBoard>(queue);
    gone->set(newer);
    gone->applyPack("{}");
    gone.reset();
    queue.runPending();
    EXPECT_EQ(newerView->scripts.size(), 1u);
}

TEST_F(CoordinatorTest, ErrorWritesOneDiagnosticLine) {
    struct Case {
        const char* body;
        const char* line;
    };
    for (auto c :
         {Case{R"({"type":"error","message":"x is undefined"})", "web error: x is undefined\n"},
          Case{R"({"type":"error"})", "web error: \n"}, Case{R"({"type":"error","message":42})", "web error: 42\n"},
          // Line breaks, terminal escapes (ESC, C1 CSI) and DEL cannot make a second line or move the cursor.
          Case{R"({"type":"error","message":"a\nb\r\tc\u001b[2Jd\u009b1Ae\u007f\\"})",
               "web error: a\\nb\\r\\tc\\u001b[2Jd\\u009b1Ae\\u007f\\\\\n"},
          Case{R"({"type":"error","message":{"m":"x\u0085y 作业"}})", "web error: {\"m\":\"x\\u0085y 作业\"}\n"}}) {
        SCOPED_TRACE(c.body);
        testing::internal::CaptureStderr();
        coordinator->handleMessage(Json::parse(c.body));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

TEST(BridgeMessageText, LoneSurrogatesReadAsReplacementTextMessagesAreReadAndOversizeIsRefused) {
    struct Case {
        std::string text;
        std::optional<std::string> item;
    };
    const std::string pair = "\U0001F600";
    for (const auto& c :
         {Case{R"({"v":"ab\ud83d"})", "ab\uFFFD"}, Case{R"({"v":"\udE00x\ud83d\ude00"})", "\uFFFDx" + pair},
          Case{R"({"v":"\ud83d\ud83d\ude00"})", "\uFFFD" + pair},
          Case{R"({"v":"\\ud83d"})", "\\ud83d"},  // an escaped backslash, not an escape
          Case{R"({"v":"\ud83d\n"})", "\uFFFD\n"}, Case{R"({"v":"\ud83d)", std::nullopt},
          Case{R"({"\udc00":1,"v":"ok"})", "ok"}, Case{R"({"v":"é\u00e9"})", "éé"},
          // Posted as text, which the engine gives as a JSON string: read once more, one level only.
          Case{R"("{\"v\":\"ok\"}")", "ok"}, Case{R"("{\"v\":\"a\ud83d\"}")", "a\uFFFD"},
          Case{R"("{\"v\":\"a\\ud83d\"}")", "a\uFFFD"},  // the page's own escape, kept by the quoting
          Case{R"("not json")", std::nullopt}, Case{R"("\"{\\\"v\\\":1}\"")", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        auto body = WebViewCoordinator::readMessage(c.text);
        ASSERT_EQ(body && body->is_object(), c.item.has_value());
        if (c.item) {
            EXPECT_EQ(body->at("v").get<std::string>(), *c.item);
        }
    }

    // The cap is on the message's JSON text, posted as an object or as text (which arrives
    // quoted, and longer); one byte past it is refused with one line.
    std::string head = R"({"type":"storeSet","key":"k","value":")";
    std::string text = head + std::string(WebViewCoordinator::maxMessageBytes - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(text.size(), WebViewCoordinator::maxMessageBytes);
    for (bool quoted : {false, true}) {
        SCOPED_TRACE(quoted ? "posted as text" : "posted as an object");
        // Quoted as the engine quotes it; these texts hold no character but '"' to escape.
        auto arriving = [&](const std::string& message) {
            if (!quoted) return message;
            std::string out = "\"";
            out.reserve(message.size() + 32);
            for (char c : message) {
                if (c == '"') out += '\\';
                out += c;
            }
            return out + "\"";
        };
        EXPECT_TRUE(WebViewCoordinator::readMessage(arriving(text)));
        std::string over = text;
        over.insert(head.size(), "x");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WebViewCoordinator::readMessage(arriving(over)));
        auto line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_NE(line.find("67108865 bytes refused"), std::string::npos) << line;
    }
}
