// Draws the board from the items and how the user is looking at them: tabs, filters, progress, the list,
// the subject chips and the date lists.
import { esc } from './text.js';
import { WEEKDAYS, addDays, daysBetween, dueText, endOfWeek, longDate, nextSchoolDay, parseDay, todayKey } from './dates.js';
import { subjectHue } from './palette.js';
import { VIEWS, board, config, look } from './state.js';
import { itemsSettled } from './storage.js';
import { packName } from './themes.js';
import { $ } from './toast.js';

let rangeCache = { today: '' };
function ranges(today) {
  if (rangeCache.today !== today) rangeCache = { today, tomorrow: addDays(today, 1), weekEnd: endOfWeek(today) };
  return rangeCache;
}
export function isOverdue(it, today) { return !it.done && !!it.due && it.due < today; }
export function inView(it, view, today) {
  const r = ranges(today);
  const overdue = isOverdue(it, today);
  if (view === 'all') return true;
  if (view === 'today') return it.due === today || overdue;
  if (view === 'tomorrow') return it.due === r.tomorrow;
  return (it.due && it.due >= today && it.due <= r.weekEnd) || overdue;
}
export function viewItems(view, today) { return board.items.filter((it) => inView(it, view, today)); }

// The search box and the subject filter narrow what the current view lists; every word typed must appear.
export function filtering() { return !!(look.query.trim() || look.filterSubject); }
export function matchesFilters(it) {
  if (look.filterSubject && it.subject !== look.filterSubject) return false;
  const words = look.query.toLowerCase().split(/\s+/).filter(Boolean);
  const hay = (it.subject + ' ' + it.text).toLowerCase();
  return words.every((w) => hay.indexOf(w) >= 0);
}
export function grouped(items) {
  const order = config.subjects.slice(), groups = {};
  items.forEach((it) => {
    if (!groups[it.subject]) { groups[it.subject] = []; if (order.indexOf(it.subject) < 0) order.push(it.subject); }
    groups[it.subject].push(it);
  });
  return order.filter((s) => groups[s]).map((s) => ({
    subject: s,
    items: groups[s].sort((a, b) => {
      if (a.done !== b.done) return a.done ? 1 : -1;
      const ad = a.due || '9999', bd = b.due || '9999';
      return ad < bd ? -1 : ad > bd ? 1 : a.created - b.created;
    })
  }));
}

