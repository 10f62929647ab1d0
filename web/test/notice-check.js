// What a notice's items are checked by, in Node (notice-score.js) and inside the page in WebKit (the paste
// test reads this file and runs it there). So it imports nothing, and "export" opens lines only.

// The text punctuation aside, so that an expected text is found inside the item that holds it.
export const norm = (s) => s.replace(/[\s，,；;、。.：:！!（）()]/g, '');
export const covered = (items, text) => items.some((i) => norm(i.text).includes(norm(text)));

// Words of the notice in no item, once numbering and subject names (which become the item's subject) and
// the words a careful person leaves out are set aside.
const NAMES = /道德与法治|信息技术|语文|数学|英语|物理|化学|生物|历史|地理|政治|道法|思品|科学|音乐|美术|体育|其他|作业|homework|english|maths|math|chinese|science|physics|chemistry|biology|history|geography|politics|\b(?:chem|bio|phys|hist|geog?|eng|sci)\b|\bpe\b|[语数英物化生政史地]/gi;
const MARKS = /(^|[\s：:；;，,。])(?:\d{1,2}\s*[.、．)）](?!\d)|[（(]\d{1,2}[)）]|[一二三四五六七八九十]{1,3}[、．])|[①-⑳]/gm;
export function lostWords(notice, items, drop) {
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
