#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/node.h"
#include "ui/screen.h"

namespace brevalon::fakes {

// Calls f on every node of a tree, depth first in display order. A page's sheet is a tree of
// its own and is not entered; its alert is not a node.
inline void visitNodes(const ui::Node& node, const std::function<void(const ui::Node&)>& f) {
    f(node);
    if (auto page = node.as<ui::Page>()) {
        for (const auto& child : page->content) visitNodes(child, f);
    } else if (auto list = node.as<ui::List>()) {
        for (const auto& section : list->sections)
            for (const auto& row : section.rows) visitNodes(row, f);
    } else if (auto column = node.as<ui::Column>()) {
        for (const auto& child : column->children) visitNodes(child, f);
    }
}

// Every text a user can read in a tree, in display order. Typed text is left out (secure
// fields show none), placeholders are in.
inline std::vector<std::string> visibleTexts(const ui::Node& tree) {
    std::vector<std::string> texts;
    auto add = [&](const std::string& text) {
        if (!text.empty()) texts.push_back(text);
    };
    auto addRow = [&](const ui::Row& row) {
        add(row.title);
        if (row.titleBadge) add(row.titleBadge->text);
        for (const auto& detail : row.details) add(detail.text);
        if (auto text = std::get_if<ui::Text>(&row.trailing)) add(text->text);
        if (auto badge = std::get_if<ui::Badge>(&row.trailing)) add(badge->text);
        if (auto button = std::get_if<ui::Button>(&row.trailing)) add(button->label);
    };
    visitNodes(tree, [&](const ui::Node& node) {
        if (auto page = node.as<ui::Page>()) {
            add(page->title);
            for (const auto& button : page->toolbar) add(button.label);
            if (page->alert) {
                add(page->alert->title);
                add(page->alert->message);
                for (const auto& button : page->alert->actions) add(button.label);
            }
        } else if (auto list = node.as<ui::List>()) {
            // Headers and footers go with their sections; rows follow through the visit.
            for (const auto& section : list->sections) {
                add(section.header);
                add(section.footer);
            }
        } else if (auto row = node.as<ui::Row>()) {
            addRow(*row);
        } else if (auto link = node.as<ui::NavigationLink>()) {
            addRow(link->row);
        } else if (auto toggle = node.as<ui::Toggle>()) {
            add(toggle->label);
        } else if (auto picker = node.as<ui::Picker>()) {
            add(picker->label);
            for (const auto& option : picker->options)
                if (option.value == picker->selection) add(option.label);
        } else if (auto field = node.as<ui::TextField>()) {
            add(field->placeholder);
            if (field->button) add(field->button->label);
        } else if (auto button = node.as<ui::Button>()) {
            add(button->label);
        } else if (auto text = node.as<ui::Text>()) {
            add(text->text);
        } else if (auto progress = node.as<ui::Progress>()) {
            add(progress->label);
        } else if (auto grid = node.as<ui::Grid>()) {
            for (const auto& card : grid->cards) {
                add(card.title);
                add(card.subtitle);
                if (card.badge) add(card.badge->text);
            }
        }
    });
    return texts;
}

// Drives screens as a user would, with no display: reads what is shown, presses, types,
// toggles, opens links, goes back, closes sheets. It behaves like the renderer: it reads a
// screen's body() again only after that screen published, so a screen that forgets to
// publish shows stale content here too. onAppear() runs when a screen is first shown and
// when the screen above it is popped. A missing or disabled control throws std::logic_error.
class UiDriver {
public:
    explicit UiDriver(std::shared_ptr<ui::Screen> root) {
        m_stack.push_back(std::move(root));
        m_stack.back()->onAppear();
    }

    // What the user sees: the sheet over the stack when one is presented, else its top page.
    ui::Node tree() { return render(visibleScreen()); }
    std::shared_ptr<ui::Screen> visibleScreen() {
        for (const auto& screen : m_stack)
            if (auto sheet = presentedSheet(screen)) return sheetTop(sheet->screen);
        return m_stack.back();
    }
    template <class T>
    T& screen() {
        auto typed = std::dynamic_pointer_cast<T>(visibleScreen());
        if (!typed) throw std::logic_error("the visible screen is of another type");
        return *typed;
    }
    std::size_t depth() const { return m_stack.size(); }
    bool sheetShown() {
        return std::any_of(m_stack.begin(), m_stack.end(),
                           [&](const auto& s) { return presentedSheet(s).has_value(); });
    }
    bool alertShown() { return page().alert.has_value(); }

