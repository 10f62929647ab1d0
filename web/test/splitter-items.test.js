// What is an item and whose it is: headings and tags that are no items, talk around the work, and lines that
// belong to no subject before them. Each rule is tried on wordings of its own and on the lines it must leave.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { splitNotice } from '../src/splitter.js';
import { corpus } from './notice-score.js';

const today = corpus.today, tomorrow = '2025-03-06', friday = '2025-03-07';
const secondary = corpus.subjectLists.secondary, primary = corpus.subjectLists.primary;
const split = (text, subjects = secondary) =>
  splitNotice(text, { subjects, today }).map((i) => [i.subject, i.text, i.due].concat(i.note || i.unsorted ? ['unsure'] : []));
const check = (cases, subjects) => { for (const [text, want] of cases) assert.deepEqual(split(text, subjects), want, text); };

test('a class or a grade a heading names is who the work is for, no item; a class\'s own heading heads its subjects', () => {
  check([
    ['Class 5B Maths homework:\n1. Exercise 4', [['数学', 'Exercise 4', null]]],
    ['Grade 4-2 English homework\n- Read chapter 2', [['英语', 'Read chapter 2', null]]],
    ['G10 physics homework\n1. Past paper Q1-5', [['物理', 'Past paper Q1-5', null]]],
    ['二（3）班语文作业\n1. 抄写生字', [['语文', '抄写生字', null]]],
    ['英语作业（七年级）：\n1. 背单词', [['英语', '背单词', null]]],
    ['Maths homework (Year 8):\n1. Exercise 3B', [['数学', 'Exercise 3B', null]]],
    ['（三年级）\n语文：读课文', [['语文', '读课文', null]]],
    ['高二（5）班今晚：物理 课时练；化学 学案P30', [['物理', '课时练', null], ['化学', '学案P30', null]]],
    ['G9 AP class – weekly tasks\nPhysics: lab report, due Friday', [['物理', 'lab report, due Friday', friday]]],
    ['Grade 8 IB MYP – this week\nMaths: worksheet 4', [['数学', 'worksheet 4', null]]],
    ['Form 2B homework 12/3\nChemistry: read p.40', [['化学', 'read p.40', null]]],
    // a class named in a line of work, or a grade in a book's name, is part of it
    ['Year 9 students must bring their PE kit', [['其他', 'Year 9 students must bring their PE kit', null, 'unsure']]],
    ['完成八年级上册练习（第3页）', [['其他', '完成八年级上册练习（第3页）', null, 'unsure']]],
    ['数学：练习册（八年级下册）P20', [['数学', '练习册（八年级下册）P20', null]]]
  ]);
});

test('an English subject\'s heading with the day it was set heads that subject\'s lines, a note to parents under it too', () => {
  check([
    ['English Homework 3.5\n- Recite 2d on P.27\nPlease ask your parents to check and sign.',
      [['英语', 'Recite 2d on P.27', null], ['英语', 'Please ask your parents to check and sign', null]]],
    ['Maths homework – 5 March\n1. Exercise 4B', [['数学', 'Exercise 4B', null]]],
    ['Physics HW (12/3)\n- Lab report', [['物理', 'Lab report', null]]],
    // sections' numbers after the word are the work, no day
    ['English homework 3.5 and 3.6', [['英语', 'English homework 3.5 and 3.6', null]]]
  ]);
  check([['Science homework 3/5\n- Label the diagram', [['科学', 'Label the diagram', null]]]], primary);
});

test('the day\'s news turning to what the child is to do at home leads into the work, naming its subject or none', () => {
  check([
    ['今天英语课学了Unit 3的单词，请孩子回家：\n1. 读单词5遍\n2. 抄写一遍', [['英语', '读单词5遍', null], ['英语', '抄写一遍', null]]],
    ['今天科学单元测试卷已发下，请同学们：\n1. 订正错题\n2. 家长签字', [['科学', '订正错题', null], ['科学', '家长签字', null]]],
    ['今天我们学习了《小蝌蚪找妈妈》，回家请孩子：\n1. 把故事讲给家长听\n2. 读课文三遍',
      [['其他', '把故事讲给家长听', null, 'unsure'], ['其他', '读课文三遍', null, 'unsure']]],
    ['今天认识了长方形和正方形，回家请和孩子一起：\n1. 找一找家里的长方形', [['其他', '找一找家里的长方形', null, 'unsure']]],
    // two subjects named: whose it is waits for the user; under a subject's heading it stays that subject's
    ['今天数学和英语试卷都已发回，请孩子：\n1. 订正错题', [['其他', '订正错题', null, 'unsure']]],
    ['语文：\n今天学了第5课，请孩子：\n1. 读课文', [['语文', '读课文', null]]]
  ], primary);
});
