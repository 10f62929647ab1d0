// Contrast of the board page in every base theme, light and dark, as the real engine draws it: every
// text against what is behind it at least 4.5:1, every control border, focus ring, icon and state mark
// at least 3:1 (WCAG 2.2 AA). The themes come from the page's own table, so a theme added there is
// checked too, and that table must match the native one the gallery draws its cards from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "board_page.h"
#include "themes/builtin/base_theme.h"

using namespace brevalon;
using namespace brevalon::testing;

namespace {

// Walks what is on screen and gives {failures: [...], text: lowest text ratio, ui: lowest non-text ratio}.
// Colours behind an element are its ancestors' backgrounds laid over each other from the root down, so
// translucent tints count as drawn; opacity on the way down fades the text.
const char* auditScript = R"js(
const parse = (c) => {
  let m = /^rgba?\(([^)]*)\)$/.exec(c);
  if (m) { const p = m[1].split(/[\s,\/]+/).filter(Boolean).map(Number); return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1]; }
  m = /^color\(srgb ([^)]*)\)$/.exec(c);
  if (m) { const p = m[1].split(/[\s\/]+/).filter(Boolean).map(Number); return [p[0] * 255, p[1] * 255, p[2] * 255, p.length > 3 ? p[3] : 1]; }
  if (c === 'transparent' || c === '') return [0, 0, 0, 0];
  throw new Error('unknown colour ' + c);
};
const over = (top, under) => { const a = top[3]; return [0, 1, 2].map(i => top[i] * a + under[i] * (1 - a)).concat([1]); };
const lum = (c) => { const f = v => { v /= 255; return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * f(c[0]) + 0.7152 * f(c[1]) + 0.0722 * f(c[2]); };
const ratio = (a, b) => { const x = lum(a), y = lum(b); return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };
const chain = (el) => { const l = []; for (let e = el; e && e.nodeType === 1; e = e.parentElement) l.unshift(e); return l; };
const behind = (el) => chain(el).reduce((c, e) => over(parse(getComputedStyle(e).backgroundColor), c), [255, 255, 255, 1]);
const fade = (el) => chain(el).reduce((a, e) => a * Number(getComputedStyle(e).opacity), 1);
const inactive = (el) => chain(el).some(e => e.matches(':disabled, [aria-disabled=true]'));
const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility === 'visible' &&
  !el.closest('.sr-only') && fade(el) > 0.01;
const name = (el) => el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') + (el.className && typeof el.className === 'string' ? '.' + el.className.trim().split(/\s+/).join('.') : '');
const open = document.querySelector('dialog[open]');
const scope = open || document.body;
const out = { failures: [], text: 99, ui: 99 };
const check = (kind, el, what, fg, bg, need) => {
  const r = ratio(over(fg, bg), bg);
  out[kind] = Math.min(out[kind], r);
  if (r < need) out.failures.push(name(el) + ' ' + what + ' ' + r.toFixed(2) + ' < ' + need +
    (kind === 'text' ? ' «' + (el.value || el.placeholder || el.textContent).trim().slice(0, 20) + '»' : ''));
};
const withAlpha = (c, a) => [c[0], c[1], c[2], c[3] * a];

// Text, wherever a text node or a field's value shows.
for (const el of scope.querySelectorAll('*')) {
  if (/^(SCRIPT|STYLE|OPTION|svg|path|circle)$/.test(el.tagName) || !shown(el) || inactive(el)) continue;
  const cs = getComputedStyle(el);
  const own = [...el.childNodes].some(n => n.nodeType === 3 && n.textContent.trim());
  const field = /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName);
  if (own || (field && (el.value || el.tagName === 'SELECT')))
    check('text', el, 'text', withAlpha(parse(cs.color), fade(el)), behind(el), 4.5);
  if (field && el.tagName !== 'SELECT' && !el.value && el.placeholder)
    check('text', el, 'placeholder', parse(getComputedStyle(el, '::placeholder').color), behind(el), 4.5);
}
// Controls: their borders against what is outside and inside them, fields always bordered, icons, state marks.
const controls = [...scope.querySelectorAll('button, input, select, textarea, [role=checkbox], [role=radio], [role=tab]')]
  .filter(el => shown(el) && !inactive(el));
