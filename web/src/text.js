// Small text helpers shared by the page and its pure logic.

// Cuts a text to at most max characters, counted and cut by code point: a cut inside a surrogate pair
// leaves half an emoji that no store can save.
export function cutText(s, max) {
  s = String(s);
  if (s.length <= max) return s;
  let i = 0, n = 0;
  while (i < s.length && n < max) {
    const c = s.charCodeAt(i);
    i += c >= 0xD800 && c <= 0xDBFF && i + 1 < s.length && (s.charCodeAt(i + 1) & 0xFC00) === 0xDC00 ? 2 : 1;
    n++;
  }
  return s.slice(0, i);
}

export function codePoints(text) { return Array.from(text).length; }

export function esc(s) {
  return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

export function isPlainObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

export function cleanText(v) { return typeof v === 'string' ? v.trim() : ''; }

// Half an emoji from a broken clipboard becomes U+FFFD: a lone surrogate cannot be saved.
export function wellFormed(text) {
  return text.replace(/[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g, (c) => (c.length === 2 ? c : '\ufffd'));
}
