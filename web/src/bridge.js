// The page's one way to the shell: objects posted to the script-message handler "brevalon".
import { cutText } from './text.js';

let handler = null;
try {
  handler = (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.brevalon) || null;
} catch (e) { handler = null; }

// True inside the app; a plain browser keeps its data in local storage instead.
export const inShell = !!handler;

// A shell that reads messages posted as JSON text says so before this script runs; "storeSet"
// goes to it as text, where a posted object is rebuilt value by value on its main thread. A
// long text goes in pieces, so that no one of them holds its interface up: each but the last
// as a one-element array, the last as a plain string, cut between code points.
const textMessages = window.__brevalonTextMessages === true;
const PIECE_UNITS = 262144;
function postText(text) {
  let at = 0;
  while (text.length - at > PIECE_UNITS) {
    let end = at + PIECE_UNITS;
    const c = text.charCodeAt(end - 1);
    if (c >= 0xD800 && c <= 0xDBFF) end--;
    handler.postMessage([text.slice(at, end)]);
    at = end;
  }
  handler.postMessage(at ? text.slice(at) : text);
}

export function post(msg) {
  if (!handler) return false;
  try {
    if (textMessages && msg.type === 'storeSet') postText(JSON.stringify(msg));
    else handler.postMessage(msg);
    return true;
  } catch (e) { return false; }
}

export function haptic(kind) { post({ type: 'haptic', kind }); }

// Error reports never carry a key: the page's own keys and anything that looks like one are masked.
let secretsSource = () => [];
export function setSecretsSource(source) { secretsSource = source; }
export function secretsIn(text) {
  let out = String(text);
  for (const s of secretsSource()) {
    if (typeof s === 'string' && s.length >= 4) out = out.split(s).join('***');
  }
  return out.replace(/Bearer\s+\S+/gi, 'Bearer ***').replace(/\bsk-[A-Za-z0-9_\-]{8,}/g, 'sk-***');
}

let errorsSent = 0;
export function reportError(message) {
  if (errorsSent >= 20) return;
  errorsSent++;
  const text = cutText(secretsIn(message), 2000);
  if (!post({ type: 'error', message: text }) && window.console) console.error(text);
}

export function reportUncaughtErrors() {
  window.onerror = (msg, src, line, col, err) => {
    let text = String(msg || (err && err.message) || '脚本错误');
    if (line) text += ' @' + (typeof src === 'string' && src ? src.split('/').pop() : 'script') + ':' + line + ':' + (col || 0);
    reportError(text);
  };
  window.addEventListener('unhandledrejection', (ev) => {
    const r = ev && ev.reason;
    reportError('unhandled rejection: ' + (r && r.message ? r.message : String(r)));
  });
}