const ICON_DEL = '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 7h16M10 11v6M14 11v6M6 7l1 12a2 2 0 0 0 2 2h6a2 2 0 0 0 2-2l1-12M9 7V4h6v3"/></svg>';
// Each due date is said once: as a badge when it is today or past, as text otherwise.
function dueMeta(it, today) {
  if (isOverdue(it, today)) return '<span class="badge over">逾期 ' + daysBetween(it.due, today) + ' 天</span>' + esc(dueText(it.due, today));
  if (!it.done && it.due === today) return '<span class="badge soon">今天截止</span>';
  return esc(it.due ? '截止 ' + dueText(it.due, today) : '未设截止日期');
}
export function renderItem(it, today, withSubject) {
  const overdue = isOverdue(it, today);
  const meta = (withSubject ? '<span class="subj">' + esc(it.subject) + '</span>' : '') + dueMeta(it, today);
  const label = esc(it.subject + '：' + it.text);
  return '<li class="item' + (it.done ? ' done' : '') + (overdue ? ' overdue' : '') + '" data-id="' + esc(it.id) + '">' +
    '<button class="check" type="button" role="checkbox" aria-checked="' + it.done + '" data-act="toggle" aria-label="完成：' + label + '"><span></span></button>' +
    '<button class="body" type="button" data-act="edit" aria-label="编辑：' + label + (overdue ? '，已逾期' : '') + '">' +
    '<span class="t">' + esc(it.text) + '</span><span class="m">' + meta + '</span></button>' +
    '<button class="icon-btn del" type="button" data-act="delete" aria-label="删除：' + label + '">' + ICON_DEL + '</button></li>';
}
const ICON_BOOK = '<svg viewBox="0 0 24 24"><path d="M4 5a2 2 0 0 1 2-2h13v16H6a2 2 0 0 0-2 2z"/><path d="M4 21V5M8 7h7M8 11h5"/></svg>';
const ICON_OK = '<svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.6 2.6L16 9.5"/></svg>';
function emptyState(view) {
  if (board.items.length && filtering()) {
    return '<div class="empty card"><h3>没有找到匹配的作业</h3><p>换个关键词，或者看看别的科目。</p>' +
      '<button class="btn ghost" type="button" data-act="clear-filters">清除筛选</button></div>';
  }
  if (!board.items.length) {
    return '<div class="empty card"><div class="big" aria-hidden="true">' + ICON_BOOK + '</div><h3>还没有作业</h3>' +
      '<p>选一个科目，在上面写下作业并点「添加」；<br>或者把老师发的通知整段粘贴进来，自动按科目拆分。</p>' +
      '<button class="btn" type="button" data-act="open-split">粘贴老师的通知</button></div>';
  }
  const msg = { today: ['今天没有要交的作业', '看看明天的吧。'], tomorrow: ['明天没有要交的作业', '在上面添加，截止日期默认是下一个上学日。'],
    week: ['这周没有要交的作业', '切换到「全部」查看所有作业。'], all: ['', ''] }[view];
  return '<div class="empty card"><div class="big" aria-hidden="true">' + ICON_OK + '</div><h3>' + msg[0] + '</h3><p>' + msg[1] + '</p>' +
    '<button class="btn ghost" type="button" data-act="view-all">查看全部作业</button></div>';
}
export function renderTabs(today) {
  let html = '';
  VIEWS.forEach((v) => {
    const n = viewItems(v.id, today).filter((it) => !it.done).length;
    const sel = v.id === look.view;
    html += '<button class="tab" type="button" role="tab" id="tab-' + v.id + '" aria-controls="list" aria-selected="' + sel + '" tabindex="' + (sel ? 0 : -1) +
      '" data-view="' + v.id + '">' + v.label + (n ? '<span class="n" aria-label="，' + n + ' 项未完成">' + n + '</span>' : '') + '</button>';
  });
  $('tabs').innerHTML = html;
}
export function openCount(items) {
  const open = items.filter((it) => !it.done).length;
  return open ? open + ' 项待完成' : '已完成';
}
function groupStyle(subject) { return '--sc:hsl(' + subjectHue(subject) + ' 55% 52%)'; }

let dayHook = () => {};
export function onNewDay(fn) { dayHook = fn; }
let renderHook = () => {};
// Runs at every redraw: the day's timer is armed again from the clock as it reads now.
export function onRender(fn) { renderHook = fn; }

export function render() {
  const today = todayKey();
  if (today !== look.lastToday) {
    const before = look.lastToday;
    look.lastToday = today;
    dayHook(today, before);
  }
  renderHook();
  $('today-label').textContent = longDate(today) + (packName() ? ' · ' + packName() : '');
  renderTabs(today);
  if (!itemsSettled() && !board.items.length) return;
  renderFilters();
  const items = viewItems(look.view, today).filter(matchesFilters);
  look.shown = items;
  renderProgress();
  if (!items.length) { $('list').innerHTML = emptyState(look.view); return; }
  // What is overdue comes first, across subjects, oldest first.
  const late = items.filter((it) => isOverdue(it, today)).sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : a.created - b.created));
  let html = late.length ? '<section class="group overdue" aria-label="已逾期"><h2><span class="dot" aria-hidden="true"></span>已逾期' +
    '<span class="cnt">' + openCount(late) + '</span></h2><ul class="card">' +
    late.map((it) => renderItem(it, today, true)).join('') + '</ul></section>' : '';
  grouped(items.filter((it) => !isOverdue(it, today))).forEach((g) => {
    html += '<section class="group" style="' + groupStyle(g.subject) + '" aria-label="' + esc(g.subject) + '">' +
      '<h2><span class="dot" aria-hidden="true"></span>' + esc(g.subject) + '<span class="cnt">' + openCount(g.items) + '</span></h2>' +
      '<ul class="card">' + g.items.map((it) => renderItem(it, today)).join('') + '</ul></section>';
  });
  $('list').innerHTML = html;
}

