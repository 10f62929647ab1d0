// The board's data in the native store (through the bridge), or in local storage in a plain browser.
// The store answers "storeGet" only for arrays and objects; no answer within STORE_WAIT_MS means the key
// is missing. Whatever the user does before the answer is kept and merged with it.
import { inShell, post } from './bridge.js';
import { isPlainObject } from './text.js';
import { board } from './state.js';

export const K_ITEMS = 'board.items';
export const K_PREFS = 'board.prefs';
export const STORE_WAIT_MS = 600;

const itemsState = { settled: false, replied: false, pending: false, localChanges: false };
const prefsState = { settled: false, replied: false, pending: false };
export const prefs = {};
const prefsTouched = new Set();

let hooks = { itemsLoaded() {}, prefsLoaded() {}, written() {}, full() {} };
export function onStorage(h) { hooks = Object.assign(hooks, h); }
export function itemsSettled() { return itemsState.settled; }

// Set while the shell replaces the store under the page (a backup imported) and reloads it: nothing
// this page still holds may overwrite what was put there.
let held = false;
export function holdWrites() {
  held = true;
  clearTimeout(writeTimer);
  writeTimer = 0;
}

function put(key, value) {
  if (held) return true;
  if (inShell) return post({ type: 'storeSet', key, value });
  try { localStorage.setItem(key, JSON.stringify(value)); return true; } catch (e) { return false; }
}
// A stored value of the wrong shape is copied aside before anything replaces it.
function backupOdd(key, value) { put(key + '.unreadable.' + Date.now(), value); }

// Handing hundreds of items to the shell takes tens of milliseconds: the screen updates first and a burst
// of changes is written once, shortly after; leaving the page writes at once.
let writeTimer = 0;
export function writeItems() {
  itemsState.localChanges = true;
  if (!itemsState.settled) { itemsState.pending = true; return; }
  if (!writeTimer) writeTimer = setTimeout(flushItems, 120);
}
export function flushItems() {
  clearTimeout(writeTimer);
  if (!writeTimer) return;
  writeTimer = 0;
  if (!put(K_ITEMS, board.stored()) && !inShell) hooks.full();
  hooks.written();
}
export function setPref(name, value) {
  prefs[name] = value;
  prefsTouched.add(name);
  if (!prefsState.settled) { prefsState.pending = true; return; }
  put(K_PREFS, prefs);
}

function takeItems(value) {
  if (itemsState.replied) return;
  itemsState.replied = true;
  const late = itemsState.settled, hadLocal = itemsState.localChanges;
  let raw = value;
  if (!Array.isArray(raw)) {
    backupOdd(K_ITEMS, value);
    raw = isPlainObject(value) && Array.isArray(value.items) ? value.items : [];
  }
  board.merge(raw);
  itemsState.settled = true;
  if (hadLocal || itemsState.pending || !Array.isArray(value)) { itemsState.pending = false; writeItems(); }
  if (late && board.items.length) post({ type: 'notify', message: '已载入保存的作业' });
  hooks.itemsLoaded();
}
function takePrefs(value) {
  if (prefsState.replied) return;
  prefsState.replied = true;
  const stored = isPlainObject(value) ? value : (backupOdd(K_PREFS, value), {});
  const mine = {};
  prefsTouched.forEach((k) => { mine[k] = prefs[k]; });
  Object.keys(prefs).forEach((k) => delete prefs[k]);
  Object.assign(prefs, stored, mine);
  prefsState.settled = true;
  if (prefsState.pending || !isPlainObject(value)) { prefsState.pending = false; put(K_PREFS, prefs); }
  hooks.prefsLoaded();
}

window.__brevalonStoreResult = (key, value) => {
  if (key === K_ITEMS) takeItems(value);
  else if (key === K_PREFS) takePrefs(value);
};

// No answer means the key is missing. Start empty but keep listening: a late answer is merged in, so
// stored data is never replaced by this empty start.
function settleWithoutReply() {
  if (!itemsState.settled) {
    itemsState.settled = true;
    if (itemsState.pending) { itemsState.pending = false; writeItems(); }
    hooks.itemsLoaded();
  }
  if (!prefsState.settled) {
    prefsState.settled = true;
    if (prefsState.pending) { prefsState.pending = false; put(K_PREFS, prefs); }
    hooks.prefsLoaded();
  }
}
function loadLocal() {
  const read = (key) => {
    try { const t = localStorage.getItem(key); return t === null ? undefined : JSON.parse(t); }
    catch (e) { try { return { unparsable: localStorage.getItem(key) }; } catch (e2) { return undefined; } }
  };
  const items = read(K_ITEMS), stored = read(K_PREFS);
  if (items !== undefined) takeItems(items);
  if (stored !== undefined) takePrefs(stored);
  itemsState.settled = prefsState.settled = true;
}

export function loadStored() {
  if (inShell) {
    post({ type: 'storeGet', key: K_ITEMS });
    post({ type: 'storeGet', key: K_PREFS });
    setTimeout(settleWithoutReply, STORE_WAIT_MS);
  } else {
    loadLocal();
  }
}
