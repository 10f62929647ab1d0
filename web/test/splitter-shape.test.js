// The shape of a notice's text and its dates: lines broken in the middle of one piece of work, voice-typed run-ons,
// and the words that do or do not say when the work is due.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { guessDue } from '../src/dates.js';
import { splitNotice } from '../src/splitter.js';
import { corpus } from './notice-score.js';

// 2025-03-05 is a Wednesday.
const today = corpus.today;
const split = (text, list = 'primary') =>
  splitNotice(text, { subjects: corpus.subjectLists[list], today }).map((i) => [i.subject, i.text, i.due].concat(i.note || i.unsorted ? ['unsure'] : []));

test('the words of a title date nothing; a date outside it still does', () => {
  const cases = [
    ['预习第9课《那个星期天》，查字典解决生字', null],
    ['读《明天要远足》，画出生字', null],
    ['朗读《今天我是升旗手》三遍', null],
    ['写读后感《星期六的早晨》', null],
    // outside the title the day is the due date, before it or after it
    ['读《明天要远足》，明天默写', '2025-03-06'],
    ['周五前读完《那个星期天》', '2025-03-07'],
    ['《小英雄雨来》《那个星期天》周四交读书卡', '2025-03-06'],
    // a mark never closed opens no title: the day is read as ever
    ['背诵《静夜思 明天默写', '2025-03-06'],
    ['背诵静夜思》明天默写', '2025-03-06']
  ];
  for (const [text, due] of cases) assert.equal(guessDue(text, today), due, text);
  assert.deepEqual(split('语文作业：\n1. 预习第9课《那个星期天》，查字典解决生字\n2. 默写《春夜喜雨》'),
    [['语文', '预习第9课《那个星期天》，查字典解决生字', null], ['语文', '默写《春夜喜雨》', null]]);
});