let filterKey = null;
function renderFilters() {
  $('filters').hidden = !board.items.length && !filtering();
  const names = config.subjects.slice();
  board.items.forEach((it) => { if (names.indexOf(it.subject) < 0) names.push(it.subject); });
  const key = names.join('\n');
  if (key === filterKey) return;
  filterKey = key;
  const sel = $('filter-subject');
  sel.innerHTML = '<option value="">全部科目</option>' + names.map((n) => '<option>' + esc(n) + '</option>').join('');
  if (names.indexOf(look.filterSubject) < 0) look.filterSubject = '';
  sel.value = look.filterSubject;
}

// Progress of what the list shows: an item ticked off stays in view (and counted) until the list is redrawn.
export function renderProgress() {
  const items = look.shown || [];
  const done = items.filter((it) => it.done).length;
  const allDone = board.items.filter((it) => it.done).length;
  $('progress').hidden = !items.length;
  $('progress-label').innerHTML = '已完成 <b>' + done + '</b> / ' + items.length + (done === items.length && items.length ? ' · 全部完成，真棒！' : '');
  const bar = $('progress-bar');
  bar.setAttribute('aria-valuemax', String(items.length));
  bar.setAttribute('aria-valuenow', String(done));
  bar.firstChild.style.width = (items.length ? Math.round(done * 100 / items.length) : 0) + '%';
  $('btn-clear-done').hidden = !allDone;
  $('btn-clear-done').textContent = '清除已完成（' + allDone + '）';
}

// A date list: the next three weeks, "其他日期…" (a date field) and "不设日期".
export const PICK_DATE = 'pick';
export function dueOptions(select, selected, today) {
  let html = '', seen = false;
  const def = nextSchoolDay(today);
  for (let i = 0; i < 21; i++) {
    const k = addDays(today, i);
    const d = parseDay(k);
    const label = (i < 3 ? dueText(k, today) + ' ' : '') + WEEKDAYS[d.getDay()] + ' ' + (d.getMonth() + 1) + '/' + d.getDate() + (k === def && i > 1 ? ' · 下个上学日' : '');
    html += '<option value="' + k + '"' + (k === selected ? ' selected' : '') + '>' + esc(label) + '</option>';
    if (k === selected) seen = true;
  }
  if (selected && !seen) html = '<option value="' + esc(selected) + '" selected>' + esc(longDate(selected)) + '</option>' + html;
  html += '<option value="' + PICK_DATE + '">其他日期…</option>';
  html += '<option value=""' + (selected ? '' : ' selected') + '>不设日期</option>';
  select.innerHTML = html;
  select.setAttribute('data-due', selected || '');
}

export function renderChips() {
  let html = '';
  config.subjects.forEach((s) => {
    const on = s === look.subject;
    html += '<button class="chip" type="button" role="radio" aria-checked="' + on + '" tabindex="' + (on ? 0 : -1) + '" data-subject="' + esc(s) + '">' + esc(s) + '</button>';
  });
  $('chips').innerHTML = html;
  $('edit-subject').innerHTML = config.subjects.map((s) => '<option>' + esc(s) + '</option>').join('');
}

function cssEsc(s) { return window.CSS && CSS.escape ? CSS.escape(s) : s.replace(/["\\]/g, '\\$&'); }
export function itemRow(id) { return document.querySelector('.item[data-id="' + cssEsc(id) + '"]'); }
export function itemControl(id, act) { return document.querySelector('.item[data-id="' + cssEsc(id) + '"] [data-act="' + act + '"]'); }
