// Wiring: the page's events, the calls the shell makes into the page, and the start.
import { inShell, post, reportUncaughtErrors, setSecretsSource } from './bridge.js';
import { cleanText, cutText, isPlainObject } from './text.js';
import { addDays, dueText, guessDue, longDate, nextSchoolDay, todayKey } from './dates.js';
import { splitNotice } from './splitter.js';
import { loadFileConfig } from './ai.js';
import { VIEWS, board, config, look } from './state.js';
import { STORE_WAIT_MS, flushItems, holdWrites, itemsSettled, loadStored, onStorage, prefs, setPref, writeItems } from './storage.js';
import { applyBase, applyPack, applyTheme, baseThemeName, baseThemesCopy, chooseBaseTheme, DEFAULT_THEME } from './themes.js';
import { PICK_DATE, dueOptions, grouped, onNewDay, onRender, render, renderChips, viewItems } from './render.js';
import { addBatch, addOne, clearDone, deleteItem, renderUndo, setView, toggle, undo } from './actions.js';
import { closeDialog, openEdit, pickDate, wireDialogs, wireEditSheet } from './sheets.js';
import { addSplit, backToInput, closeSplit, openSplit, runSplit, splitLocally, toggleSplitItem, wireSplitSheet } from './split-sheet.js';
import { $, toast } from './toast.js';

// The version of web/config.json, put in by the bundler.
const VERSION = BOARD_VERSION;
reportUncaughtErrors();
setSecretsSource(() => [config.ai.builtinKey].concat(config.keys.map((k) => k.key)));

// ---- configuration from the shell ----
function applyConfig(cfg) {
  if (typeof cfg === 'string') { try { cfg = JSON.parse(cfg); } catch (e) { return; } }
  if (!isPlainObject(cfg)) return;
  if (Array.isArray(cfg.subjects)) {
    const list = [], seen = new Set();
    cfg.subjects.forEach((s) => {
      if (typeof s !== 'string') return;
      s = s.trim();
      if (s && !seen.has(s) && list.length < 60) { seen.add(s); list.push(s); }
    });
    if (list.length) config.subjects = list;
  }
  if (Array.isArray(cfg.keys)) {
    config.keys = cfg.keys.filter((k) => isPlainObject(k) && typeof k.key === 'string').map((k) => ({
      id: typeof k.id === 'string' ? k.id : '', name: typeof k.name === 'string' ? k.name : '', key: k.key
    }));
  }
  config.activeKeyId = typeof cfg.activeKeyId === 'string' ? cfg.activeKeyId : '';
  config.theme = typeof cfg.theme === 'string' ? cfg.theme : '';
  if (typeof prefs.subject === 'string' && config.subjects.indexOf(prefs.subject) >= 0) look.subject = prefs.subject;
  if (config.subjects.indexOf(look.subject) < 0) look.subject = config.subjects[0];
  chooseBaseTheme(false);
  renderChips();
  render();
}

function usePrefs() {
  const p = prefs;
  if (typeof p.view === 'string' && VIEWS.some((v) => v.id === p.view)) look.view = p.view;
  if (typeof p.subject === 'string' && config.subjects.indexOf(p.subject) >= 0) look.subject = p.subject;
  if (p.appearance === 'light' || p.appearance === 'dark') document.documentElement.setAttribute('data-appearance', p.appearance);
  else document.documentElement.removeAttribute('data-appearance');
  chooseBaseTheme(false);
  renderChips();
  render();
}

// ---- the day ----
// The board follows the calendar: at midnight, and when the machine wakes (timers sleep with it, so a short
// timer checks again), every "今天" and the views move on to the new day.
let dayTimer = 0;
function watchDay() {
  clearTimeout(dayTimer);
  const now = new Date();
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  dayTimer = setTimeout(checkDay, Math.max(50, Math.min(midnight - now + 50, 60000)));
}
function checkDay() { if (todayKey() !== look.lastToday) render(); else watchDay(); }
onRender(watchDay);
// A new day: the add row's date moves on with it unless the user chose one.
onNewDay((today, before) => {
  const sel = $('add-due'), chosen = sel.value;
  const keep = before && chosen !== nextSchoolDay(before);
  dueOptions(sel, keep ? chosen : nextSchoolDay(today), today);
});

// ---- quick add ----
// A due phrase in the text ("练习册第5页 下周三交") is the item's date, over the picker's; the phrase
// stays in the text. The picker goes back to its default after each add: a date picked once is not
// the next item's.
function onAdd(ev) {
  ev.preventDefault();
  const input = $('add-text'), text = cleanText(input.value);
  if (!text) { input.focus(); toast('先写下作业内容'); return; }
  const today = todayKey(), picker = $('add-due');
  let due = picker.value || null;
  if (due === PICK_DATE) due = null;
  due = guessDue(text, today) || due;
  input.value = '';
  dueOptions(picker, nextSchoolDay(today), today);
  addOne(look.subject, text, due);
}

