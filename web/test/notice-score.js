// Scores notices against the items a careful person would write down, as the corpus test counts them; also
// run alone on a file of fresh notices (see the bottom of this file).
import { readFileSync } from 'node:fs';
import { addDays } from '../src/dates.js';
import { splitNotice } from '../src/splitter.js';
import { covered, lostWords } from './notice-check.js';

export const corpus = JSON.parse(readFileSync(new URL('../../tests/integration/data/notice_corpus.json', import.meta.url), 'utf8'));
const today = corpus.today;

// A notice's items as the table tests write them: [subject, text, due], and 'unsure' after an item shown unticked
export const itemsOf = (text, subjects = corpus.subjectLists.secondary) =>
  splitNotice(text, { subjects, today }).map((i) => [i.subject, i.text, i.due].concat(i.note || i.unsorted ? ['unsure'] : []));

// How many expected items come out exactly (subject, text, due), how many are in no item at all, and how
// many items come out that a careful person would not write down (chatter, headings).
export function score(notices) {
  let total = 0, right = 0, dropped = 0, extra = 0;
  const misses = [], lost = [];
  for (const n of notices) {
    const items = splitNotice(n.text, { subjects: corpus.subjectLists[n.subjects], today });
    const left = items.map((i) => JSON.stringify([i.subject, i.text, i.due]));
    for (const [subject, text, due] of n.expect) {
      total++;
      const want = JSON.stringify([subject, text, due === null ? null : addDays(today, due)]);
      const at = left.indexOf(want);
      if (at >= 0) { right++; left.splice(at, 1); continue; }
      const gone = !covered(items, text);
      if (gone) dropped++;
      misses.push(n.id + (gone ? ' DROPPED ' : ' not exact ') + want);
    }
    if (left.length) misses.push(n.id + ' gave instead: ' + left.join(' '));
    if (items.length > n.expect.length) extra += items.length - n.expect.length;
    const l = lostWords(n.text, items, n.drop);
    if (l) lost.push(n.id + ': ' + l);
  }
  return { total, right, dropped, extra, misses, lost };
}

// `node web/test/notice-score.js tests/integration/data/fresh_notices.json`: a set's misses and its score
if (process.argv[1] && new URL(import.meta.url).pathname === process.argv[1] && process.argv[2]) {
  const s = score(JSON.parse(readFileSync(process.argv[2], 'utf8')).notices);
  console.log(s.misses.concat(s.lost.map((l) => 'words in no item: ' + l)).join('\n'));
  console.log(`${s.right} of ${s.total} items exactly right (${(100 * s.right / s.total).toFixed(1)} %), ${s.dropped} dropped, ` +
    `${s.extra} more than expected`);
}
