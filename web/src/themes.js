// Base themes and theme packs on the page: the palettes go into three style elements of their own.
import table from '../../src/core/themes/base_themes.json';
import { post } from './bridge.js';
import { cutText, isPlainObject } from './text.js';
import { packVars, palette, schemeCSS } from './palette.js';
import { config } from './state.js';
import { prefs, setPref } from './storage.js';

// name: [light background, light accent, dark background, dark accent], from the one table the native
// gallery is made of too.
export const BASE_THEMES = {};
for (const t of table.themes) BASE_THEMES[t.name] = [t.lightBG, t.lightAccent, t.darkBG, t.darkAccent];
export const DEFAULT_THEME = table.default;

let baseTheme = '';
let pack = null;
export function packName() { return pack && pack.name ? pack.name : ''; }
export function baseThemeName() { return baseTheme; }

function setStyle(id, text) { document.getElementById(id).textContent = text; }
export function applyBase(name) {
  const t = BASE_THEMES[name];
  if (!t) return false;
  baseTheme = name;
  setStyle('qz-base-theme', schemeCSS(palette(t[0], t[1], false), palette(t[2], t[3], true)));
  return true;
}
// The user's own choice on the page, else the shell's, else the default.
export function chooseBaseTheme(force) {
  const name = BASE_THEMES[prefs.theme] ? prefs.theme : (BASE_THEMES[config.theme] ? config.theme : DEFAULT_THEME);
  if (force || name !== baseTheme) { applyBase(name); post({ type: 'themeApplied', name }); }
}
export function applyTheme(name) {
  if (typeof name !== 'string' || !BASE_THEMES[name]) return;
  clearPack();
  setPref('theme', name);
  applyBase(name);
  post({ type: 'themeApplied', name });
}
function clearPack() { pack = null; setStyle('qz-pack-theme', ''); setStyle('qz-pack-extra', ''); }

export function applyPack(given) {
  let p = given;
  if (typeof p === 'string') { try { p = JSON.parse(p); } catch (e) { return false; } }
  if (!isPlainObject(p)) return false;
  const light = packVars(p.light), dark = packVars(p.dark);
  pack = { id: typeof p.id === 'string' ? p.id : '', name: typeof p.name === 'string' ? p.name : '' };
  setStyle('qz-pack-theme', schemeCSS(light, dark));
  setStyle('qz-pack-extra', typeof p.extraCSS === 'string' ? cutText(p.extraCSS, 100000) : '');
  post({ type: 'themeApplied', pack: pack.name });
  return true;
}

export function baseThemesCopy() { return JSON.parse(JSON.stringify(BASE_THEMES)); }
