import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { addDays } from '../src/dates.js';
import { splitNotice } from '../src/splitter.js';

const corpus = JSON.parse(readFileSync(new URL('../../tests/integration/data/notice_corpus.json', import.meta.url), 'utf8'));
const today = corpus.today;
const secondary = corpus.subjectLists.secondary;

// Words of the notice in no item, once numbering and subject names (which become the item's subject) and
// the words a careful person leaves out are set aside.
const NAMES = /道德与法治|信息技术|语文|数学|英语|物理|化学|生物|历史|地理|政治|道法|思品|科学|音乐|美术|体育|作业|homework|english|maths|math|chinese|science|physics|chemistry|biology|history|geography|\bpe\b|[语数英物化生政史地]/gi;
const MARKS = /(^|[\s：:；;，,。])(?:\d{1,2}\s*[.、．)）](?!\d)|[（(]\d{1,2}[)）]|[一二三四五六七八九十]{1,3}[、．])|[①-⑳]/gm;
function lostWords(notice, items, drop) {
  const pool = new Map();
  const add = (s) => { for (const ch of s) pool.set(ch, (pool.get(ch) || 0) + 1); };
  items.forEach((i) => add(i.text));
  drop.forEach(add);
  let lost = '';
  for (const ch of notice.replace(MARKS, '$1').replace(NAMES, ' ')) {
    if (!/[\p{L}\p{N}]/u.test(ch)) continue;
    const n = pool.get(ch) || 0;
    if (n > 0) pool.set(ch, n - 1); else lost += ch;
  }
  return lost;
}
const norm = (s) => s.replace(/[\s，,；;、。.：:！!（）()]/g, '');

// How many expected items come out exactly (subject, text, due), how many are in no item at all.
export function score(notices) {
  let total = 0, right = 0, dropped = 0;
  const misses = [], lost = [];
  for (const n of notices) {
    const items = splitNotice(n.text, { subjects: corpus.subjectLists[n.subjects], today });
    const left = items.map((i) => JSON.stringify([i.subject, i.text, i.due]));
    for (const [subject, text, due] of n.expect) {
      total++;
      const want = JSON.stringify([subject, text, due === null ? null : addDays(today, due)]);
      const at = left.indexOf(want);
      if (at >= 0) { right++; left.splice(at, 1); continue; }
      const gone = !items.some((i) => norm(i.text).includes(norm(text)));
      if (gone) dropped++;
      misses.push(n.id + (gone ? ' DROPPED ' : ' not exact ') + want);
    }
    if (left.length) misses.push(n.id + ' gave instead: ' + left.join(' '));
    const l = lostWords(n.text, items, n.drop);
    if (l) lost.push(n.id + ': ' + l);
  }
  return { total, right, dropped, misses, lost };
}

test('the notice corpus splits into the items a careful person would write down', () => {
  const s = score(corpus.notices);
  const figure = `${s.right} of ${s.total} items exactly right (${(100 * s.right / s.total).toFixed(1)} %), ${s.dropped} dropped`;
  if (process.env.CORPUS_VERBOSE || s.right * 100 < s.total * 95) console.log(s.misses.join('\n'));
  console.log('# corpus: ' + figure);
  assert.deepEqual(s.lost, [], 'words of a notice in no item');
  assert.equal(s.dropped, 0, figure);
  assert.ok(s.right * 100 >= s.total * 95, figure);
});

const split = (text, subjects = secondary) =>
  splitNotice(text, { subjects, today }).map((i) => [i.subject, i.text, i.due].concat(i.note || i.unsorted ? ['unsure'] : []));

test('headings, numbering and one-line lists', () => {
  assert.deepEqual(split('语文：1. 背诵《静夜思》 2. 练习册第12页'), [['语文', '背诵《静夜思》', null], ['语文', '练习册第12页', null]]);
  assert.deepEqual(split('数学：①课本P45 ②口算一页'), [['数学', '课本P45', null], ['数学', '口算一页', null]]);
});