// ---- share and full screen ----
function summary() {
  const today = todayKey(), items = viewItems(look.view, today);
  const view = VIEWS.find((v) => v.id === look.view).label;
  const lines = ['【作业 · ' + view + ' · ' + longDate(today) + '】'];
  if (!items.length) lines.push('没有作业');
  grouped(items).forEach((g) => {
    lines.push('', g.subject);
    g.items.forEach((it) => {
      lines.push((it.done ? '☑ ' : '☐ ') + it.text + (it.due ? '（截止' + dueText(it.due, today) + '）' : ''));
    });
  });
  const done = items.filter((it) => it.done).length;
  if (items.length) lines.push('', '已完成 ' + done + ' / ' + items.length);
  return lines.join('\n');
}
function share() {
  const text = summary();
  // The shell copies the text and says so in its own toast; a second message here would cover it.
  if (post({ type: 'share', text })) return;
  if (navigator.share) { navigator.share({ text }).catch(() => {}); return; }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).then(() => toast('作业清单已复制'), () => toast('无法复制到剪贴板'));
  } else toast('当前环境不支持分享');
}
// A shell that tells the page of full-screen mode (window.__brevalon.setFullscreen) keeps this page as it is;
// an older one loads the page anew in another view, and a short-lived note carries the state across.
function rememberFullscreen(on) { try { localStorage.setItem('board.fs', JSON.stringify({ on, t: Date.now() })); } catch (e) { /* private mode */ } }
function recallFullscreen() {
  try {
    const v = JSON.parse(localStorage.getItem('board.fs') || 'null');
    return !!(v && v.on === true && Date.now() - v.t < 8000);
  } catch (e) { return false; }
}
function setFullscreen(on) {
  look.fullscreen = on;
  document.documentElement.classList.toggle('focus', on);
  const b = $('btn-fullscreen');
  b.setAttribute('aria-pressed', String(on));
  b.setAttribute('aria-label', on ? '退出全屏' : '全屏专注模式');
}
function toggleFullscreen() {
  const on = !look.fullscreen;
  setFullscreen(on);
  if (inShell) { rememberFullscreen(on); post({ type: 'fullscreen', on }); return; }
  try {
    if (on && document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
    else if (!on && document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
  } catch (e) { /* the focused layout still applies */ }
}

// ---- reminders ----
// The shell reminds of homework: it gets the unfinished items that have a due date, up to a month
// late (the soonest first, texts kept short), whenever they change and after the stored ones are in.
// Its notification opens the board through showView(remindedView()).
const REMIND_OVERDUE_DAYS = 30;
let lastReminders = '';
function sendReminders() {
  if (!itemsSettled()) return;
  const list = board.items.filter((it) => !it.done && it.due && it.due >= addDays(todayKey(), -REMIND_OVERDUE_DAYS))
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : 0)).slice(0, 300)
    .map((it) => ({ id: String(it.id).slice(0, 64), text: cutText(it.text, 80), subject: cutText(it.subject, 16), due: it.due }));
  const text = JSON.stringify(list);
  if (text === lastReminders) return;
  lastReminders = text;
  post({ type: 'reminders', items: list });
}

