// What the user does to the items, each followed by the write, the redraw and a toast that can undo it.
import { haptic } from './bridge.js';
import { cleanText, cutText, isPlainObject } from './text.js';
import { dueText, parseDay, todayKey } from './dates.js';
import { board, look } from './state.js';
import { setPref, writeItems } from './storage.js';
import { inView, itemControl, itemRow, matchesFilters, openCount, render, renderItem, renderProgress, renderTabs } from './render.js';
import { $, toast } from './toast.js';

export function renderUndo() {
  const b = $('btn-undo'), top = board.history.top;
  b.disabled = !top;
  b.setAttribute('aria-label', top ? board.history.label(top) : '撤销');
}
export function toastUndo(message, step) { toast(message, '撤销', () => undo(step)); }

export function undo(step) {
  const done = board.undo(step);
  if (!done) { toast('这一步已经撤销过了'); return; }
  writeItems();
  render();
  renderUndo();
  const lost = !document.activeElement || document.activeElement === document.body;
  const first = done.entries.find((e) => e.item);
  if (lost && first) {
    const el = itemControl(first.id, 'edit');
    if (el) el.focus();
  }
  toast('已' + board.history.label(done));
}

// Adds several items as one change (one undo step), e.g. everything a split notice gave.
export function addBatch(list, fallbackSubject) {
  let n = 0, step = null;
  (Array.isArray(list) ? list : []).forEach((x) => {
    const text = isPlainObject(x) ? cleanText(x.text) : '';
    if (!text) return;
    const subject = typeof x.subject === 'string' && x.subject.trim() ? x.subject.trim() : fallbackSubject;
    const due = typeof x.due === 'string' && parseDay(x.due) ? x.due : null;
    board.add(subject, cutText(text, 2000), due);
    step = board.history.open;
    n++;
  });
  if (!n) return 0;
  writeItems();
  render();
  renderUndo();
  toastUndo('已添加 ' + n + ' 项作业', step);
  return n;
}

export function addOne(subject, text, due) {
  board.add(subject, text, due);
  const step = board.history.open;
  writeItems();
  render();
  renderUndo();
  const today = todayKey();
  toastUndo('已添加 · ' + subject + (due ? ' · 截止' + dueText(due, today) : '') +
    (inView({ due, done: false }, look.view, today) && matchesFilters({ subject, text }) ? '' : '（在「全部」中可见）'), step);
}

export function toggle(id, byKeyboard) {
  const it = board.toggle(id);
  if (!it) return;
  if (it.done) haptic('light');
  writeItems();
  renderUndo();
  // Redraw only the row: with hundreds of items a full redraw is what the user would feel, and the row
  // staying where it is lets a mistaken tap be undone in place.
  const li = itemRow(id);
  if (!li) { render(); return; }
  const today = todayKey();
  const group = li.closest('.group');
  li.outerHTML = renderItem(it, today, group.classList.contains('overdue'));
  const rows = Array.from(group.querySelectorAll('.item'), (el) => board.get(el.getAttribute('data-id')));
  group.querySelector('.cnt').textContent = openCount(rows.filter(Boolean));
  renderTabs(today);
  renderProgress();
  const again = byKeyboard && itemControl(id, 'toggle');
  if (again) again.focus();
}

// Where focus goes when rows disappear: the same control on the next row left, else the previous one, else
// the add field.
export function focusAfterRemoving(ids, act) {
  const rows = Array.from(document.querySelectorAll('#list .item'));
  const gone = (r) => ids.indexOf(r.getAttribute('data-id')) >= 0;
  const at = rows.findIndex(gone);
  if (at < 0) return null;
  let next = null;
  for (let i = at + 1; i < rows.length && !next; i++) if (!gone(rows[i])) next = rows[i];
  for (let j = at - 1; j >= 0 && !next; j--) if (!gone(rows[j])) next = rows[j];
  return next ? { id: next.getAttribute('data-id'), act } : null;
}
export function removeItems(ids, message, kind, act) {
  const target = focusAfterRemoving(ids, act || 'delete');
  const step = board.remove(ids, kind === 'heavy' ? 'clear' : 'delete');
  if (!step) return;
  haptic(kind);
  writeItems();
  const hadFocus = document.activeElement && document.activeElement !== document.body;
  render();
  renderUndo();
  if (hadFocus) {
    const el = target && itemControl(target.id, target.act);
    if (el) el.focus();
    else if (document.activeElement === document.body || !document.activeElement) $('add-text').focus();
  }
  toastUndo(message, step);
}
export function deleteItem(id, act) {
  const it = board.get(id);
  if (it) removeItems([id], '已删除「' + cutText(it.text, 16) + '」', 'medium', act);
}
export function clearDone() {
  const ids = board.items.filter((it) => it.done).map((it) => it.id);
  removeItems(ids, '已清除 ' + ids.length + ' 项已完成的作业', 'heavy');
  if (document.activeElement === document.body) $('add-text').focus();
}
export function setView(v) {
  if (v === look.view) return;
  look.view = v;
  setPref('view', v);
  render();
}
