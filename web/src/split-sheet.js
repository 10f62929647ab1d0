// "粘贴拆分": paste a notice, have it split (by the AI when a key is set, else by the rules), review and add.
import { secretsIn } from './bridge.js';
import { cleanText, codePoints, esc } from './text.js';
import { dueText, nextSchoolDay, todayKey } from './dates.js';
import { MAX_SPLIT_CHARS, MAX_SPLIT_ITEMS, splitNotice } from './splitter.js';
import { MAX_AI_CHARS, activeKey, aiSplit, withFileConfig } from './ai.js';
import { board, config } from './state.js';
import { writeItems } from './storage.js';
import { dueOptions, render } from './render.js';
import { renderUndo, toastUndo } from './actions.js';
import { closeDialog, showDialog } from './sheets.js';
import { $, toast } from './toast.js';

let split = null;      // the split in progress: {token, today, items} (items null while it runs)

export function openSplit(text) {
  split = null;
  $('split-step1').hidden = false;
  $('split-step2').hidden = true;
  if (typeof text === 'string') $('split-text').value = text;
  const k = activeKey();
  $('split-mode').textContent = k && config.ai.endpoint ? '将使用 AI 拆分（' + k.name + '），失败时自动改用本地规则。' : '未配置 AI 密钥，将按本地规则拆分（科目名、序号、冒号）。';
  splitFoot('input');
  showDialog($('dlg-split'));
  $('split-text').focus();
}
export function closeSplit() { split = null; }
function splitFoot(step) {
  const html = step === 'input' ? '<button class="btn ghost" type="button" data-close>取消</button><button class="btn" type="button" data-act="do-split">拆分</button>' :
    step === 'busy' ? '<span class="hint" style="flex:1;margin:0;align-self:center"><span class="spinner" aria-hidden="true"></span>AI 正在拆分…</span><button class="btn ghost" type="button" data-act="split-local">改用本地规则</button>' :
    '<button class="btn ghost" type="button" data-act="split-back">返回修改</button><button class="btn" type="button" data-act="split-add" id="split-add">添加</button>';
  $('split-foot').innerHTML = html;
}
// The local rules, saying when a very long paste was only split in part.
export function splitLocally(text, why) {
  const items = splitNotice(text, { subjects: config.subjects, today: todayKey() });
  const cut = codePoints(text) > MAX_SPLIT_CHARS ? '（内容很长，只拆分了前 ' + MAX_SPLIT_CHARS + ' 字，其余未加入）' :
    items.length >= MAX_SPLIT_ITEMS ? '（最多拆出 ' + MAX_SPLIT_ITEMS + ' 项，后面的内容未加入）' : '';
  showReview(items, (why || '按本地规则拆分') + cut);
}
export function runSplit() {
  const text = $('split-text').value;
  if (!text.trim()) { $('split-text').focus(); toast('先粘贴作业通知'); return; }
  const token = {};
  split = { token, items: null };
  withFileConfig(() => { if (split && split.token === token) splitWith(text, token); });
}
function splitWith(text, token) {
  const k = activeKey();
  if (!k || !config.ai.endpoint) { splitLocally(text); return; }
  // The AI reads a bounded text; a longer notice is split by the rules, whole, instead of losing its end.
  if (codePoints(text) > MAX_AI_CHARS) { splitLocally(text, '内容超过 ' + MAX_AI_CHARS + ' 字，未交给 AI，已按本地规则拆分'); return; }
  splitFoot('busy');
  aiSplit(text, k.key).then((items) => {
    if (split && split.token === token) showReview(items, 'AI 已拆分，请确认');
  }, (e) => {
    if (split && split.token === token) splitLocally(text, 'AI 拆分失败（' + secretsIn(e.message) + '），已按本地规则拆分');
  });
}
export function backToInput() {
  split = null;
  $('split-step1').hidden = false;
  $('split-step2').hidden = true;
  splitFoot('input');
  $('split-text').focus();
}
// The date the user picked beside "粘贴拆分" is every item's default; a date the notice names is the item's own.
function pickedDue(today) {
  const d = $('add-due');
  return d && d.options && d.options.length ? (d.value || null) : nextSchoolDay(today);
}
function showReview(items, source) {
  const today = todayKey(), batch = pickedDue(today);
  split = { token: {}, today, items: items.map((it) => ({
    subject: it.subject, text: it.text, found: it.due || null, due: it.due || batch, own: !!it.due,
    on: !it.note && !it.unsorted,      // what the rules are unsure of waits for the user's tick
    note: !!it.note, unsorted: !!it.unsorted
  })) };
  const counts = ' · 共 ' + items.length + ' 项';
  const unsorted = split.items.filter((it) => it.unsorted).length;
  $('split-source').textContent = source + counts + (unsorted ? '，' + unsorted + ' 项未归类' : '');
  dueOptions($('split-due'), batch, today);
  const opts = config.subjects.map((s) => '<option>' + esc(s) + '</option>').join('');
  let html = '';
  split.items.forEach((it, i) => {
    const n = i + 1, extra = config.subjects.indexOf(it.subject) < 0 ? '<option>' + esc(it.subject) + '</option>' : '';
    const tags = (it.unsorted ? '<span class="tag warn">未归类</span>没认出科目，请选一个' : '') +
      (it.note ? '<span class="tag">提醒</span>不像是作业，可以不加' : '') +
      (it.found ? '<span class="tag">识别到日期</span>通知里写的是' + esc(dueText(it.found, today)) : '');
    html += '<li data-i="' + i + '" class="' + (it.unsorted ? 'unsorted' : '') + (it.on ? '' : ' off') + '">' +
      '<textarea class="field" rows="' + Math.min(6, Math.max(1, Math.ceil(codePoints(it.text) / 18))) + '" aria-label="第 ' + n + ' 项的内容">' + esc(it.text) + '</textarea>' +
      '<button class="check" type="button" role="checkbox" aria-checked="' + it.on + '" data-act="split-toggle" aria-label="加入第 ' + n + ' 项"><span></span></button>' +
      '<select class="field subj" aria-label="第 ' + n + ' 项的科目">' + extra + opts + '</select>' +
      '<select class="field due" aria-label="第 ' + n + ' 项的截止日期"></select>' +
      (tags ? '<p class="hint tags">' + tags + '</p>' : '') + '</li>';
  });
  $('split-review').innerHTML = html || '<li><p class="hint">没有识别出作业。返回修改一下内容再试试。</p></li>';
  $('split-review').querySelectorAll('li[data-i]').forEach((li) => {
    const it = split.items[+li.getAttribute('data-i')];
    li.querySelector('select.subj').value = it.subject;
    dueOptions(li.querySelector('select.due'), it.due, today);
  });
  $('split-step1').hidden = true;
  $('split-step2').hidden = false;
  splitFoot('review');
  updateSplitCount();
  $('split-source').focus();         // the pasted text is gone from view: the count is read out, then the items follow
}
function updateSplitCount() {
  const n = split && split.items ? split.items.filter((it) => it.on).length : 0;
  const b = $('split-add');
  if (b) { b.textContent = '添加 ' + n + ' 项'; b.disabled = !n; }
}
export function toggleSplitItem(button, on) {
  const row = button.closest('li'), it = split && split.items && split.items[+row.getAttribute('data-i')];
  if (!it) return;
  it.on = on === undefined ? !it.on : on;
  button.setAttribute('aria-checked', String(it.on));
  row.classList.toggle('off', !it.on);
  updateSplitCount();
}
function addSplit() {
  if (!split || !split.items) return;
  let n = 0, step = null;
  $('split-review').querySelectorAll('li[data-i]').forEach((li) => {
    const src = split.items[+li.getAttribute('data-i')];
    const text = cleanText(li.querySelector('textarea').value);
    if (!src.on || !text) return;
    board.add(li.querySelector('select.subj').value || src.subject, text, li.querySelector('select.due').value || null);
    step = board.history.open;
    n++;
  });
  if (!n) return;
  writeItems();
  closeDialog($('dlg-split'));
  $('split-text').value = '';
  split = null;
  render();
  renderUndo();
  toastUndo('已添加 ' + n + ' 项作业', step);
}
export { addSplit };

