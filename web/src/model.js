// The board's items and the history that undoes changes to them. Pure: no page, no store.
import { isPlainObject } from './text.js';
import { parseDay } from './dates.js';

export function newId() { return Date.now().toString(36) + Math.random().toString(36).slice(2, 8); }

// Turns stored entries into items; whatever is not an item is kept aside and written back as it was.
export function readItems(raw) {
  const items = [], foreign = [], seen = new Set();
  raw.forEach((r, i) => {
    const text = isPlainObject(r) ? (typeof r.text === 'string' ? r.text : (typeof r.text === 'number' ? String(r.text) : null)) : null;
    if (text === null || !text.trim()) { foreign.push(r); return; }
    const item = Object.assign({}, r);
    let id = (typeof r.id === 'string' && r.id) || (typeof r.id === 'number' && String(r.id)) || '';
    if (!id || seen.has(id)) id = newId() + i;
    seen.add(id);
    item.id = id;
    item.text = text;
    item.subject = typeof r.subject === 'string' && r.subject.trim() ? r.subject.trim() : '其他';
    item.due = typeof r.due === 'string' && parseDay(r.due) ? r.due : null;
    if (item.due === null && r.due != null) item.dueUnreadable = r.due;    // kept, not thrown away
    item.done = r.done === true;
    item.created = typeof r.created === 'number' && isFinite(r.created) ? r.created : 0;
    items.push(item);
  });
  return { items, foreign };
}

const copy = (item) => JSON.parse(JSON.stringify(item));

// Every change to the items records how they were before it; changes made in one go (a batch of adds,
// clearing every done item) are one step: a step stays open until the current task ends. Undo puts those
// items back as they were, wherever they went since.
export const UNDO_WORDS = { add: '添加', edit: '编辑', done: '完成标记', delete: '删除', clear: '清除已完成' };
export class UndoHistory {
  constructor(board, max = 50) {
    this.board = board;
    this.max = max;
    this.steps = [];
    this.open = null;
  }
  record(kind, id) {
    if (!this.open || this.open.kind !== kind) {
      const step = { kind, entries: [], seen: new Set() };
      this.open = step;
      this.steps.push(step);
      if (this.steps.length > this.max) this.steps.shift();
      Promise.resolve().then(() => { if (this.open === step) this.open = null; });
    }
    if (!this.open.seen.has(id)) {
      this.open.seen.add(id);
      const i = this.board.find(id);
      this.open.entries.push({ id, index: i, item: i >= 0 ? copy(this.board.items[i]) : null });
    }
    return this.open;
  }
  get top() { return this.steps[this.steps.length - 1] || null; }
  label(step) {
    const n = step.entries.length;
    return '撤销' + UNDO_WORDS[step.kind] + (n > 1 ? ' ' + n + ' 项' : '');
  }
  // Undoes the given step (or the newest); null when it was undone already.
  undo(step) {
    const at = step ? this.steps.indexOf(step) : this.steps.length - 1;
    if (at < 0) return null;
    step = this.steps.splice(at, 1)[0];
    if (this.open === step) this.open = null;
    const board = this.board, back = [];
    step.entries.forEach((e) => {
      const i = board.find(e.id);
      if (!e.item) {                                   // it was added: take it away again
        if (i >= 0) { board.items.splice(i, 1); board.deletedIds.add(e.id); }
        return;
      }
      board.deletedIds.delete(e.id);
      board.touchedIds.add(e.id);
      if (i >= 0) board.items[i] = copy(e.item); else back.push(e);
    });
    back.sort((a, b) => a.index - b.index).forEach((e) => {
      board.items.splice(Math.min(Math.max(e.index, 0), board.items.length), 0, copy(e.item));
    });
    return step;
  }
}

export class Board {
  constructor() {
    this.items = [];
    this.foreign = [];            // stored entries this page cannot read, written back untouched
    this.deletedIds = new Set();  // what the user deleted before the stored items arrived stays deleted
    this.touchedIds = new Set();  // what the user changed before they arrived keeps the change
    this.history = new UndoHistory(this);
  }
  find(id) { return this.items.findIndex((it) => it.id === id); }
  get(id) { return this.items[this.find(id)] || null; }
  // What the store holds, with this page's entries after them.
  stored() { return this.items.concat(this.foreign); }

  // Stored items merged with what the user did before they arrived: local edits win, local deletions stay
  // deleted. The value is the stored one, already known to be an array.
  merge(raw) {
    const got = readItems(raw);
    const local = new Map(this.items.map((it) => [it.id, it]));
    const merged = [];
    for (const it of got.items) {
      if (this.deletedIds.has(it.id)) continue;
      if (local.has(it.id) && this.touchedIds.has(it.id)) merged.push(local.get(it.id));
      else merged.push(it);
      local.delete(it.id);
    }
    for (const it of local.values()) merged.push(it);
    this.items = merged;
    this.foreign = got.foreign;
  }

  add(subject, text, due, now = Date.now()) {
    const it = { id: newId(), subject, text, due: due || null, done: false, created: now };
    this.history.record('add', it.id);
    this.items.push(it);
    this.touchedIds.add(it.id);
    return it;
  }
  toggle(id, now = Date.now()) {
    const it = this.get(id);
    if (!it) return null;
    this.history.record('done', id);
    it.done = !it.done;
    if (it.done) it.doneAt = now; else delete it.doneAt;
    this.touchedIds.add(id);
    return it;
  }
  // Changes the given members of one item; null when it is gone or nothing would change.
  edit(id, changes) {
    const it = this.get(id);
    if (!it || Object.keys(changes).every((k) => it[k] === changes[k])) return null;
    const step = this.history.record('edit', id);
    Object.assign(it, changes);
    this.touchedIds.add(id);
    return step;
  }
  // Removes the items with these ids as one step ('delete' or 'clear'); null when none was there.
  remove(ids, kind = 'delete') {
    const wanted = new Set(ids);
    let step = null;
    for (const it of this.items) if (wanted.has(it.id)) step = this.history.record(kind, it.id);
    if (!step) return null;
    this.items = this.items.filter((it) => {
      if (!wanted.has(it.id)) return true;
      this.deletedIds.add(it.id);
      return false;
    });
    return step;
  }
  // Moves every item of one subject to another name: a subject renamed in the settings, which
  // is no change of the user's on the board to undo. The number moved.
  renameSubject(from, to) {
    let moved = 0;
    for (const it of this.items) {
      if (it.subject !== from) continue;
      it.subject = to;
      this.touchedIds.add(it.id);
      moved++;
    }
    for (const step of this.history.steps)
      for (const e of step.entries) if (e.item && e.item.subject === from) e.item.subject = to;
    return moved;
  }
  undo(step) { return this.history.undo(step); }
}