for (const el of controls) {
  const cs = getComputedStyle(el), outside = behind(el.parentElement), inside = behind(el);
  let bordered = false;
  for (const side of ['Top', 'Right', 'Bottom', 'Left']) {
    const w = parseFloat(cs['border' + side + 'Width']), c = parse(cs['border' + side + 'Color']);
    if (!(w > 0) || cs['border' + side + 'Style'] === 'none' || c[3] === 0) continue;
    if (el.matches('[aria-checked=true], [aria-selected=true]') && ratio(over(c, outside), inside) < 1.01) continue;  // the fill's own edge
    bordered = true;
    check('ui', el, 'border', c, outside, 3);
    if (/^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName)) check('ui', el, 'border inside', c, inside, 3);
  }
  if (/^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName) && !bordered) out.failures.push(name(el) + ' field without a border');
  if (el.matches('[role=radio][aria-checked=true], [role=tab][aria-selected=true]'))
    check('ui', el, 'selected fill', parse(cs.backgroundColor), outside, 3);
  for (const svg of el.querySelectorAll('svg')) check('ui', el, 'icon', parse(getComputedStyle(svg).stroke), inside, 3);
}
for (const mark of scope.querySelectorAll('.check span')) {
  if (!shown(mark)) continue;
  const cs = getComputedStyle(mark), outside = behind(mark.parentElement);
  const on = mark.parentElement.getAttribute('aria-checked') === 'true';
  check('ui', mark, on ? 'ticked fill' : 'ring', parse(on ? cs.backgroundColor : cs.borderTopColor), outside, 3);
  if (on) check('ui', mark, 'tick', parse(getComputedStyle(mark, '::after').borderRightColor), behind(mark), 3);
}
for (const bar of scope.querySelectorAll('.track i')) {
  if (shown(bar) && bar.getBoundingClientRect().width > 0)
    check('ui', bar, 'progress', parse(getComputedStyle(bar).backgroundColor), behind(bar.parentElement), 3);
}
// Focus: every reachable control shows a ring when focused from the keyboard.
for (const el of controls) {
  if (el.tabIndex < 0 && !el.matches('[role=radio], [role=tab]')) continue;
  el.focus({ preventScroll: true });
  if (document.activeElement !== el) continue;
  const cs = getComputedStyle(el);
  if (!el.matches(':focus-visible') || cs.outlineStyle === 'none' || parseFloat(cs.outlineWidth) < 2) {
    out.failures.push(name(el) + ' no visible focus ring');
    continue;
  }
  check('ui', el, 'focus ring', parse(cs.outlineColor), behind(el.parentElement), 3);
}
if (document.activeElement) document.activeElement.blur();
return out;
)js";

// One state of the page to audit. Both scripts are pasted raw into the braces of an arrow
// function, so each has to be complete JavaScript statements; only the name is quoted as a string.
struct Scene {
    const char* name;
    const char* setUp;  // script run before the audit, after the theme is applied
    // Has to bring back five rows with no dialog open. The runner polls for that up to 200 times,
    // 10 ms apart, and gives up on the palette's remaining scenes if it doesn't happen.
    const char* tearDown;
};

}  // namespace

// Equal sizes plus every native name being found on the page means neither table has a theme the
// other lacks, so the loop only needs to run over the native side.
TEST(BoardContrast, ThePagesBaseThemesAreTheNativeTable) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    auto themes = p.eval("return window.__brevalon.baseThemes();");
    ASSERT_TRUE(themes.is_object());
    EXPECT_EQ(themes.size(), BaseTheme::all().size());
    for (const auto& t : BaseTheme::all()) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(themes.contains(t.name));
        // The page gives each theme as an array, so position matters here: light background, light
        // accent, dark background, dark accent.
        EXPECT_EQ(themes[t.name], Json::array({t.lightBG, t.lightAccent, t.darkBG, t.darkAccent}));
    }
}