// ---- events ----
function closestAct(el) {
  while (el && el !== document) { if (el.getAttribute && (el.hasAttribute('data-act') || el.hasAttribute('data-close'))) return el; el = el.parentNode; }
  return null;
}
// The second click of a double click lands on the next row's delete button, which has moved under the
// pointer: one double click deletes one item. Keyboard presses (detail 0) are never held back.
let lastDelete = 0;
function repeatedDelete(ev) {
  const now = Date.now(), repeated = ev.detail > 1 || (ev.detail !== 0 && now - lastDelete < 400);
  if (ev.detail !== 0) lastDelete = now;
  return repeated;
}
function wireClicks() {
  document.addEventListener('click', (ev) => {
    const el = closestAct(ev.target);
    if (!el) return;
    if (el.hasAttribute('data-close')) { const d = el.closest('dialog'); if (d) closeDialog(d); if (d && d.id === 'dlg-split') closeSplit(); return; }
    const act = el.getAttribute('data-act');
    const li = el.closest('.item');
    const id = li ? li.getAttribute('data-id') : null;
    if (act === 'toggle') toggle(id, ev.detail === 0);
    else if (act === 'edit') openEdit(id);
    else if (act === 'delete') { if (!repeatedDelete(ev)) deleteItem(id); }
    else if (act === 'open-split') openSplit();
    else if (act === 'view-all') setView('all');
    else if (act === 'clear-filters') clearFilters();
    else if (act === 'do-split') runSplit();
    else if (act === 'split-local') splitLocally($('split-text').value);
    else if (act === 'split-back') backToInput();
    else if (act === 'split-add') addSplit();
    else if (act === 'split-toggle') toggleSplitItem(el);
  });
}
function arrowKeys(container, selector, onPick) {
  container.addEventListener('keydown', (ev) => {
    if (ev.key !== 'ArrowLeft' && ev.key !== 'ArrowRight') return;
    const all = Array.from(container.querySelectorAll(selector));
    const i = all.indexOf(document.activeElement);
    if (i < 0) return;
    const next = all[(i + (ev.key === 'ArrowRight' ? 1 : all.length - 1)) % all.length];
    ev.preventDefault();
    onPick(next);
    const again = container.querySelector(selector + '[tabindex="0"]');
    if (again) again.focus();
  });
}
function pickSubject(s) {
  look.subject = s;
  setPref('subject', s);
  renderChips();
}
function clearFilters() {
  look.query = ''; look.filterSubject = '';
  $('search').value = ''; $('filter-subject').value = '';
  render();
  $('search').focus();
}
// The subject row scrolls sideways with a mouse wheel and by dragging, not only by touch.
function wireChipScrolling() {
  const row = $('chips');
  let drag = null;
  row.addEventListener('wheel', (ev) => {
    if (row.scrollWidth <= row.clientWidth + 1) return;
    let d = Math.abs(ev.deltaX) > Math.abs(ev.deltaY) ? ev.deltaX : ev.deltaY;
    if (ev.deltaMode === 1) d *= 16;
    const was = row.scrollLeft;
    row.scrollLeft = was + d;
    if (row.scrollLeft !== was) ev.preventDefault();
  }, { passive: false });
  row.addEventListener('pointerdown', (ev) => {
    if (ev.pointerType !== 'mouse' || ev.button !== 0) return;
    drag = { x: ev.clientX, left: row.scrollLeft, moved: false, id: ev.pointerId };
  });
  row.addEventListener('pointermove', (ev) => {
    if (!drag) return;
    const dx = ev.clientX - drag.x;
    if (!drag.moved && Math.abs(dx) > 5) {
      drag.moved = true;
      row.classList.add('dragging');
      try { row.setPointerCapture(drag.id); } catch (e) { /* a pointer the engine no longer tracks */ }
    }
    if (drag.moved) row.scrollLeft = drag.left - dx;
  });
  const end = () => {
    if (drag && drag.moved) { const was = drag; setTimeout(() => { if (drag === was) drag = null; }, 0); }
    else drag = null;
    row.classList.remove('dragging');
  };
  row.addEventListener('pointerup', end);
  row.addEventListener('pointercancel', end);
  // A drag that ends over a chip is not a tap on it.
  row.addEventListener('click', (ev) => { if (drag && drag.moved) { ev.stopImmediatePropagation(); ev.preventDefault(); drag = null; } }, true);
}
// On a phone the add card unfolds (subjects, date, 粘贴拆分) while it is in use, and folds again when
// focus leaves it with nothing typed.
function wireAddCard() {
  const card = $('add-card');
  card.addEventListener('focusin', () => card.classList.add('open'));
  card.addEventListener('focusout', () => setTimeout(() => {
    if (!card.contains(document.activeElement) && !$('add-text').value.trim()) card.classList.remove('open');
  }, 0));
}
function wire() {
  wireClicks();
  wireAddCard();
  wireDialogs();
  wireEditSheet();
  wireSplitSheet();
  wireChipScrolling();
  $('tabs').addEventListener('click', (ev) => { const b = ev.target.closest('[data-view]'); if (b) setView(b.getAttribute('data-view')); });
  arrowKeys($('tabs'), '[data-view]', (b) => setView(b.getAttribute('data-view')));
  arrowKeys($('chips'), '[data-subject]', (b) => pickSubject(b.getAttribute('data-subject')));
  $('chips').addEventListener('click', (ev) => { const b = ev.target.closest('[data-subject]'); if (b) { pickSubject(b.getAttribute('data-subject')); $('add-text').focus(); } });
  $('add-form').addEventListener('submit', onAdd);
  $('btn-clear-done').addEventListener('click', clearDone);
  $('btn-undo').addEventListener('click', () => undo());
  // Ctrl+Z undoes the last change to the items, except in a field that still holds text of its own to undo.
  document.addEventListener('keydown', (ev) => {
    if (!(ev.ctrlKey || ev.metaKey) || ev.shiftKey || ev.altKey || (ev.key !== 'z' && ev.key !== 'Z')) return;
    const t = ev.target, typing = t && (t.isContentEditable || (/^(TEXTAREA|INPUT)$/.test(t.tagName) && t.type !== 'checkbox'));
    if ((typing && t.value) || document.querySelector('dialog[open]') || !board.history.top) return;
    ev.preventDefault();
    undo();
  });
  document.addEventListener('change', (ev) => {
    const sel = ev.target;
    if (sel.tagName !== 'SELECT' || !sel.hasAttribute('data-due')) return;
    if (sel.closest('#add-card')) $('add-card').classList.add('open');   // a date being picked shows
    if (sel.value === PICK_DATE) pickDate(sel); else sel.setAttribute('data-due', sel.value);
  });
  $('search').addEventListener('input', (ev) => { look.query = ev.target.value; render(); });
  $('filter-subject').addEventListener('change', (ev) => { look.filterSubject = ev.target.value; render(); });
  $('btn-share').addEventListener('click', share);
  $('btn-fullscreen').addEventListener('click', toggleFullscreen);
  $('btn-split').addEventListener('click', () => openSplit());
  $('btn-split2').addEventListener('click', () => openSplit());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') { post({ type: 'configReady' }); render(); } else flushItems();
  });
  window.addEventListener('focus', checkDay);
  window.addEventListener('pageshow', checkDay);
  window.addEventListener('pagehide', flushItems);
  if (window.matchMedia) {
    const mq = window.matchMedia('(prefers-color-scheme: dark)');
    const onScheme = () => post({ type: 'themeApplied', name: baseThemeName(), dark: mq.matches });
    if (mq.addEventListener) mq.addEventListener('change', onScheme); else if (mq.addListener) mq.addListener(onScheme);
  }
}