export function wireSplitSheet() {
  // A new batch date moves every item that has no date of its own.
  $('split-due').addEventListener('change', () => {
    if (!split || !split.items) return;
    const batch = $('split-due').value || null;
    $('split-review').querySelectorAll('li[data-i]').forEach((li) => {
      const it = split.items[+li.getAttribute('data-i')];
      if (it.own) return;
      it.due = batch;
      dueOptions(li.querySelector('select.due'), batch, split.today);
    });
  });
  $('split-review').addEventListener('change', (ev) => {
    const li = ev.target.closest && ev.target.closest('li[data-i]');
    if (!li || !split || !split.items) return;
    // Giving an unsorted item its subject is taking it.
    if (ev.target.classList.contains('subj') && split.items[+li.getAttribute('data-i')].unsorted) toggleSplitItem(li.querySelector('.check'), true);
    if (!ev.target.classList.contains('due')) return;
    const it = split.items[+li.getAttribute('data-i')];
    it.due = ev.target.value || null;
    it.own = true;
  });
  // A notice pasted into the one-line field would be cut at its length limit or lose its lines there:
  // it goes to the splitter whole instead.
  $('add-text').addEventListener('paste', (ev) => {
    const text = ev.clipboardData && ev.clipboardData.getData('text/plain');
    if (!text) return;
    const field = $('add-text'), room = (field.maxLength > 0 ? field.maxLength : Infinity) - field.value.length;
    if (text.length <= room && !/\n\s*\S/.test(text.trim())) return;
    ev.preventDefault();
    openSplit(text);
    toast('内容较长，已整段放进「粘贴拆分」');
  });
}
