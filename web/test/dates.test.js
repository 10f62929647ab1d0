import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addDays, dueText, endOfWeek, guessDue, nextSchoolDay, readDateInput } from '../src/dates.js';

// 2025-03-05 is a Wednesday.
const today = '2025-03-05';

test('school days and weeks skip the weekend', () => {
  for (const [from, next] of [['2025-03-05', '2025-03-06'], ['2025-03-07', '2025-03-10'], ['2025-03-08', '2025-03-10'],
    ['2025-12-31', '2026-01-01'], ['2024-02-28', '2024-02-29']]) {
    assert.equal(nextSchoolDay(from), next, from);
  }
  assert.equal(endOfWeek('2025-03-05'), '2025-03-09');
  assert.equal(endOfWeek('2025-03-08'), '2025-03-16', 'on a Saturday, the coming week');
  assert.equal(addDays('2025-03-01', -1), '2025-02-28');
});

test('due texts say the near days by name', () => {
  assert.equal(dueText(today, today), '今天');
  assert.equal(dueText('2025-03-06', today), '明天');
  assert.equal(dueText('2025-03-07', today), '后天');
  assert.equal(dueText('2025-03-10', today), '周一 3月10日');
  assert.equal(dueText('2025-04-10', today), '4月10日');
  assert.equal(dueText(null, today), '不设日期');
});

test('a typed date reads in the usual forms, and nothing else does', () => {
  const cases = [['2027-01-15', '2027-01-15'], ['2027年1月15日', '2027-01-15'], ['3/20', '2025-03-20'],
    ['1/15', '2026-01-15'], ['3月8号', '2025-03-08'], ['2/30', null], ['明天', null], ['', null]];
  for (const [text, want] of cases) {
    const d = readDateInput(text, today);
    assert.equal(d ? d.toISOString().slice(0, 10) && [d.getFullYear(), d.getMonth() + 1, d.getDate()].join('-') : null,
      want ? want.split('-').map(Number).join('-') : null, text);
  }
});

test('due phrases name the day they mean', () => {
  const cases = [
    ['练习册第5页 明天交', '2025-03-06'],
    ['背诵课文，周五检查', '2025-03-07'],
    ['下周三交', '2025-03-12'],
    ['下下周一前交', '2025-03-17'],
    ['周三交', '2025-03-12'],                 // today is Wednesday: the next one
    ['本周三交', today],
    ['这周五前交', '2025-03-07'],
    ['3月10日前完成', '2025-03-10'],
    ['8号交', '2025-03-08'],
    ['1号交', '2025-04-01'],                  // passed this month: next month's
    ['每周一默写', null],
    ['第3号元素', null],
    ['read it by Friday', '2025-03-07'],
    ['poster due Fri. (A3)', '2025-03-07'],
    ['He sat on the mat in the sun', null],
    ['今晚完成课时练，明天早读收', '2025-03-06'],   // the day it is collected, not the evening it is done
    ['今晚完成课时练，明天上课讲', '2025-03-05'],
    ['今晚听写本订正，明早交', '2025-03-06'],
    ['今晚完成第5课，明早组长收', '2025-03-06'],
    ['今天下午5点前填好交回', '2025-03-05'],
    ['今天下午放学前收齐', '2025-03-05'],
    ['订正今天下午的小测', null],
    ['Unit 3 单词', null],
    // English months, either way round, with or without an ordinal
    ['answer Q1-5 by March 7', '2025-03-07'],
    ['spelling test on 12th of March', '2025-03-12'],
    ['project due Apr. 2nd', '2025-04-02'],
    ['read it by January 12th', '2025-01-12'],
    ['Unit 3 may be hard', null],
    ['meet at Mar 5:30', null],
    ['Marching band 5 times', null],
    // a date written after a weekday says which one
    ['projects are due on Friday 14 March', '2025-03-14'],
    ['周五（3月14日）前交', '2025-03-14'],
    ['周五前交，3月14日开家长会', '2025-03-07'],
    ['今天晚自习前领取试卷', '2025-03-05'],
    ['今天是周三，明天周四有体育课', '2025-03-06'],
    ['周三有体育课', '2025-03-12'],
    // M/D or M.D before its own weekday is a date when the weekday agrees; a fraction beside another weekday is none
    ['家长会定于3/15（周六）上午9点', '2025-03-15'],
    ['3.16（星期天）开放日', '2025-03-16'],
    ['得分3/5（周一）', '2025-03-10'],
    ['得分3/5', null],
    // late work handed in today is due today; today's work in the wording is not
    ['请今天补交', '2025-03-05'],
    ['请家长今天督促补交', '2025-03-05'],
    ['补交今天的作业', null],
    // a day for a part that is not to be done
    ['练习卷第一面，第二面明天课上讲，不用做', null],
    ['第一面明天交，第二面不用做', '2025-03-06'],
    // the day of a penalty for those who miss the work; told apart by a comma, the day they hand it in
    ['作文一篇，不交的同学周五留校补写', null],
    ['数学作业没交的同学，明天补交', '2025-03-06'],
    ['作业没交的同学明天补交', '2025-03-06']
  ];
  for (const [text, want] of cases) assert.equal(guessDue(text, today), want, text);
});