// A subject renamed in the settings: its items, the chosen chip and the filter move with it. The new
// list of subjects follows in the configuration.
function renameSubject(from, to) {
  if (typeof from !== 'string' || typeof to !== 'string' || !to.trim() || from === to.trim()) return 0;
  to = to.trim();
  const moved = board.renameSubject(from, to);
  config.subjects = config.subjects.map((s) => (s === from ? to : s));
  if (look.subject === from) { look.subject = to; setPref('subject', to); }
  if (look.filterSubject === from) look.filterSubject = to;
  if (moved) writeItems();
  renderChips();
  render();
  return moved;
}

// ---- what the shell calls ----
window.__qzApplyConfig = applyConfig;
window.__qzApplyTheme = applyTheme;
window.__brevalon = {
  version: VERSION,
  applyPack,
  applyTheme,
  splitNotice: (text, opts) => {
    const o = isPlainObject(opts) ? opts : {};
    return splitNotice(text, { subjects: Array.isArray(o.subjects) && o.subjects.length ? o.subjects : config.subjects, today: o.today });
  },
  nextSchoolDay: (from) => nextSchoolDay(from || todayKey()),
  summary,
  addBatch: (list) => addBatch(list, look.subject),
  undo: () => undo(),
  baseThemes: baseThemesCopy,
  renameSubject,
  holdWrites,
  // The window's full-screen mode as the shell has it, whoever changed it: the layout and the button follow.
  setFullscreen: (on) => setFullscreen(on === true),
  setAppearance: (mode) => { setPref('appearance', mode === 'light' || mode === 'dark' ? mode : 'auto'); usePrefs(); },
  showView: (v) => { if (VIEWS.some((x) => x.id === v)) { setView(v); window.scrollTo(0, 0); } },
  // The view a reminder speaks of: 今天 while something is overdue (as far back as reminders go) or due
  // today, else 明天.
  remindedView: () => {
    const today = todayKey(), oldest = addDays(today, -REMIND_OVERDUE_DAYS);
    return board.items.some((it) => !it.done && it.due && it.due >= oldest && it.due <= today) ? 'today' : 'tomorrow';
  }
};

// ---- start ----
onStorage({
  itemsLoaded: render,
  prefsLoaded: usePrefs,
  written: sendReminders,
  full: () => toast('浏览器存储已满，最近的修改没能保存')
});
wire();
$('ver').textContent = VERSION;
applyBase(DEFAULT_THEME);
renderChips();
setFullscreen(inShell ? recallFullscreen() : false);
loadStored();
render();
renderUndo();
// The store usually answers within a frame; only a slow answer is worth a word.
setTimeout(() => { const w = document.querySelector('#list .loading span'); if (w) w.hidden = false; }, 300);
if (window.performance && performance.mark) performance.mark('brevalon-ready');
post({ type: 'ready' });
loadFileConfig();
[STORE_WAIT_MS + 100, 5000].forEach((ms) => setTimeout(sendReminders, ms));   // a late store answer too