// One page serves the whole run. For each theme, in light and then dark, a single script walks
// through the seven scenes and returns one audit result per scene: 12 themes, 2 appearances and 7
// scenes make 168 audits. Scenes share the page's state, so each one has to undo what it did
// before the next starts.
TEST(BoardContrast, EveryBaseThemeLightAndDarkMeetsWcagAA) {
    BoardPage p;
    Json items = Json::array();
    // The due field counts days from today, with 99 standing for no date, which is stored as null.
    struct Seed {
        const char* subject;
        const char* text;
        int due;
        bool done;
    };
    // Ids come from the array's size before the push, so these rows are s0 to s4 in this order.
    // The scenes pick rows by id (s1 is today's item, s3 is tomorrow's), so reordering the seeds
    // changes what the scenes act on. The mix gives the audit an overdue, a due today, a done, a
    // future and an undated row.
    for (auto s :
         {Seed{"数学", "逾期的作业", -2, false}, Seed{"语文", "今天交的", 0, false}, Seed{"语文", "做完了的", 1, true},
          Seed{"英语", "明天交的", 1, false}, Seed{"物理", "没有日期", 99, false}})
        items.push_back({{"id", std::string("s") + std::to_string(items.size())},
                         {"subject", s.subject},
                         {"text", s.text},
                         {"due", s.due == 99 ? Json() : Json(dayKey(s.due))},
                         {"done", s.done},
                         {"created", 1}});
    // The store is filled before the page loads, so the rows come in through the normal start-up
    // path instead of being typed in.
    p.h.store->set(items, "board.items");
    // The scenes count on five rows whatever their dates, so the view is set to the one that shows
    // them together.
    p.h.store->set(Json{{"view", "all"}}, "board.prefs");
    gtk_widget_set_size_request(p.h.view->widget(), 360, 720);
    ASSERT_TRUE(p.start());
    // This has to follow the "ready" wait: the script calls the page's function only if it already
    // exists and otherwise does nothing.
    p.configure(defaultConfig);
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 5"));
    // What is measured is the settled look, not a toast halfway through fading in.
    p.eval(
        "const s = document.createElement('style'); s.textContent = '*, *::after { transition: none !important; }';"
        "document.head.appendChild(s); return true;");

    // The order and the clean-up matter because undo history carries over between scenes. The
    // first scene deletes s3 so that the toast shows, then undoes it through the toast's own
    // button. The last one clears the done item, deletes the rest, and presses undo until the
    // button goes off. Its two while loops need each click to update the page at once, since
    // nothing else can run in the page while they spin.
    const Scene scenes[] = {
        {"board", "document.querySelector('.item[data-id=s3] .del').click();",
         "document.querySelector('#toast button').click();"},
        {"full screen", "document.getElementById('btn-fullscreen').click();",
         "document.getElementById('btn-fullscreen').click();"},
        {"edit sheet", "document.querySelector('.item[data-id=s1] .body').click();",
         "document.getElementById('dlg-edit').close();"},
        {"date field",
         "document.querySelector('.item[data-id=s1] .body').click(); const s = document.getElementById('edit-due');"
         "s.value = 'pick'; s.dispatchEvent(new Event('change', {bubbles: true}));",
         "document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));"
         "document.getElementById('dlg-edit').close();"},
        {"paste sheet", "document.getElementById('btn-split').click();",
         "document.getElementById('dlg-split').close();"},
        {"nothing found",
         "const s = document.getElementById('search'); s.value = '没有这种作业';"
         "s.dispatchEvent(new Event('input', {bubbles: true}));",
         "document.querySelector('[data-act=clear-filters]').click();"},
        {"empty board",
         "document.getElementById('btn-clear-done').click();"
         "while (document.querySelector('.item .del')) document.querySelector('.item .del').click();",
         "while (!document.getElementById('btn-undo').disabled) document.getElementById('btn-undo').click();"},
    };
    // One round trip per palette: the audit is installed once and every scene runs inside the page.
    p.eval(std::string("window.__contrastAudit = () => {") + auditScript + "}; return true;");
    // This becomes the source text of a JavaScript array of {name, setUp, tearDown} objects. The
    // comma left after the last object is legal there.
    std::string sceneList = "[";
    for (const auto& scene : scenes)
        sceneList += std::string("{name: ") + js(scene.name) + ", setUp: () => { " + scene.setUp +
                     " }, tearDown: () => { " + scene.tearDown + " }},";
    sceneList += "]";
    // Two animation frames pass between setting a scene up and auditing it, so styles and layout
    // have been through a frame. A scene that doesn't close ends the loop with an extra failure
    // entry: if the third one sticks, three audits and that entry come back, 4 results instead of
    // 7.
    const std::string runScenes =
        "const frame = () => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));"
        "const settled = () => document.querySelectorAll('.item').length === 5 && "
        "!document.querySelector('dialog[open]');"
        "const out = [];"
        "for (const scene of " +
        sceneList +
        ") {"
        "  scene.setUp(); await frame();"
        "  const r = window.__contrastAudit(); r.scene = scene.name; out.push(r);"
        "  scene.tearDown();"
        "  for (let i = 0; i < 200 && !settled(); i++) await new Promise(r => setTimeout(r, 10));"
        "  if (!settled()) { out.push({scene: scene.name, failures: ['the scene did not close'], text: 0, ui: 0}); "
        "break; }"
        "}"
        "return out;";

    auto names = p.eval("return Object.keys(window.__brevalon.baseThemes());");
    // The names come from the page, so a new theme is audited without being listed here, but this
    // count has to be raised with it.
    ASSERT_EQ(names.size(), 12u);
    std::printf("%-6s %-5s %10s %10s\n", "theme", "", "min text", "min ui");
    for (const auto& themeName : names) {
        for (bool dark : {false, true}) {
            std::string palette = themeName.get<std::string>() + (dark ? " dark" : " light");
            SCOPED_TRACE(palette);
            // The script exactly as the theme gallery builds it.
            p.h.view->evaluateScript("window.__qzApplyTheme && window.__qzApplyTheme('" + themeName.get<std::string>() +
                                     "');");
            // Setting the attribute on the root element picks the appearance directly, so the run
            // doesn't depend on the desktop's colour scheme.
            p.eval(std::string("document.documentElement.setAttribute('data-appearance', '") +
                   (dark ? "dark" : "light") + "'); return true;");
            auto results = p.eval(runScenes);
            // A run cut short usually shows up here as a wrong count. If the sixth scene is the
            // one that sticks, six audits and the failure entry add up to 7 again, and the check
            // of the failures below catches it.
            ASSERT_TRUE(results.is_array() && results.size() == std::size(scenes)) << results.dump();
            // Contrast ratios can't go above 21 (1.05 / 0.05), so 99 is replaced by the first real
            // measurement.
            double text = 99, ui = 99;
            for (const auto& r : results) {
                SCOPED_TRACE(r["scene"].get<std::string>());
                // Comparing the whole list makes a failed test print each offending element with
                // its ratio. As an EXPECT it lets the remaining scenes and palettes report too.
                EXPECT_EQ(r["failures"], Json::array());
                text = std::min(text, r["text"].get<double>());
                ui = std::min(ui, r["ui"].get<double>());
            }
            // The lowest ratios are printed for passing palettes as well, which shows how much
            // room a colour has before it drops under 4.5 for text or 3 for the rest.
            std::printf("%-6s %-5s %10.2f %10.2f\n", themeName.get<std::string>().c_str(), dark ? "dark" : "light",
                        text, ui);
        }
    }
}
