#pragma once

// The view tree. Every screen describes what it shows as a tree of plain values; the one
// renderer (src/gtk) turns any tree into widgets, and tests read and press it directly.
//
// A Node is a std::variant over this closed set of kinds, and nothing else:
//
//   Page            a navigation destination: title (large or inline), its content, toolbar
//                   buttons, and what it presents over itself (sheet, alert, confirmation dialog).
//                   stackRoot marks a page that owns its navigation stack (a tab root, a sheet).
//   List            grouped sections, each with an optional header and footer, holding rows.
//   Row             one line: leading symbol or image, title, detail lines under it, trailing
//                   text / checkmark / badge / button, an optional tap action and swipe actions.
//   NavigationLink  a Row that pushes the screen its destination factory returns.
//   Toggle          a labelled switch.
//   Picker          a labelled choice among options, by value.
//   TextField       a plain or secure field bound to screen state, with an optional button beside it.
//   Button          a labelled action with a role (normal, destructive, cancel) and an enabled flag.
//   Text            literal text in a semantic style. Never markup: "<b>" shows as typed.
//   Symbol          a system symbol by name ("doc.text"); the renderer maps names to icons.
//   Image           a static image by asset name ("BrandIcon").
//   Divider         a horizontal line.
//   Column          a vertical stack of nodes, optionally scrolling (long text).
//   Grid            an adaptive grid of cards: as many columns as fit at the minimum width.
//   Progress        a progress indicator with a label (indeterminate unless a fraction is given).
//
// Styles are semantic roles (Font, Tint), never sizes or colours; the renderer picks the
// platform's look for each role. The only literal colours are a card's preview swatches.
//
// Closures in a tree refer to the screen that built it: a tree stays valid as long as that
// screen lives, and the renderer holds the screen while its tree is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace brevalon::ui {

class Screen;
struct Node;

enum class Font { body, headline, subheadline, caption, caption2, title2, title3 };
enum class Tint { primary, secondary, tertiary, teal, purple, red, destructive };
enum class Weight { regular, semibold, bold };

struct Style {
    Font font = Font::body;
    Tint tint = Tint::primary;
    Weight weight = Weight::regular;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Text {
    std::string text{};
    Style style{};
    bool centered = false;
};

// size 0 means "the size of the text around it". tile draws the symbol on a rounded square
// filled with its tint at low opacity (the icon tiles of navigation rows); round makes that
// tile a circle about twice the symbol's size (the badge of a notice), with the symbol
// itself in a gradient of its tint.
struct Symbol {
    std::string name{};
    Tint tint = Tint::primary;
    int size = 0;
    bool tile = false;
    bool round = false;
};

struct Image {
    std::string asset{};
    int size = 0;  // a square of this many points, filled and clipped
    int cornerRadius = 0;
};

struct Divider {};

enum class Role { normal, destructive, cancel };

struct Button {
    std::string label{};
    std::string symbol{};
    Role role = Role::normal;
    bool enabled = true;
    bool bordered = false;  // a standalone button drawn with a frame, not a list row
    // With bordered: the one main action of its screen, filled in its tint, as wide as the
    // screen and in the large control size, its label in the headline font.
    bool prominent = false;
    Tint tint = Tint::primary;
    std::function<void()> action{};
};

// The teal "checkmark.circle.fill" that marks the chosen entry of a list or grid.
struct Checkmark {};

// A short label on a capsule ("Stable", "PREMIUM").
struct Badge {
    std::string text{};
};

using Trailing = std::variant<std::monostate, Text, Checkmark, Badge, Button>;

struct Row {
    std::string title{};
    Style titleStyle{};
    std::optional<Badge> titleBadge{};  // on the title's line, right after it
    std::vector<Text> details{};        // lines under the title
    std::variant<std::monostate, Symbol, Image> leading{};
    Trailing trailing{};
    std::function<void()> action{};      // empty: the row does not take taps
    std::vector<Button> swipeActions{};  // revealed by a swipe from the trailing edge
    // What the row stands for, stable across rebuilds (a key's id, a subject, a version), so
    // a renderer can tell a changed row from a new one. Empty: the row's position.
    std::string id{};
};

struct NavigationLink {
    Row row{};
    std::function<std::shared_ptr<Screen>()> destination{};
};

struct Toggle {
    std::string label{};
    std::string symbol{};
    bool isOn = false;
    std::function<void(bool)> onChange{};
};

struct Option {
    std::string value{};
    std::string label{};
};

struct Picker {
    std::string label{};
    std::string symbol{};
    std::vector<Option> options{};
    std::string selection{};  // an Option's value
    std::function<void(const std::string&)> onSelect{};
};

struct TextField {
    std::string placeholder{};
    std::string text{};  // the bound screen state
    bool secure = false;
    std::function<void(const std::string&)> onChange{};
    std::function<void()> onSubmit{};  // Enter in the field; may be empty
    std::optional<Button> button{};    // drawn beside the field ("添加")
};

struct Progress {
    std::string label{};
    std::optional<double> fraction{};  // 0…1; absent: indeterminate
};

struct Section {
    std::string header{};  // empty: none
    std::string footer{};  // empty: none
    std::vector<Node> rows{};
};

struct List {
    std::vector<Section> sections{};
};

enum class Align { leading, center };

struct Column {
    std::vector<Node> children{};
    int spacing = 0;
    int padding = 0;  // on every side; -1 for the platform's default margin
    Align align = Align::leading;
    bool scrolls = false;
    // On a translucent material card with rounded corners, filling the width it is given
    // (the notes box of a notice).
    bool boxed = false;
};

// A tappable card with a preview strip: equal vertical bands of the background colours,
// with dots of the accent colours over its centre.
struct Card {
    std::string title{};
    std::string subtitle{};
    std::vector<Rgb> bands{};
    std::vector<Rgb> dots{};
    std::optional<Badge> badge{};
    bool selected = false;  // checkmark and a tinted outline
    std::function<void()> action{};
};

struct Grid {
    int minColumnWidth = 0;
    int spacing = 0;
    int padding = 0;
    std::vector<Card> cards{};
};

struct Sheet {
    std::shared_ptr<Screen> screen{};
    std::function<void()> onDismiss{};  // the user closed it without the screen's own buttons
    bool medium = false;                // about half the screen's height rather than all of it
};

// An alert or a confirmation dialog: a title, an optional message and its actions. A
// confirmation dialog gets the platform's own cancel choice when it has no cancel action.
struct Alert {
    enum class Kind { alert, confirmation };
    Kind kind = Kind::alert;
    std::string title{};
    std::string message{};
    std::vector<Button> actions{};
    std::function<void()> onDismiss{};  // runs after any action, or when cancelled
};

enum class TitleDisplay { large, inlineSmall };

struct Page {
    std::string title{};
    TitleDisplay titleDisplay = TitleDisplay::inlineSmall;
    bool stackRoot = false;
    std::vector<Node> content{};
    std::vector<Button> toolbar{};  // at the trailing end of the top bar
    std::optional<Sheet> sheet{};
    std::optional<Alert> alert{};
};

struct Node {
    using Kind = std::variant<Page, List, Row, NavigationLink, Toggle, Picker, TextField, Button, Text, Symbol, Image,
                              Divider, Column, Grid, Progress>;
    Kind kind;

    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Node> && std::is_constructible_v<Kind, T>) Node(T&& value)
        : kind(std::forward<T>(value)) {}

    template <class T>
    const T* as() const {
        return std::get_if<T>(&kind);
    }
};

}  // namespace brevalon::ui
