// Sheets (modal dialogs) and the date field behind "其他日期…"; the edit sheet.
import { cleanText, esc } from './text.js';
import { dayKey, longDate, nextSchoolDay, pad, readDateInput, todayKey } from './dates.js';
import { board, config } from './state.js';
import { writeItems } from './storage.js';
import { PICK_DATE, dueOptions, itemControl, render } from './render.js';
import { focusAfterRemoving, deleteItem, renderUndo, toastUndo } from './actions.js';
import { $, toast } from './toast.js';

// Sheets give focus back to what opened them (found again by item id when the list was redrawn meanwhile).
export function showDialog(d) {
  if (d.open) return;
  const from = document.activeElement, row = from && from.closest && from.closest('.item');
  d.returnTo = row ? { id: row.getAttribute('data-id'), act: from.getAttribute('data-act') } : from;
  if (d.showModal) d.showModal(); else d.setAttribute('open', '');
}
export function closeDialog(d) {
  if (!d.open) return;
  if (d.close) d.close(); else { d.removeAttribute('open'); d.dispatchEvent(new Event('close')); }
}
function returnFocus(d) {
  const to = d.returnTo;
  d.returnTo = null;
  const el = to && to.act !== undefined && !to.nodeType ? itemControl(to.id, to.act) : to;
  if (el && el.isConnected && !el.hidden) el.focus();
  else if (!document.activeElement || document.activeElement === document.body) $('add-text').focus();
}
export function wireDialogs() {
  document.querySelectorAll('dialog').forEach((d) => {
    d.addEventListener('close', () => returnFocus(d));
    d.addEventListener('keydown', (ev) => {
      if (ev.key === 'Escape' && !ev.defaultPrevented) { ev.preventDefault(); closeDialog(d); }
    });
  });
}

// "其他日期…" swaps the list for a date field (any day, years ahead) until a date is taken or Escape is pressed.
export function pickDate(select) {
  const was = select.getAttribute('data-due') || '';
  const input = document.createElement('input');
  input.type = 'date';
  input.className = 'field date-pick';
  input.setAttribute('aria-label', (select.getAttribute('aria-label') || (select.labels && select.labels[0] && select.labels[0].textContent) || '截止日期') + '：输入日期');
  if (input.type !== 'date') input.placeholder = '如 2027-01-15 或 1/15';
  input.value = was || nextSchoolDay(todayKey());
  select.hidden = true;
  select.parentNode.insertBefore(input, select.nextSibling);
  let over = false;
  function finish(take) {
    if (over) return;
    over = true;
    const d = take ? readDateInput(input.value, todayKey()) : null;
    if (input.parentNode) input.parentNode.removeChild(input);
    select.hidden = false;
    dueOptions(select, d ? dayKey(d) : was, todayKey());
    if (take && !d && input.value.trim()) toast('没看懂这个日期，日期没有改');
    select.dispatchEvent(new Event('change', { bubbles: true }));
    select.focus();
  }
  input.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') { ev.preventDefault(); ev.stopPropagation(); finish(false); }
    else if (ev.key === 'Enter') { ev.preventDefault(); ev.stopPropagation(); finish(true); }
  });
  input.addEventListener('blur', () => finish(true));
  input.focus();
}

// ---- the edit sheet ----
let editingId = null;
export function openEdit(id) {
  const it = board.get(id);
  if (!it) return;
  editingId = id;
  const sel = $('edit-subject');
  if (config.subjects.indexOf(it.subject) < 0) sel.insertAdjacentHTML('beforeend', '<option>' + esc(it.subject) + '</option>');
  sel.value = it.subject;
  $('edit-text').value = it.text;
  dueOptions($('edit-due'), it.due, todayKey());
  const c = it.created > 946684800000 ? new Date(it.created) : null;   // before 2000: not a real creation time
  $('edit-created').textContent = c ? '添加于 ' + longDate(dayKey(c)) + ' ' + pad(c.getHours()) + ':' + pad(c.getMinutes()) : '';
  showDialog($('dlg-edit'));
  $('edit-text').focus();
}
function saveEdit(ev) {
  ev.preventDefault();
  const it = board.get(editingId);
  const text = cleanText($('edit-text').value);
  if (!it) { closeDialog($('dlg-edit')); return; }
  if (!text) { $('edit-text').focus(); toast('内容不能为空，不要的话可以删除'); return; }
  let due = $('edit-due').value;
  if (due === PICK_DATE) due = it.due;
  const subject = $('edit-subject').value || it.subject;
  const step = board.edit(it.id, { subject, text, due: due || null });
  closeDialog($('dlg-edit'));
  if (!step) return;
  writeItems();
  render();
  renderUndo();
  toastUndo('已保存', step);
}
function deleteFromEdit() {
  const d = $('dlg-edit');
  if (!board.get(editingId)) { closeDialog(d); return; }
  // The row that opened the sheet is going: focus comes back to its neighbour instead.
  d.returnTo = focusAfterRemoving([editingId], 'edit');
  closeDialog(d);
  deleteItem(editingId, 'edit');
}
export function wireEditSheet() {
  $('edit-form').addEventListener('submit', saveEdit);
  $('edit-delete').addEventListener('click', deleteFromEdit);
}
