import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { contrast, packVars, palette, subjectHue } from '../src/palette.js';

const table = JSON.parse(readFileSync(new URL('../../src/core/themes/base_themes.json', import.meta.url), 'utf8'));

test('every base theme, light and dark, gives texts 4.5:1 and marks 3:1 on their surfaces', () => {
  assert.equal(table.themes.length, 12);
  assert.ok(table.themes.some((t) => t.name === table.default));
  for (const t of table.themes) {
    for (const [bg, accent, dark] of [[t.lightBG, t.lightAccent, false], [t.darkBG, t.darkAccent, true]]) {
      const p = palette(bg, accent, dark), name = t.name + (dark ? ' dark' : ' light');
      for (const surface of [p['--bg'], p['--card'], p['--field']]) {
        assert.ok(contrast(p['--text'], surface) >= 7, name + ' text');
        assert.ok(contrast(p['--text2'], surface) >= 4.5, name + ' text2');
        assert.ok(contrast(p['--blue'], surface) >= 4.5, name + ' accent');
        assert.ok(contrast(p['--ctl'], surface) >= 3, name + ' control border');
      }
      assert.ok(contrast(p['--on-blue'], p['--blue']) >= 4.5, name + ' text on the accent');
      assert.ok(contrast(p['--toast-btn'], p['--toast-bg']) >= 4.5, name + ' toast action');
    }
  }
});

test('a theme pack gives only custom properties whose values cannot leave their rule', () => {
  assert.deepEqual(packVars({
    '--blue': '#123456', '--pad': 4, 'color': 'red', '--x': 'red;} body{display:none', '--y': 'url(a) /* */',
    '--z': '</style>', '--w': ' ', '--ok': ' 1px solid var(--line) '
  }), { '--blue': '#123456', '--pad': '4', '--ok': '1px solid var(--line)' });
  assert.deepEqual(packVars(null), {});
});

test('a subject keeps its colour whatever the list', () => {
  assert.equal(subjectHue('物理'), subjectHue('物理'));
  assert.notEqual(subjectHue('物理'), subjectHue('其他'));
  assert.equal(subjectHue('书法'), subjectHue('书法'));
  const usual = ['语文', '数学', '英语', '物理', '化学', '生物', '历史', '地理', '政治', '其他'].map(subjectHue);
  assert.equal(new Set(usual).size, usual.length, 'the usual subjects all differ');
});
