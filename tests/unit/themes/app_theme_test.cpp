/*
 * Checks how a theme's name and accent colour are loaded from settings, changed by a pack and
 * handed to a native sink. The name and accent are ready as soon as the theme is built, and apply
 * updates them, the settings and the subscribers within the call. The sink hears of the accent
 * through a task on the main queue, so the tests look at it before and after running the queue by
 * hand. The hex parser is tested on its own with a table of texts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "platform/accent_sink.h"
#include "themes/colour/app_theme.h"
#include "themes/pack/theme_pack.h"

using namespace brevalon;

namespace {

// Keeps the accents in the order they arrive, so a test can tell a missing push from a late or
// repeated one.
class RecordingAccentSink : public AccentSink {
public:
    void setAccent(const Color& accent) override { accents.push_back(accent); }
    std::vector<Color> accents;
};

// Scales 8-bit channels to the range 0 to 1, so 0x5C, which is 92, becomes 92 / 255, about 0.361.
Color rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Without a blue the light palette lacks the key altogether. The red in the dark palette would
// show up as the accent if the wrong palette were read.
ThemePack packNamed(std::string name, std::optional<std::string> blue) {
    ThemePack p;
    p.name = std::move(name);
    if (blue) p.light["--blue"] = *blue;
    p.dark["--blue"] = "#FF0000";  // only the light palette counts
    return p;
}

}  // namespace

TEST(AppTheme, ColorFromHexReadsLikeTheScanner) {
    struct Case {
        const char* text;
        std::optional<Color> color;
    };
    // Outer white space and every "#" are dropped, and exactly six characters must be left; they
    // are counted as characters, not bytes. The leading hex digits are then read as one number
    // whose lowest byte is blue. So "12zzzz" is 0x12 and gives (0, 0, 0x12), and "0x1234" skips
    // its prefix and gives (0, 0x12, 0x34).
    const Case cases[] = {
        {"1E5CC4", rgb(0x1e, 0x5c, 0xc4)},
        {"#1e5cc4", rgb(0x1e, 0x5c, 0xc4)},
        {" \t#1E5CC4\r\n", rgb(0x1e, 0x5c, 0xc4)},
        {"##1E5CC4", rgb(0x1e, 0x5c, 0xc4)},
        {"1E#5C#C4", rgb(0x1e, 0x5c, 0xc4)},  // every "#" goes, wherever it stands
        {"12zzzz", rgb(0, 0, 0x12)},          // reading stops at the first non-digit
        {"1E 5CC", rgb(0, 0, 0x1e)},
        {"0x1234", rgb(0, 0x12, 0x34)},
        {"0X00fF", rgb(0, 0, 0xff)},
        {"0xzzzz", rgb(0, 0, 0)},  // no digit after the prefix: the "0" is the number
        {"000000", rgb(0, 0, 0)},
        {"FFFFFF", rgb(255, 255, 255)},
        {"1E5", std::nullopt},
        {"#1E5CC4FF", std::nullopt},
        {"zzzzzz", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"x12345", std::nullopt},
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96", std::nullopt},  // full-width
        {"12345\xC3\xA9", rgb(0x01, 0x23, 0x45)},  // six characters, five of them digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto color = AppTheme::colorFromHex(c.text);
        // ASSERT stops the test on a mismatch, so below this point both colours are known to be
        // there or both absent.
        ASSERT_EQ(color.has_value(), c.color.has_value());
        if (!color) continue;
        // The tolerance only absorbs rounding; one step of a channel is 1 / 255, about 0.004.
        EXPECT_NEAR(color->red, c.color->red, 1e-9);
        EXPECT_NEAR(color->green, c.color->green, 1e-9);
        EXPECT_NEAR(color->blue, c.color->blue, 1e-9);
    }
}

TEST(AppTheme, StartsFromSettingsAndPushesOneHopLater) {
    struct Case {
        std::optional<std::string> name, accent;
        std::string expectedName;
        Color expectedAccent;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "石墨", AppTheme::initialAccent},
        {"", "not a colour", "", AppTheme::initialAccent},
        {"晴空", "#1e5cc4", "晴空", rgb(0x1e, 0x5c, 0xc4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedName);
        fakes::MemorySettings settings;
        if (c.name) settings.values[AppTheme::kName] = *c.name;
        if (c.accent) settings.values[AppTheme::kAccent] = *c.accent;
        fakes::ManualMainQueue queue;
        RecordingAccentSink sink;
        AppTheme theme(settings, queue, &sink);
        EXPECT_EQ(theme.themeName(), c.expectedName);
        EXPECT_EQ(theme.accent(), c.expectedAccent);
        EXPECT_TRUE(sink.accents.empty());
        queue.runPending();
        EXPECT_EQ(sink.accents, std::vector<Color>{c.expectedAccent});
        // An accent that cannot be read falls back to the initial one in memory, and the stored
        // text is left as it was.
        EXPECT_EQ(settings.writes, 0);
    }
}

TEST(AppTheme, ApplyTakesNameAndAccentFromThePack) {
    fakes::MemorySettings settings;
    fakes::ManualMainQueue queue;
    RecordingAccentSink sink;
    AppTheme theme(settings, queue, &sink);
    // Runs the push queued by the constructor first, so the sink holds one accent before apply. It
    // still holds one right after apply, until the queue runs again.
    queue.runPending();
    int published = 0;
    auto sub = theme.subscribe([&] { ++published; });

    theme.apply(packNamed("晴空", " #1e5cc4 "));
    EXPECT_EQ(theme.themeName(), "晴空");
    EXPECT_EQ(theme.accent(), rgb(0x1e, 0x5c, 0xc4));
    EXPECT_EQ(std::get<std::string>(settings.values[AppTheme::kAccent]), " #1e5cc4 ");  // as the pack gave it
    EXPECT_EQ(std::get<std::string>(settings.values[AppTheme::kName]), "晴空");
    EXPECT_EQ(published, 1);
    EXPECT_EQ(sink.accents.size(), 1u);
    queue.runPending();
    EXPECT_EQ(sink.accents.back(), rgb(0x1e, 0x5c, 0xc4));

    // A missing and an unreadable blue act alike: the name changes, while the accent and its
    // stored text stay those of the pack before.
    for (auto blue : {std::optional<std::string>{}, std::optional<std::string>{"bad"}}) {
        SCOPED_TRACE(blue.value_or("no accent"));
        theme.apply(packNamed("暮色", blue));
        EXPECT_EQ(theme.themeName(), "暮色");
        EXPECT_EQ(theme.accent(), rgb(0x1e, 0x5c, 0xc4));
        EXPECT_EQ(std::get<std::string>(settings.values[AppTheme::kAccent]), " #1e5cc4 ");
        EXPECT_EQ(std::get<std::string>(settings.values[AppTheme::kName]), "暮色");
    }

    // A null sink is allowed. The accent was stored with its spaces, so a restart depends on the
    // parser trimming them again.
    AppTheme restarted(settings, queue, nullptr);
    EXPECT_EQ(restarted.themeName(), "暮色");
    EXPECT_EQ(restarted.accent(), rgb(0x1e, 0x5c, 0xc4));
}

TEST(AppTheme, AQueuedPushOutlivingTheThemeDoesNothing) {
    fakes::MemorySettings settings;
    fakes::ManualMainQueue queue;
    RecordingAccentSink sink;
    { AppTheme theme(settings, queue, &sink); }
    // The push from the constructor is still queued although the theme is destroyed, so the task
    // has to find that out before it uses the theme or the sink.
    queue.runPending();
    EXPECT_TRUE(sink.accents.empty());
}