    std::vector<std::string> texts() { return visibleTexts(tree()); }
    bool shows(std::string_view text) {
        auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    ui::Page page() {
        auto node = tree();
        auto page = node.as<ui::Page>();
        if (!page) throw std::logic_error("the visible screen's body is not a page");
        return *page;
    }

    // Finds the first node of kind T for which match holds.
    template <class T>
    std::optional<T> find(const std::function<bool(const T&)>& match) {
        std::optional<T> found;
        visitNodes(tree(), [&](const ui::Node& node) {
            if (auto value = node.as<T>(); value && !found && match(*value)) found = *value;
        });
        return found;
    }
    std::optional<ui::Toggle> toggleNamed(std::string_view label) {
        return find<ui::Toggle>([&](const ui::Toggle& t) { return t.label == label; });
    }
    std::optional<ui::TextField> field(std::string_view placeholder) {
        return find<ui::TextField>([&](const ui::TextField& f) { return f.placeholder == placeholder; });
    }
    std::optional<ui::Row> row(std::string_view title) {
        if (auto link = find<ui::NavigationLink>([&](const ui::NavigationLink& l) { return l.row.title == title; }))
            return link->row;
        return find<ui::Row>([&](const ui::Row& r) { return r.title == title; });
    }
    std::vector<ui::Card> cards() {
        auto grid = find<ui::Grid>([](const ui::Grid&) { return true; });
        return grid ? grid->cards : std::vector<ui::Card>{};
    }

    // Presses what carries this label: an alert's action while an alert is up (nothing else
    // can be reached then), else a toolbar button, a button, a button beside a field or at
    // the end of a row, a tappable row, or a card.
    void press(std::string_view label) {
        auto node = tree();  // keeps the sheet's screen alive while its action runs
        const ui::Page* page = node.as<ui::Page>();
        if (page && page->alert) {
            for (const auto& button : page->alert->actions)
                if (button.label == label) {
                    run(button);
                    if (page->alert->onDismiss) page->alert->onDismiss();
                    return;
                }
            throw std::logic_error("no alert action " + std::string(label));
        }
        if (page)
            for (const auto& button : page->toolbar)
                if (button.label == label) return run(button);
        std::function<void()> action;
        std::optional<ui::Button> button;
        visitNodes(node, [&](const ui::Node& n) {
            if (action || button) return;
            if (auto b = n.as<ui::Button>(); b && b->label == label) button = *b;
            if (auto f = n.as<ui::TextField>(); f && f->button && f->button->label == label) button = *f->button;
            if (auto r = n.as<ui::Row>()) {
                if (auto b = std::get_if<ui::Button>(&r->trailing); b && b->label == label)
                    button = *b;
                else if (r->title == label && r->action)
                    action = r->action;
            }
            if (auto g = n.as<ui::Grid>())
                for (const auto& card : g->cards)
                    if (card.title == label && !action) action = card.action;
        });
        if (button) return run(*button);
        if (!action) throw std::logic_error("nothing to press labelled " + std::string(label));
        action();
    }
    // Chooses the platform's own cancel in the alert or confirmation dialog that is up.
    void cancelAlert() {
        auto node = tree();
        const ui::Page* page = node.as<ui::Page>();
        if (!page || !page->alert) throw std::logic_error("no alert is shown");
        if (page->alert->onDismiss) page->alert->onDismiss();
    }
    // Whether the button with this label (standalone or beside a field) can be pressed.
    bool isEnabled(std::string_view label) {
        auto button = find<ui::Button>([&](const ui::Button& b) { return b.label == label; });
        if (!button)
            if (auto f =
                    find<ui::TextField>([&](const ui::TextField& f) { return f.button && f.button->label == label; }))
                button = f->button;
        if (!button) throw std::logic_error("no button " + std::string(label));
        return button->enabled;
    }
    // Swipes the row with this title and presses one of its swipe actions.
    void swipe(std::string_view rowTitle, std::string_view actionLabel) {
        auto node = tree();
        auto r = row(rowTitle);
        if (!r) throw std::logic_error("no row " + std::string(rowTitle));
        for (const auto& button : r->swipeActions)
            if (button.label == actionLabel) return run(button);
        throw std::logic_error("no swipe action " + std::string(actionLabel));
    }

    void type(std::string_view placeholder, const std::string& text) {
        auto node = tree();
        auto f = field(placeholder);
        if (!f) throw std::logic_error("no field " + std::string(placeholder));
        f->onChange(text);
    }
    void submit(std::string_view placeholder) {
        auto node = tree();
        auto f = field(placeholder);
        if (!f || !f->onSubmit) throw std::logic_error("no submittable field " + std::string(placeholder));
        f->onSubmit();
    }
    void toggle(std::string_view label, bool on) {
        auto node = tree();
        auto t = toggleNamed(label);
        if (!t) throw std::logic_error("no switch " + std::string(label));
        t->onChange(on);
    }
    void choose(std::string_view pickerLabel, std::string_view optionLabel) {
        auto node = tree();
        auto p = find<ui::Picker>([&](const ui::Picker& p) { return p.label == pickerLabel; });
        if (!p) throw std::logic_error("no picker " + std::string(pickerLabel));
        for (const auto& option : p->options)
            if (option.label == optionLabel) return p->onSelect(option.value);
        throw std::logic_error("no option " + std::string(optionLabel));
    }

    // Taps a navigation row: its destination is pushed and comes into view.
    void open(std::string_view title) {
        if (visibleScreen() != m_stack.back()) throw std::logic_error("links inside sheets are not driven");
        auto link = find<ui::NavigationLink>([&](const ui::NavigationLink& l) { return l.row.title == title; });
        if (!link) throw std::logic_error("no link " + std::string(title));
        m_stack.push_back(link->destination());
        m_stack.back()->onAppear();
    }
    void back() {
        if (m_stack.size() < 2) throw std::logic_error("nothing to go back from");
        m_stack.pop_back();
        prune();
        m_stack.back()->onAppear();
    }
    // The user closes the sheet by swiping it away.
    void dismissSheet() {
        for (const auto& screen : m_stack)
            if (auto sheet = presentedSheet(screen)) {
                if (sheet->onDismiss) sheet->onDismiss();
                return;
            }
        throw std::logic_error("no sheet is shown");
    }

    // How often the screen has published since it was first shown here.
    int publishes(const std::shared_ptr<ui::Screen>& screen) { return mount(screen).publishes; }

private:
    struct Mounted {
        std::shared_ptr<ui::Screen> screen;
        Subscription changes;
        std::shared_ptr<bool> stale = std::make_shared<bool>(true);
        std::optional<ui::Node> tree;
        int publishes = 0;
    };

    static void run(const ui::Button& button) {
        if (!button.enabled) throw std::logic_error("button is disabled: " + button.label);
        button.action();
    }

    Mounted& mount(const std::shared_ptr<ui::Screen>& screen) {
        auto it = m_mounted.find(screen.get());
        if (it != m_mounted.end()) return it->second;
        Mounted& m = m_mounted[screen.get()];
        m.screen = screen;
        m.changes = screen->subscribe([stale = m.stale, &count = m.publishes] {
            *stale = true;
            ++count;
        });
        return m;
    }
    ui::Node render(const std::shared_ptr<ui::Screen>& screen) {
        Mounted& m = mount(screen);
        if (*m.stale || !m.tree) {
            *m.stale = false;
            m.tree = screen->body();
        }
        return *m.tree;
    }
    std::optional<ui::Sheet> presentedSheet(const std::shared_ptr<ui::Screen>& screen) {
        auto node = render(screen);
        auto page = node.as<ui::Page>();
        if (page && page->sheet && page->sheet->screen) return page->sheet;
        return std::nullopt;
    }
    std::shared_ptr<ui::Screen> sheetTop(std::shared_ptr<ui::Screen> screen) {
        while (auto inner = presentedSheet(screen)) screen = inner->screen;
        return screen;
    }
    void prune() {
        for (auto it = m_mounted.begin(); it != m_mounted.end();) {
            bool onStack =
                std::any_of(m_stack.begin(), m_stack.end(), [&](const auto& s) { return s.get() == it->first; });
            it = onStack ? std::next(it) : m_mounted.erase(it);
        }
    }

    std::vector<std::shared_ptr<ui::Screen>> m_stack;
    std::map<const ui::Screen*, Mounted> m_mounted;
};

}  // namespace brevalon::fakes
