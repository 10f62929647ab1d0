// Colour arithmetic and palettes. A base theme's two colours become the whole palette; a theme pack's
// custom properties are taken only in a shape that cannot escape their rule. Pure.
import { isPlainObject } from './text.js';

export function hexRGB(h) { h = h.replace('#', ''); return [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)]; }
export function mix(a, b, t) {
  const x = hexRGB(a), y = hexRGB(b);
  let o = '#';
  for (let i = 0; i < 3; i++) { const v = Math.round(x[i] + (y[i] - x[i]) * t).toString(16); o += v.length < 2 ? '0' + v : v; }
  return o.toUpperCase();
}
// Relative luminance and contrast ratio as WCAG 2.2 defines them.
export function luminance(h) {
  const c = hexRGB(h).map((v) => { v /= 255; return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
export function contrast(a, b) { const x = luminance(a), y = luminance(b); return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); }
// The colour, moved toward black on light palettes and toward white on dark ones just far enough that it stands
// out by `ratio` from every surface it is drawn on. `surfaces` may depend on the colour (its own tinted chip).
export function readable(color, surfaces, ratio, towardWhite) {
  const end = towardWhite ? 'FFFFFF' : '000000';
  for (let step = 0; step <= 50; step++) {
    const c = mix(color, end, step / 50);
    const on = typeof surfaces === 'function' ? surfaces(c) : surfaces;
    if (on.every((s) => contrast(c, s) >= ratio)) return c;
  }
  return '#' + end;
}
function bestOn(fill) { return contrast(fill, '#FFFFFF') >= contrast(fill, '#111111') ? '#FFFFFF' : '#111111'; }

// Every text colour reaches 4.5:1 and every control border, focus ring and state mark 3:1 on the surfaces it
// sits on, whatever the theme's own accent.
export function palette(bg, accent, dark) {
  const B = '#' + bg, ink = dark ? 'FFFFFF' : '000000';
  const card = mix(bg, 'FFFFFF', dark ? 0.07 : 0.82);
  const text = readable(mix(bg, ink, dark ? 0.92 : 0.88), [B, card], 7, dark);
  const field = mix(B, card, 0.45);                // the fields: bg 55 %, card 45 %
  const track = mix(B, text, 0.07);                // the date tabs' groove
  const track2 = mix(card, text, 0.09);            // the progress bar's groove
  const surfaces = [B, card, field, track];
  const tinted = (share) => (c) => surfaces.concat([mix(card, c, share)]);
  const text2 = readable(mix(bg, ink, dark ? 0.6 : 0.55), surfaces, 4.6, dark);
  let blue = readable('#' + accent, tinted(0.13), 4.6, dark);
  const onBlue = bestOn(blue);
  if (contrast(blue, onBlue) < 4.6) blue = readable(blue, [onBlue], 4.6, onBlue !== '#FFFFFF');
  const red = readable(dark ? '#FF6B6B' : '#D93B3B', tinted(0.13), 4.6, dark);
  const orange = readable(dark ? '#F0A35A' : '#C9761F', tinted(0.14), 4.6, dark);
  const green = readable(dark ? '#5BD08A' : '#2E9A5A', [B, card, track2], 3.1, dark);
  const toastBtn = readable(mix(blue, B, 0.55), [text], 4.6, !dark);
  return {
    '--bg': B, '--card': card, '--text': text, '--text2': text2, '--line': mix(bg, ink, dark ? 0.13 : 0.09),
    '--ctl': readable(mix(bg, ink, dark ? 0.4 : 0.35), surfaces, 3.1, dark),
    '--field': field, '--track': track, '--track2': track2,
    '--blue': blue, '--on-blue': onBlue, '--blue-soft': mix(card, blue, 0.13), '--focus': blue,
    '--red': red, '--red-soft': mix(card, red, 0.13), '--orange': orange, '--orange-soft': mix(card, orange, 0.14),
    '--green': green, '--on-green': contrast(green, '#FFFFFF') >= 3.1 ? '#FFFFFF' : '#111111',
    '--toast-bg': text, '--toast-fg': B, '--toast-btn': toastBtn
  };
}

function declarations(map) {
  let out = '';
  for (const k in map) out += k + ':' + map[k] + ';';
  return out;
}
// Light rules for the page, dark ones when the system (or the user's stored choice) asks for them.
export function schemeCSS(light, dark) {
  const l = declarations(light), d = declarations(dark);
  return ':root{' + l + '}' +
    (d ? '@media (prefers-color-scheme: dark){:root:not([data-appearance=light]){' + d + '}}' +
      ':root[data-appearance=dark]{' + d + '}' : '');
}

const PROP_NAME = /^--[A-Za-z0-9_-]{1,64}$/;
// Only custom properties with single-declaration values: a value cannot end its rule or open another.
export function packVars(map) {
  const out = {};
  if (!isPlainObject(map)) return out;
  let n = 0;
  for (const k in map) {
    let v = map[k];
    if (typeof v === 'number') v = String(v);
    if (!PROP_NAME.test(k) || typeof v !== 'string' || v.length > 300 || /[;{}<>\\]|\/\*/.test(v) || !v.trim()) continue;
    out[k] = v.trim();
    if (++n >= 200) break;
  }
  return out;
}

// A subject's colour comes from its name, not its place in the list: deleting or moving one subject
// recolours no other. The usual subjects have hues chosen apart; any other name gets a hue from a
// hash of its text, the same on every device.
const SUBJECT_HUES = {
  '语文': 0, '数学': 215, '英语': 275, '物理': 190, '化学': 145, '生物': 95, '历史': 30, '地理': 170,
  '政治': 335, '道法': 335, '科学': 120, '音乐': 305, '美术': 50, '体育': 15, '其他': 240, '其它': 240
};
export function subjectHue(name) {
  name = String(name);
  if (Object.prototype.hasOwnProperty.call(SUBJECT_HUES, name)) return SUBJECT_HUES[name];
  let h = 2166136261;
  for (const ch of name) { h ^= ch.codePointAt(0); h = Math.imul(h, 16777619) >>> 0; }
  return h % 360;
}
