import { test } from 'node:test';
import assert from 'node:assert/strict';
import { corpus, itemsOf, score } from './notice-score.js';

const today = corpus.today;
const secondary = corpus.subjectLists.secondary;

test('the notice corpus splits into the items a careful person would write down', () => {
  const s = score(corpus.notices);
  const figure = `${s.right} of ${s.total} items exactly right (${(100 * s.right / s.total).toFixed(1)} %), ${s.dropped} dropped, ` +
    `${s.extra} more than expected`;
  if (process.env.CORPUS_VERBOSE || s.right * 100 < s.total * 95) console.log(s.misses.join('\n'));
  console.log('# corpus: ' + figure);
  assert.deepEqual(s.lost, [], 'words of a notice in no item');
  assert.equal(s.dropped, 0, figure);
  assert.equal(s.extra, 0, figure);
  assert.ok(s.right * 100 >= s.total * 95, figure);
});

const split = itemsOf;

test('chatter, thanks and sign-offs are no items, whatever decoration follows them', () => {
  const cases = [
    ['收到请回复', []],
    ['收到请回复[OK]', []],
    ['谢谢配合！🙏', []],
    ['辛苦家长督促[抱拳][抱拳]', []],
    ['各位家长晚上好～', []],
    ['收到的家长请回复“收到”', []],
    ['数学：做练习，谢谢大家的配合！[抱拳]', [['数学', '做练习', null]]],
    ['请家长检查后签字，谢谢！😊', [['其他', '请家长检查后签字', null, 'unsure']]],
    // A line of work keeps its own emoji; only closing chatter takes decoration with it.
    ['语文：读书笔记一篇✍️', [['语文', '读书笔记一篇✍️', null]]],
    ['[数学]\n练习卷一张', [['数学', '练习卷一张', null]]],
    // Sticker codes opening a line greet; alone they say nothing; a bracket of the teacher's own is text.
    ['[太阳]早上好！明天带跳绳\n[玫瑰][玫瑰]', [['其他', '明天带跳绳', '2025-03-06', 'unsure']]],
    ['[必做]练习卷一张', [['其他', '[必做]练习卷一张', null, 'unsure']]],
    ['祝大家寒假愉快！', []],
    ['下周安排：\n周一升旗仪式，请穿校服\n请家长提前准备，谢谢！', [['其他', '周一升旗仪式，请穿校服', '2025-03-10', 'unsure']]],
    ['请家长接龙：孩子姓名+已补交', []],
    ['Maths: Exercise 4B\nBest,\nMr. Evans', [['数学', 'Exercise 4B', null]]],
    ['数学：练习册P5\n—Mr. Wang\n班主任 李老师', [['数学', '练习册P5', null]]],
    ['数学：练习册P5\n交给李老师', [['数学', '练习册P5', null], ['数学', '交给李老师', null]]],
    ['中一班家长朋友们好~\n高二选考班\n物：《金版教程》P77', [['物理', '《金版教程》P77', null]]],
    ['Maths: p.5\nMs. Okafor, MYP Coordinator', [['数学', 'p.5', null]]],
    ['化学：课本P112\n有不会的题明天来办公室问我。', [['化学', '课本P112', null]]],
    ['同学们今天的作业 数学练习册第30页 英语背单词', [['数学', '数学练习册第30页', null], ['英语', '背单词', null]]],
    ['生地会考倒计时30天！\n生物：背专题一\n请同学们合理安排时间。\n请注意出行安全！', [['生物', '背专题一', null]]],
    ['化学：专题卷\n今晚作业量不大，做完早点休息。', [['化学', '专题卷', null]]],
    ['Year 10 Homework – Week 5\nPhysics: p.88 Q1–6\nThank you for your support.', [['物理', 'p.88 Q1–6', null]]],
    ['Grade 5 English:\n① Recite the dialogue', [['英语', 'Recite the dialogue', null]]],
    // A subject's name and its teacher sign; other words before a teacher are work
    ['数学：练习卷\n数学 刘老师\n交给 王老师', [['数学', '练习卷', null], ['数学', '交给 王老师', null]]],
    ['[图片]\n语文：按图片完成\nWarm regards,\nMrs. Patel', [['语文', '按图片完成', null]]],
    ['家长们晚上好 今天数学作业是试卷一张', [['数学', '试卷一张', null]]],
    ['【高二家长会通知】\n请家长准时参加', [['其他', '请家长准时参加', null, 'unsure']]],
    ['数学：口算卡\n李老师 3月5日', [['数学', '口算卡', null]]],
    ['数学：订正练习卷，家长签字。谢谢！——李老师\nWarmly,\nMiss Amy', [['数学', '订正练习卷，家长签字', null]]],
    ['英语：阅读4篇\n今晚预计1.5小时完成。', [['英语', '阅读4篇', null]]],
    ['数学：练习册P18\n今天就这些，辛苦了\n收到✅\n已完成', [['数学', '练习册P18', null]]],
    ['数学：练习卷\n以上是今天的全部作业，请同学们认真完成，有问题及时问老师，谢谢大家！\n明天见哦宝贝们👋', [['数学', '练习卷', null]]],
    ['English HW (Wed 5 Mar):\n- Learn 10 new words', [['英语', 'Learn 10 new words', null]]],
    // A name the user has not listed keeps its place in the wording it runs into; before a colon it is the item's label
    ['体育中考训练：每天跑步\n体育：跳绳', [['其他', '体育中考训练：每天跑步', null], ['其他', '体育：跳绳', null]]],
    ['物理选考班：\n1. 整理实验题\n数学：补习班', [['物理', '整理实验题', null], ['数学', '补习班', null]]],
    ['今天数学课大家都很认真👍\n数学：课本P52', [['数学', '课本P52', null]]],
    ['今天学习了《荷花》，回家请完成：\n1. 摘抄好词', [['其他', '摘抄好词', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject with nothing to do gives no item', () => {
  assert.deepEqual(split('生物：无\n化学：无作业！\n物理：预习第三节\n书法：无'), [['物理', '预习第三节', null]]);
  assert.deepEqual(split('语文：无锡游记读后感'), [['语文', '无锡游记读后感', null]], 'a word that starts with 无 is work');
  assert.deepEqual(split('今天数学作业比较多，语文作业就不布置了，大家早点休息。\n数学：练习卷'), [['数学', '练习卷', null]]);
  assert.deepEqual(split('语文：不布置作文，读书'), [['语文', '不布置作文，读书', null]], 'what is not set, then what is, is work');
});

test('dates: M.D and M/D before 交 or 前, and today inside the wording is no due date', () => {
  const cases = [
    ['数学：练习卷，3.7交', '2025-03-07'], ['语文：作文，3/10前交', '2025-03-10'], ['英语：小报，12.18交', '2025-12-18'],
    ['数学：习题3.2第1题', null], ['物理：P3.2交', null], ['数学：订正今天的小测', null],
    ['语文：完成今天课堂没写完的练习', null], ['英语：今天完成', today], ['化学：今晚背方程式', today],
    // In English the word before a day says which is the due date
    ['English: today is Book Day, return library books by Friday', '2025-03-07'], ['English: read chapter 3 tonight, quiz on Friday', today]
  ];
  for (const [text, due] of cases) assert.equal(split(text)[0][2], due, text);
});

test('subject names before a dash, in either language, and one-character names', () => {
  assert.deepEqual(split('Maths - textbook page 78\nEnglish—read Unit 2\n物理 — 预习第三节\n化学-整理错题'),
    [['数学', 'textbook page 78', null], ['英语', 'read Unit 2', null], ['物理', '预习第三节', null], ['化学', '整理错题', null]]);
  assert.deepEqual(split('语：背诵 数：口算 英：单词'), [['语文', '背诵', null], ['数学', '口算', null], ['英语', '单词', null]]);
  assert.deepEqual(split('数一数：10个'), [['其他', '数一数：10个', null]], 'one character counts only as a heading');
});

test('one-line lists numbered 一、 or (1), and a due phrase closing a list dates all of it', () => {
  assert.deepEqual(split('语文：⑴订正测试卷 ⑵默写古诗三首'), [['语文', '订正测试卷', null], ['语文', '默写古诗三首', null]]);
  assert.deepEqual(split('语文：一、背诵课文 二、抄写生字'), [['语文', '背诵课文', null], ['语文', '抄写生字', null]]);
  assert.deepEqual(split('数学：（1）练习册第5页 （2）订正错题'), [['数学', '练习册第5页', null], ['数学', '订正错题', null]]);
  // a bracketed number going on with a run shows its own start; one opening a run, or in wording, needs a separator
  assert.deepEqual(split('数学：（1）口算（2）出题'), [['数学', '口算', null], ['数学', '出题', null]]);
  assert.deepEqual(split('完成练习（1）和练习（2）'), [['其他', '完成练习（1）和练习（2）', null, 'unsure']]);
  assert.deepEqual(split('数学：P45）2.练习'), [['数学', 'P45）2.练习', null]]);
  assert.deepEqual(split('复习第一、二单元'), [['其他', '复习第一、二单元', null, 'unsure']], '一、二 inside wording is no list');
  const tomorrow = '2025-03-06';
  assert.deepEqual(split('1.语文 背诵课文 2.数学 练习册 3.英语 背诵 明天交'),
    [['语文', '背诵课文', tomorrow], ['数学', '练习册', tomorrow], ['英语', '背诵 明天交', tomorrow]]);
  assert.deepEqual(split('语文：1.作文 2.练习册第5页，周五交'), [['语文', '作文', '2025-03-07'], ['语文', '练习册第5页，周五交', '2025-03-07']]);
  assert.deepEqual(split('英语：1.听写准备 2.明天听写Unit 5'), [['英语', '听写准备', null], ['英语', '明天听写Unit 5', tomorrow]],
    'a date that is part of the last item is that item\'s');
  assert.deepEqual(split('语文：作文\n英语：抄写\n以上作业明早交到课代表处'), [['语文', '作文', tomorrow], ['英语', '抄写', tomorrow]]);
});
test('headings, numbering and one-line lists', () => {
  assert.deepEqual(split('语文：1. 背诵《静夜思》 2. 练习册第12页'), [['语文', '背诵《静夜思》', null], ['语文', '练习册第12页', null]]);
  assert.deepEqual(split('数学：①课本P45 ②口算一页'), [['数学', '课本P45', null], ['数学', '口算一页', null]]);
});

test('headings of other shapes, English sign-offs and exhortations are no items; stickers go, own brackets stay', () => {
  const cases = [
    ['初一(2)班 3月5日\n数学：口算', [['数学', '口算', null]]],
    ['初二(1)班作业 3月5日\n数学：口算', [['数学', '口算', null]]],
    ['今天的作业有：\n数学：口算', [['数学', '口算', null]]],
    ['语、数、英作业：\n语：背诵\n数：无', [['语文', '背诵', null]]],
    ['Hi parents, homework for tonight:\nMaths: Worksheet 5\nThanks, Ms Li', [['数学', 'Worksheet 5', null]]],
    ['English: write a thank-you letter', [['英语', 'write a thank-you letter', null]]],
    ['数学：口算\n请同学们按时完成，家长督促一下，谢谢～', [['数学', '口算', null]]],
    ['辛苦各位家长，晚安🌙', []],
    ['收到请回复1', []],
    ['晚安宝贝们🌙\n感谢各位家长一直以来的付出！', []],
    ['谢谢各位家长的支持与配合[抱拳]', []],
    ['各位同学注意[发呆]\nChem: lab report', [['化学', 'lab report', null]]],
    ['明天带红领巾[玫瑰]', [['其他', '明天带红领巾', '2025-03-06', 'unsure']]],
    ['数学：练习[必做]', [['数学', '练习[必做]', null]]],
    ['今天数学作业：课本P45。英语作业：背单词', [['数学', '课本P45', null], ['英语', '背单词', null]]],
    ['今天数学课讲了函数', [['其他', '今天数学课讲了函数', null, 'unsure']]],
    ['Dear parents,\nTonight\'s English homework:\n1. Finish p.15\nBest wishes,\nMiss Zhang', [['英语', 'Finish p.15', null]]],
    ['Write a letter to Mr Smith', [['其他', 'Write a letter to Mr Smith', null, 'unsure']]],
    ['数学：口算\n——班主任 王老师', [['数学', '口算', null]]],
    ['数学：口算\n交给王老师', [['数学', '口算', null], ['数学', '交给王老师', null]]],
    ['高二化学作业：1.课时作业 2.整理笔记', [['化学', '课时作业', null], ['化学', '整理笔记', null]]],
    ['Chemistry: no homework today\n英语：休息\n数学：口算\n加油哦💪', [['数学', '口算', null]]],
    ['今日作业（3月5日 周三）\n数学：口算\n注：明天上午有体检', [['数学', '口算', null], ['其他', '注：明天上午有体检', '2025-03-06', 'unsure']]],
    ['请大家抓紧时间完成[强]', []],
    ['今晚8点前在小程序提交英语听力打卡', [['英语', '今晚8点前在小程序提交英语听力打卡', today]]],
    ['复习语文和数学的错题', [['其他', '复习语文和数学的错题', null, 'unsure']]],
    ['今天语文学了第5课，回家请完成：\n1.朗读课文\n2.抄写生字', [['语文', '朗读课文', null], ['语文', '抄写生字', null]]],
    ['请完成以下作业：\n数学：口算', [['数学', '口算', null]]],
    ['English: copy the words\nPlease sign, thank you!', [['英语', 'copy the words', null], ['其他', 'Please sign', null]]],
    ['今天没有书面作业，请回家读绘本20分钟', [['其他', '请回家读绘本20分钟', null, 'unsure']]],
    ['明天带好跳绳哦～', [['其他', '明天带好跳绳哦', '2025-03-06', 'unsure']]],
    ['Eng hw: WB p.30\nMath hw: worksheet 3', [['英语', 'WB p.30', null], ['数学', 'worksheet 3', null]]],
    ['数学：口算\n看到请回复，谢谢🙏', [['数学', '口算', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a finishing time alone after the work dates all of it; a subject\'s teacher\'s reminders are that subject\'s', () => {
  assert.deepEqual(split('语文：朗读第7课\n数学：口算20道，明天交\n今晚8点前完成哦~'),
    [['语文', '朗读第7课', today], ['数学', '口算20道，明天交', '2025-03-06']]);
  assert.deepEqual(split('今日打卡：\n英语：趣配音1个\n晚上9点前在小程序提交'), [['英语', '趣配音1个', today]]);
  assert.deepEqual(split('今晚8点前完成哦~'), [['其他', '今晚8点前完成哦', today, 'unsure']], 'with no work before it, it is no one\'s date');
  assert.deepEqual(split('语文老师温馨提醒：\n明天默写《古诗三首》\n数学：口算'),
    [['语文', '明天默写《古诗三首》', '2025-03-06'], ['数学', '口算', null]]);
  assert.deepEqual(split('温馨提醒：\n明天带跳绳'), [['其他', '明天带跳绳', '2025-03-06', 'unsure']]);
  // A surname alone after the name is its teacher; a numeral there is the work's own
  assert.deepEqual(split('语文（王）：背诵《劝学》\n数学（上）：练习册第5页'), [['语文', '背诵《劝学》', null], ['数学', '（上）：练习册第5页', null]]);
  assert.deepEqual(split('History: read pages 40-45\nPlease remind students to bring their PE kit tomorrow.'),
    [['历史', 'read pages 40-45', null], ['其他', 'Please remind students to bring their PE kit tomorrow', '2025-03-06', 'unsure']]);
  assert.deepEqual(split('Geography: revise climate zones\nP.S. Bring your atlas tomorrow!'),
    [['地理', 'revise climate zones', null], ['其他', 'P.S. Bring your atlas tomorrow', '2025-03-06', 'unsure']]);
  assert.deepEqual(split('老师说明天要带一个鸡蛋做科学实验'), [['其他', '老师说明天要带一个鸡蛋做科学实验', '2025-03-06', 'unsure']]);
});

test('labels and separators of list items: 第一项：, a slash after a name, things to bring under their heading', () => {
  assert.deepEqual(split('第一项：背诵《春夜喜雨》\n第二项：数学课本P41'), [['其他', '背诵《春夜喜雨》', null, 'unsure'], ['数学', '数学课本P41', null]]);
  assert.deepEqual(split('语文/背课文 数学/口算一页\n历史/地理：复习'),
    [['语文', '背课文', null], ['数学', '口算一页', null], ['历史', '复习', null], ['地理', '复习', null]]);
  assert.deepEqual(split('开学第一天请带齐：\n1. 寒假作业\n2. 红领巾'), [['其他', '寒假作业', null, 'unsure'], ['其他', '红领巾', null, 'unsure']]);
  // In a list numbered by subject a line naming none is no one subject's, a space after the number or not
  assert.deepEqual(split('1. 语文：读书\n2. 数学：练习卷\n3. 和家人出游时注意安全'),
    [['语文', '读书', null], ['数学', '练习卷', null], ['其他', '和家人出游时注意安全', null, 'unsure']]);
});

test('typed by voice with no mark at all, a name and 作业 before what is to be done start its work', () => {
  assert.deepEqual(split('今天语文作业背古诗数学作业做口算英语作业读单词'), [['语文', '背古诗', null], ['数学', '做口算', null], ['英语', '读单词', null]]);
  assert.deepEqual(split('英语今天背单词，然后数学做练习题 还有物理要预习'), [['英语', '今天背单词', null], ['数学', '做练习题', null], ['物理', '要预习', null]]);
  assert.deepEqual(split('明天记得带物理实验册 还有数学的三角板'), [['其他', '明天记得带物理实验册 还有数学的三角板', '2025-03-06', 'unsure']]);
  // Work done on a subject's homework is no new subject
  assert.deepEqual(split('请家长检查语文作业并签字'), [['语文', '请家长检查语文作业并签字', null]]);
  assert.deepEqual(split('订正数学作业本'), [['数学', '订正数学作业本', null]]);
});

test('tasks a space apart, each saying what is to be done, are a list; a space inside one piece of work is not', () => {
  const cases = [
    ['语文：背诵《学弈》 默写《两小儿辩日》 订正练习册', [['语文', '背诵《学弈》', null], ['语文', '默写《两小儿辩日》', null], ['语文', '订正练习册', null]]],
    ['英语：抄写 Unit 3 单词', [['英语', '抄写 Unit 3 单词', null]]],
    ['数学：\n必做 练习卷（二）', [['数学', '必做 练习卷（二）', null]]],
    ['语文：背诵《学弈》 明天默写', [['语文', '背诵《学弈》 明天默写', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a lesson\'s name before a colon heads its work; a note under it stays a note', () => {
  assert.deepEqual(split('美术课：下周二带彩泥\n音乐课：周四带竖笛', corpus.subjectLists.primary),
    [['美术', '下周二带彩泥', '2025-03-11'], ['音乐', '周四带竖笛', '2025-03-06']]);
  assert.deepEqual(split('体育课：明天测50米跑，请穿运动鞋', corpus.subjectLists.primary),
    [['其他', '体育课：明天测50米跑，请穿运动鞋', '2025-03-06', 'unsure']]);
  assert.deepEqual(split('数学课本P5'), [['数学', '数学课本P5', null]]);
});

test('lines broken in the middle of a piece of work go on', () => {
  assert.deepEqual(split('数学：\n1.完成练习十一第\n3、4、5题\n2.预习第四单元\n《小数的意义》'),
    [['数学', '完成练习十一第3、4、5题', null], ['数学', '预习第四单元《小数的意义》', null]]);
  assert.deepEqual(split("英语：\n1. 听读Unit 5 Let's\nlearn三遍\n2. 抄写单词，每个\n两遍\nmaths: p.5"),
    [['英语', "听读Unit 5 Let's learn三遍", null], ['英语', '抄写单词，每个两遍', null], ['数学', 'p.5', null]]);
  assert.deepEqual(split('化学：\n1．课本P56\n2．整理第三章方程\n式，明天默写\n另，周五小测'),
    [['化学', '课本P56', null], ['化学', '整理第三章方程式，明天默写', '2025-03-06'], ['其他', '另，周五小测', '2025-03-07', 'unsure']]);
  assert.deepEqual(split('数学：课本P70习题1、2、\n3、5\n物理：预习'), [['数学', '课本P70习题1、2、3、5', null], ['物理', '预习', null]]);
  // A title under a title, or under a heading, is a piece of its own
  assert.deepEqual(split('语文：读《小王子》\n《夏洛的网》'), [['语文', '读《小王子》', null], ['语文', '《夏洛的网》', null]]);
  assert.deepEqual(split('语文：\n《夏洛的网》'), [['语文', '《夏洛的网》', null]]);
});

test('a heading or a closing sentence that says when dates the work it covers', () => {
  assert.deepEqual(split('周末作业（周一早读前交）\n语文：作文一篇'), [['语文', '作文一篇', '2025-03-10']]);
  assert.deepEqual(split('Maths homework\nDue: Friday\n1. Page 24\nEnglish: read chapter 3'),
    [['数学', 'Page 24', '2025-03-07'], ['英语', 'read chapter 3', null]]);
  assert.deepEqual(split('Maths: Page 24\nDue: Friday'), [['数学', 'Page 24', '2025-03-07']]);
  assert.deepEqual(split('Due tomorrow:\n- Chemistry lab report\n- Maths worksheet 3'),
    [['化学', 'Chemistry lab report', '2025-03-06'], ['数学', 'Maths worksheet 3', '2025-03-06']]);
  assert.deepEqual(split('语文：默写；数学：课时练P30。以上明天交。'), [['语文', '默写', '2025-03-06'], ['数学', '课时练P30', '2025-03-06']]);
  assert.deepEqual(split('周末作业（周一交）\n数学：口算\n语文：作文，周二交'),
    [['数学', '口算', '2025-03-10'], ['语文', '作文，周二交', '2025-03-11']]);
  assert.deepEqual(split('语文 默写；数学 卷子一张。周五前交到课代表处。'), [['语文', '默写', '2025-03-07'], ['数学', '卷子一张', '2025-03-07']]);
  assert.deepEqual(split('数学：卷子一张。明天交。'), [['数学', '卷子一张。明天交', '2025-03-06']], 'one item keeps its sentence');
  assert.deepEqual(split('1.语文：作文\n2.数学：卷子\n下周一早上统一交'), [['语文', '作文', '2025-03-10'], ['数学', '卷子', '2025-03-10']]);
  assert.deepEqual(split('1.语文：作文\n2.数学：卷子\n下周一交'), [['语文', '作文', null], ['数学', '卷子，下周一交', '2025-03-10']],
    'without 统一 the phrase is the last item\'s');
  assert.deepEqual(split('数学作业（2页）\n练习册')[0][2], null, 'a bracket that names no day dates nothing');
});

test('farewells, named signatures, addresses, note headings and the labels of one subject\'s parts', () => {
  const fri = '2025-03-07', tomorrow = '2025-03-06';
  const cases = [
    ['数学：口算\n家长辛苦啦～', [['数学', '口算', null]]],
    ['注意安全，周一见！\n明天见[再见]\n晚安，同学们早点休息～', []],
    ['收到请接龙回复“孩子姓名+收到”。', []],
    ['语文：读《再见了，亲人》', [['语文', '读《再见了，亲人》', null]]],
    ['数学：口算\n语文老师：李敏\n班主任：王芳', [['数学', '口算', null]]],
    ['各位家长：明天上午体检，请吃早餐', [['其他', '明天上午体检，请吃早餐', tomorrow, 'unsure']]],
    ['家长，请在试卷上签字', [['其他', '家长，请在试卷上签字', null, 'unsure']]],
    ['数学：口算\n温馨提示：\n1. 明天穿校服\n2. 周五前交餐费', [['数学', '口算', null], ['其他', '明天穿校服', tomorrow, 'unsure'], ['其他', '周五前交餐费', fri, 'unsure']]],
    // a label under a heading of notes is part of the notes, not a subject the list lacks; outside one it is
    ['数学：口算\n温馨提示：\n地点：各班教室\n时间：周五下午', [['数学', '口算', null], ['其他', '地点：各班教室', null, 'unsure'], ['其他', '时间：周五下午', fri, 'unsure']]],
    ['数学：口算\n书法：练字一页', [['数学', '口算', null], ['其他', '书法：练字一页', null]]],
    ['3.5作业\n数学：口算', [['数学', '口算', null]]],
    ['今天作业只有一项：数学口算题卡', [['数学', '口算题卡', null]]],
    ['宝贝们今天的任务\n1. 英语：配音打卡', [['英语', '配音打卡', null]]],
    ['各科作业及上交时间：\n语文：作文', [['语文', '作文', null]]],
    ['数学：\n整理错题作业：', [['数学', '整理错题作业', null]]],
    ['数学作业：\n必做：P60\n选做：拓展题\n另外，订正小测', [['数学', '必做：P60', null], ['数学', '选做：拓展题', null], ['数学', '另外，订正小测', null]]],
    ['物理：不布置书面作业，复习本节\n化学：不布置作业', [['物理', '复习本节', null]]],
    ['English:\n1. Finish p.20-21.\n2. Read more...', [['英语', 'Finish p.20-21', null], ['英语', 'Read more...', null]]],
    ['数学：口算\n明天带一个空牛奶盒来学校', [['数学', '口算', null], ['其他', '明天带一个空牛奶盒来学校', tomorrow, 'unsure']]],
    ['语文抄写生字，数学口算一页。以上作业明天交给组长。', [['语文', '抄写生字', tomorrow], ['数学', '口算一页', tomorrow]]],
    ['听写全对的同学：王一诺、李子涵，继续加油！\n有问题可以私聊我。\n辛苦各位家长监督！', []],
    ['请同学：张三', [['其他', '请同学：张三', null]]],
    ['语文（张老师）：\n1）背诵\n英语作业 (Wednesday)\n1. Copy the words\n数学（周三）：口算',
      [['语文', '背诵', null], ['英语', 'Copy the words', null], ['数学', '口算', null]]],
    ['English homework (Wednesday)\n1. Read p.5', [['英语', 'Read p.5', null]]],
    ['星期四要交的作业：\n1. 物理 实验报告\n2. 化学 测试卷，周五交', [['物理', '实验报告', tomorrow], ['化学', '测试卷，周五交', fri]]],
    ['各位家长晚上好，温馨提醒：\n1. 资料费45元\n今天作业：\n数学：口算', [['其他', '资料费45元', null, 'unsure'], ['数学', '口算', null]]],
    ['📢通知：\n明天运动会，穿运动服\n今日作业：\n数学：口算', [['其他', '明天运动会，穿运动服', tomorrow, 'unsure'], ['数学', '口算', null]]],
    ['英语：\n作业一：抄写短语\n作业二：周报', [['英语', '作业一：抄写短语', null], ['英语', '作业二：周报', null]]],
    ['English homework for tomorrow:\n- Workbook p.45\nSpelling test on Thursday!\nSee you tomorrow,\nMr Chen\nMaths: worksheet',
      [['英语', 'Workbook p.45', tomorrow], ['英语', 'Spelling test on Thursday', tomorrow], ['数学', 'worksheet', null]]],
    ['收到请回复孩子姓名', []],
    ['数学：口算\n数学老师\n王老师\n——二（1）班', [['数学', '口算', null]]],
    ['数学：口算\n交给老师', [['数学', '口算', null], ['数学', '交给老师', null]]],
    ['亲爱的宝贝们，今天的小任务来啦💕\n①跳绳', [['其他', '跳绳', null, 'unsure']]],
    ['【高二(3)班 化学】\n1. 课时作业', [['化学', '课时作业', null]]],
    ['今天语文作业是背诵第5课，数学作业是口算一页。明天要带美术用品。',
      [['语文', '背诵第5课', null], ['数学', '口算一页', null], ['其他', '明天要带美术用品', tomorrow, 'unsure']]],
    ['第一、语文 作文\n第二、数学 口算', [['语文', '作文', null], ['数学', '口算', null]]],
    ['今晚不布置作业，孩子们好好休息！明天见～\n今天没有作业', []],
    ['数学：口算\n今天未交作业的同学请明天补交\n明天有雨，记得带伞', [['数学', '口算', null],
      ['其他', '今天未交作业的同学请明天补交', tomorrow, 'unsure'], ['其他', '明天有雨，记得带伞', tomorrow, 'unsure']]],
    ['语 文：作文提纲\n数 学：订正\n一 二：三', [['语文', '作文提纲', null], ['数学', '订正', null], ['数学', '一 二：三', null]]],
    ['数学：订正\n请同学们独立完成，不要抄答案。\n今天孩子们在学校表现都很棒👍', [['数学', '订正', null]]],
    ['数学：订正，不要看答案', [['数学', '订正，不要看答案', null]]],
    ['@全体家长\n@所有人 数学：口算', [['数学', '口算', null]]],
    ['English: review Unit 3\nHave a nice evening!', [['英语', 'review Unit 3', null]]],
    ['数学分层作业：\nA层：P72', [['数学', 'A层：P72', null]]],
    ['【转发】学校通知：周五放假', [['其他', '学校通知：周五放假', fri, 'unsure']]],
    ['1️⃣语文：抄写\n2️⃣数学：口算', [['语文', '抄写', null], ['数学', '口算', null]]],
    ['数学：卷子\n请家长们看到回复一下\n今晚的作业有点多，大家抓紧时间哦\n孩子作业有困难的，请私信老师。', [['数学', '卷子', null]]],
    ['英语：周报\n语文：作文\n明天早上课代表收齐交到办公室', [['英语', '周报', tomorrow], ['语文', '作文', tomorrow]]],
    ['Please make sure your child:\n1. reads\nMs Zhou (English)', [['其他', 'reads', null, 'unsure']]],
    ['Finish these:\nMaths: p.5', [['其他', 'Finish these', null, 'unsure'], ['数学', 'p.5', null]]],
    ['今日作业（周三）\n数学：口算', [['数学', '口算', null]]],
    ['数学：\n基础题：P102\n提高题：P103', [['数学', '基础题：P102', null], ['数学', '提高题：P103', null]]],
    ['English:\nA. Finish p.33\nB. Preview Unit 7\nA.I. robots', [['英语', 'Finish p.33', null], ['英语', 'Preview Unit 7', null], ['英语', 'A.I. robots', null]]],
    ['数学：\n（一）口算卡\n（二）应用题', [['数学', '口算卡', null], ['数学', '应用题', null]]],
    ['物理：P15\n化学：P20\n都是明天交', [['物理', 'P15', tomorrow], ['化学', 'P20', tomorrow]]],
    ['📚语文📚\n1.背诵\n地理：填图\n今天的作业就这些，早点休息', [['语文', '背诵', null], ['地理', '填图', null]]],
    ['今天的作业有两项：\n一是读课文\n二是背诵', [['其他', '读课文', null, 'unsure'], ['其他', '背诵', null, 'unsure']]],
    ['【数学】\n今天讲了方程，作业：\n1. P42\n学习了《找春天》，回家请孩子：\n1. 朗读', [['数学', 'P42', null], ['数学', '朗读', null]]],
    ['化学：预习\n另外，明天去实验室\n数学作业：\n另外，订正小测', [['化学', '预习', null], ['其他', '另外，明天去实验室', tomorrow, 'unsure'], ['数学', '另外，订正小测', null]]],
    ['英语老师布置的作业：完成周报，周四交', [['英语', '完成周报，周四交', tomorrow]]],
    ['周五（3月7日）前需完成：\n1. 语文读书笔记\n数学：口算\n周五前完成', [['语文', '读书笔记', fri], ['数学', '口算，周五前完成', fri]]],
    ['【今日作业】语文：背诵；数学：P18', [['语文', '背诵', null], ['数学', 'P18', null]]],
    ['政治：\n无\n以上，收到回复', []],
    ['化学作业：\n①P88\n明天小测：方程式', [['化学', 'P88', null], ['化学', '明天小测：方程式', tomorrow]]],
    ['数学小练习：\n1. 25+37=', [['数学', '25+37=', null]]],
    ['明天是惊蛰，语文课要讲节气，请孩子查一查资料', [['语文', '明天是惊蛰，语文课要讲节气，请孩子查一查资料', tomorrow]]],
    ['今天的作业有：数学口算一页、英语作文一篇。明天早上交。', [['数学', '口算一页', tomorrow], ['英语', '作文一篇', tomorrow]]],
    ['复习语文、数学的错题', [['其他', '复习语文、数学的错题', null, 'unsure']]],
    ['历史、地理：复习本周内容', [['历史', '复习本周内容', null], ['地理', '复习本周内容', null]]],
    ['同学们，今天的作业是写一篇日记', [['其他', '写一篇日记', null, 'unsure']]],
    ['语文：作文\n（今天考试，作业少）\n（明天抽查）', [['语文', '作文（明天抽查）', tomorrow]]],
    ['致家长：周四开会', [['其他', '周四开会', tomorrow, 'unsure']]],
    ['英语：1.听录音 2.读单词\n家长签字', [['英语', '听录音', null], ['英语', '读单词', null], ['其他', '家长签字', null]]],
    ['英语：1.听录音\n2.家长签字', [['英语', '听录音', null], ['英语', '家长签字', null]]],
    ['英语：\n1.听录音\n家长签字', [['英语', '听录音', null], ['英语', '家长签字', null]]],
    ['数学：口算\n请督促孩子按时完成，谢谢！', [['数学', '口算', null], ['其他', '请督促孩子按时完成', null]]],
    ['物理：\n课时练P20\n（不会的题标出来，明天讲）\n（以上作业明天交）', [['物理', '课时练P20（不会的题标出来，明天讲）', tomorrow]]],
    ['今天作业比较多，请家长多费心。\n化学：P90\n收到的同学回个“1”', [['化学', 'P90', null]]],
    ['English: WB p.23\nPlease finish on time.', [['英语', 'WB p.23', null]]],
    ['【2025.3.5 周三】\n数学：口算', [['数学', '口算', null]]],
    ['1、语文 背诵\n2、英语 抄写\n3、阅读打卡', [['语文', '背诵', null], ['英语', '抄写', null], ['其他', '阅读打卡', null, 'unsure']]],
    ['数学：\n①数学书P46\n②错题订正', [['数学', '数学书P46', null], ['数学', '错题订正', null]]],
    ['Maths homework due Friday:\n- Worksheet 4', [['数学', 'Worksheet 4', fri]]],
    ['请同学们明天带好计算器，数学考试用。', [['其他', '请同学们明天带好计算器，数学考试用', tomorrow, 'unsure']]],
    ['历史：手抄报\n（辛苦啦～）', [['历史', '手抄报', null]]],
    ['生物作业（明天交）：学案第7页', [['生物', '学案第7页', tomorrow]]],
    ['本周作业提交截止时间：周五晚8点\n语文：读书笔记', [['语文', '读书笔记', fri]]],
    ['语文背诵，英语读Unit 2。家长签字。', [['语文', '背诵', null], ['英语', '读Unit 2', null], ['其他', '家长签字', null, 'unsure']]],
    ['明天春游。请家长准备午餐。', [['其他', '明天春游。请家长准备午餐', tomorrow, 'unsure']]],
    ['1. 完成数学练习册\n2. 英语单词抄写\n3. 预习语文第7课\n4. 英语单词默写', [['数学', '完成数学练习册', null],
      ['英语', '英语单词抄写', null], ['语文', '预习语文第7课', null], ['英语', '英语单词默写', null]]],
    ['数学：口算\n资料费已交的家长请忽略。\n请各位家长知悉。\n感恩家长们的付出[爱心]', [['数学', '口算', null]]],
    ['已交的作业请订正', [['其他', '已交的作业请订正', null, 'unsure']]],
    ['Good evening, Class 8-3!\nEnglish homework (due Thursday):\n- Workbook p.30', [['英语', 'Workbook p.30', tomorrow]]],
    ['李老师 18:32\n数学：口算\n王老师（数学） 3月5日 18:35\n家长会 18:30', [['数学', '口算', null], ['其他', '家长会 18:30', null, 'unsure']]],
    ['【安全提醒】\n1. 不到河边玩耍\n高三(1)班通知：\n周六模拟考', [['其他', '不到河边玩耍', null, 'unsure'], ['其他', '周六模拟考', '2025-03-08', 'unsure']]],
    ['运动会当天不布置作业\n运动会当天带水杯', [['其他', '运动会当天带水杯', null, 'unsure']]],
    ['周末作业（3.10交）\n语文：作文\n物理：习题3.2第1题', [['语文', '作文', '2025-03-10'], ['物理', '习题3.2第1题', '2025-03-10']]],
    ['一、语文\n1.抄写\n二、数学\n1.练习册', [['语文', '抄写', null], ['数学', '练习册', null]]],
    ['数学：\n课本P1\n明天数学课要用三角尺，请提醒孩子带好。\n1.带好课本',
      [['数学', '课本P1', null], ['其他', '明天数学课要用三角尺，请提醒孩子带好', tomorrow, 'unsure'], ['数学', '带好课本', null]]],
    ['语文：作文\n英语：周报\n各科作业请按时完成，明早7:20前交到课代表处。', [['语文', '作文', tomorrow], ['英语', '周报', tomorrow]]],
    // A list whose items close on ； ends at its 。; one whose items are parted by spaces runs on through it
    ['语文：1.背诵；2.抄写。明天听写第6课，请复习。', [['语文', '背诵', null], ['语文', '抄写', null], ['语文', '明天听写第6课，请复习', tomorrow]]],
    ['语文：1.背诵 2.抄写。明天听写第6课，请复习。', [['语文', '背诵', null], ['语文', '抄写。明天听写第6课，请复习', tomorrow]]],
    ['English Homework for Class 2:\n1. Read\nDue: tomorrow morning.', [['英语', 'Read', tomorrow]]],
    ['【作业布置】3月5日\n各位家长，以下是今天的各科作业，请督促孩子完成：\n语文：读', [['语文', '读', null]]],
    ['校服征订，请于周五前填写尺码。\n不需要的可以不填。\n今天没有作业哦，好好休息～明天见！', [['其他', '校服征订，请于周五前填写尺码', fri, 'unsure']]],
    ['不会的可以不做', [['其他', '不会的可以不做', null, 'unsure']]],
    ['语文：小练笔\n以上作业请于明天早上8点前上传至班级圈。', [['语文', '小练笔', tomorrow]]],
    ['数学：订正\n如有特殊情况请私聊老师~\n假期请注意安全，按时完成假期作业。', [['数学', '订正', null]]],
    ['今天我们学习了《雷雨》，孩子们课堂上很积极！\nThis week we are learning Unit 3.\n语文：读', [['语文', '读', null]]],
    ['今天学了第5课，回家读三遍\nThis week we learned the past tense, please review it.', [['其他', '今天学了第5课，回家读三遍', null, 'unsure'],
      ['其他', 'This week we learned the past tense, please review it', null, 'unsure']]],
    ['化学：方程式\nPS：明天周测，带好铅笔', [['化学', '方程式', null], ['其他', 'PS：明天周测，带好铅笔', tomorrow, 'unsure']]],
    ['语文：\n必背：《游子吟》\n选背：《春晓》', [['语文', '必背：《游子吟》', null], ['语文', '选背：《春晓》', null]]],
    ['高一数学 3月5日\n作业：P5\n语文（20分钟）：读', [['数学', 'P5', null], ['语文', '读', null]]],
    ['语文单元测试卷订正', [['语文', '语文单元测试卷订正', null]]],
    // A reminder's or notice's kind heads notes; one with a day, or one that asks something, is itself a note
    ['⚠️防溺水安全提醒⚠️\n不到水边玩耍\n一、今日作业\n1. 数学：P3\n二、温馨提示\n1. 带伞\n明天考试提醒\n订正后请家长提醒',
      [['其他', '不到水边玩耍', null, 'unsure'], ['数学', 'P3', null], ['其他', '带伞', null, 'unsure'], ['其他', '明天考试提醒', tomorrow, 'unsure'],
        ['其他', '订正后请家长提醒', null, 'unsure']]],
    ['Label the places in English\n英语作业 English Homework\n1. Read', [['其他', 'Label the places in English', null, 'unsure'], ['英语', 'Read', null]]],
    ['拼音作业：\n1. 读熟 b p m f\n明天月考加油\n今晚早点睡\nGood night, everyone!', [['语文', '读熟 b p m f', null]]],
    // 必做/选做 alone over the subjects start each part afresh; inside a subject's block they go on with it
    ['【必做】\n语文：背诵\n【选做】\n课外阅读', [['语文', '背诵', null], ['其他', '课外阅读', null, 'unsure']]],
    ['数学作业：\n【必做】\nP60\n【选做】\n拓展题', [['数学', 'P60', null], ['数学', '拓展题', null]]],
    ['语文：\n订正：错题\n抄写：生字', [['语文', '订正：错题', null], ['语文', '抄写：生字', null]]],
    ['数学：1、P19 2、P20。明天检查。\n英语：P19。明天检查。', [['数学', 'P19', tomorrow], ['数学', 'P20', tomorrow], ['英语', 'P19。明天检查', tomorrow]]],
    ['王老师：今天作业：语文读课文，数学口算一页。', [['语文', '读课文', null], ['数学', '口算一页', null]]],
    ['各位家长，打扰了！请今晚完成安全学习\n今日无作业，明天正常上课。\n明天正常上课，请带齐课本',
      [['其他', '请今晚完成安全学习', today, 'unsure'], ['其他', '明天正常上课，请带齐课本', tomorrow, 'unsure']]],
    ['语文：背课文 | 数学：口算｜英语：读单词', [['语文', '背课文', null], ['数学', '口算', null], ['英语', '读单词', null]]],
    ['数学：练习册P8\n收到\n收到👌\n好的老师\n收到，谢谢老师\n好好读书', [['数学', '练习册P8', null], ['数学', '好好读书', null]]],
    // a day's label says when the work is done, and stays; a day on which everything goes in overrides it
    ['周六：完成数学周末卷\n周日：写一篇英语日记\n周一统一交', [['数学', '周六：完成数学周末卷', '2025-03-10'], ['英语', '周日：写一篇英语日记', '2025-03-10']]],
    ['周六：完成数学周末卷', [['数学', '周六：完成数学周末卷', '2025-03-08']]],
    ['明早英语晨读：\n背单词\n物理：P1\n化学：P2\n（选考科目作业，明早交）', [['英语', '背单词', tomorrow], ['物理', 'P1', tomorrow], ['化学', 'P2', tomorrow]]],
    ['数学周末作业（3月8日-9日）：\n周末卷\n【语文·张老师】读\n【物理·赵老师】无\n【一年级2班 家校通知】\n明天穿校服',
      [['数学', '周末卷', null], ['语文', '读', null], ['其他', '明天穿校服', tomorrow, 'unsure']]],
    ['美术课需要：彩笔，请周四带来\n明天带英汉词典', [['其他', '美术课需要：彩笔，请周四带来', tomorrow, 'unsure'], ['其他', '明天带英汉词典', tomorrow, 'unsure']]],
    // when and where a block's work goes in dates it; a line that names what goes in is work of its own
    ['物理：\n1. P56\n2. P57\n今晚22:00前在钉钉提交', [['物理', 'P56', today], ['物理', 'P57', today]]],
    ['数学：\n1. P5\n周五前交回执', [['数学', 'P5', null], ['数学', '周五前交回执', fri]]],
    ['下周一（3月10日）数学单元测验', [['数学', '下周一（3月10日）数学单元测验', '2025-03-10']]],
    // a label in a subject's own block is part of its work; after a one-line subject it is a subject the list lacks
    ['语文：\n☆ 背诵\n☆ 小练笔：写一写\n数学：P5\n阅读：读书', [['语文', '背诵', null], ['语文', '小练笔：写一写', null], ['数学', 'P5', null],
      ['其他', '阅读：读书', null]]],
    ['今天的作业见下图⬇️\n看下图完成作业', [['其他', '看下图完成作业', null, 'unsure']]],
    ['各位家长，这周的作业比较少，周末请带孩子去户外走走。\n作业比较多的同学请抓紧', [['其他', '周末请带孩子去户外走走', null, 'unsure'],
      ['其他', '作业比较多的同学请抓紧', null, 'unsure']]],
    ['语文 ✓ 读课文\nMaths and English: revise\nMaths & Physics: test', [['语文', '读课文', null], ['数学', 'revise', null], ['英语', 'revise', null],
      ['数学', 'test', null], ['物理', 'test', null]]],
    // an English line names its subject by the name as it is written; a hyphen between words parts nothing
    ['English writing: My Dream Job, hand in on Monday', [['英语', 'English writing: My Dream Job, hand in on Monday', '2025-03-10']]],
    ['Chinese-English translation\nfinish it tonight', [['其他', 'Chinese-English translation', null, 'unsure'], ['其他', 'finish it tonight', today, 'unsure']]],
    ['【高一(7)班 周末事项】\n一、作业\n１．语文：读课文\n—数学：口算\n二、其他\n1. 周日返校', [['语文', '读课文', null], ['数学', '口算', null],
      ['其他', '周日返校', '2025-03-09']]],
    ['【家校本】数学 | 截止时间：03-06 20:00\n完成课本P45练习一\n政治、历史：无', [['数学', '完成课本P45练习一', tomorrow]]],
    ['英语：\n1. 听读\n周一交，周末愉快！\n今天放学时间：16:30', [['英语', '听读，周一交', '2025-03-10'], ['其他', '今天放学时间：16:30', today, 'unsure']]],
    ['Hello parents! Tomorrow is our English Day, please prepare a song.\nHello Kitty 贴纸', [['英语', 'Tomorrow is our English Day, please prepare a song', tomorrow],
      ['其他', 'Hello Kitty 贴纸', null, 'unsure']]],
    ['今天的作业：\n1. 口算（数学）第12页', [['数学', '口算（数学）第12页', null]]],
    ['后天交：英语手抄报\n数学：今天的作业是完成数学书第22页\n距离期中考试还有10天，同学们加油！',
      [['英语', '英语手抄报', fri], ['数学', '完成数学书第22页', null]]],
    ['距离学校还有3公里', [['其他', '距离学校还有3公里', null, 'unsure']]],
    ['[18:30] 王老师：今天作业是抄写词语表第6课', [['其他', '抄写词语表第6课', null, 'unsure']]],
    // a day's label before a name that heads nothing stays; before a heading of its own it is that heading's day
    ['周四：数学练习册P20\n周五：语文作文\n3月5日：英语：读', [['数学', '周四：数学练习册P20', tomorrow], ['语文', '周五：语文作文', fri], ['英语', '读', null]]],
    ['一.语文：读课文\n明天降温，请加衣服。另外，明天开家长会。', [['语文', '读课文', null], ['其他', '明天降温，请加衣服', tomorrow, 'unsure'],
      ['其他', '另外，明天开家长会', tomorrow, 'unsure']]],
    ['各位家长好！今天数学课讲了分数，作业是课本第91页做一做。\n今天复习了第三单元，作业是练习卷一张', [['数学', '课本第91页做一做', null],
      ['其他', '练习卷一张', null, 'unsure']]],
    ['今天没有语文作业，数学：练习册P5\n物理实验报告明天交', [['数学', '练习册P5', null], ['物理', '物理实验报告明天交', tomorrow]]],
    ['思想政治：背诵第二课', [['政治', '背诵第二课', null]]],
    // who collects the work and when dates the work before; alone it is a note of its own
    ['化学：\n1. P102\n请课代表明早收作业。', [['化学', 'P102', tomorrow]]],
    ['请课代表明早收作业。', [['其他', '请课代表明早收作业', tomorrow, 'unsure']]],
    // school as usual is chatter once there is no work, and part of a notice it closes
    ['今日无作业，明天正常上课。\n本周五停课一天，下周一正常上课。', [['其他', '本周五停课一天，下周一正常上课', fri, 'unsure']]],
    ['五（3）班的家长朋友们，晚上好！\nHello everyone👋 明天英语课要检查背诵\n今天孩子们都很棒，早点休息哦～', [['英语', '明天英语课要检查背诵', tomorrow]]],
    ['语文：1.背诵《静夜思》2.默写《静夜思》\n地理：\n1. P40\n周五检查背诵\n以上作业明天早上交给组长，组长收齐后交给课代表。',
      [['语文', '背诵《静夜思》', tomorrow], ['语文', '默写《静夜思》', tomorrow], ['地理', 'P40，周五检查背诵', fri]]],
    ['Hi Grade 8 parents,\nMaths: p.5\n【语文】今天的作业：读课文', [['数学', 'p.5', null], ['语文', '读课文', null]]],
    ['语文：1.读课文；2.周五听写。\n生物：\n1. 画图\n2. 下周二交', [['语文', '读课文', null], ['语文', '周五听写', fri], ['生物', '画图，下周二交', '2025-03-11']]],
    ['六（2）班通知：\n1. 周五拍毕业照\n请家长接龙回复：孩子姓名+已阅\n请家长接龙报名春游\n英语本周任务：\n周四：听写',
      [['其他', '周五拍毕业照', fri, 'unsure'], ['其他', '请家长接龙报名春游', null, 'unsure'], ['英语', '周四：听写', tomorrow]]],
    // a note to parents on the heading's own line is the subject's; on the next line, after a one-line list, it is no one's
    ['English: Listen and repeat; parents please sign.\nMaths (Class 3B): worksheet', [['英语', 'Listen and repeat', null],
      ['英语', 'parents please sign', null], ['数学', 'worksheet', null]]],
    ['明天要交的作业：\n1. 数学练习卷\n2. 英语作文一篇', [['数学', '数学练习卷', tomorrow], ['英语', '作文一篇', tomorrow]]],
    ['语文：作文\n以上作业明天交，请家长签字', [['语文', '作文', null], ['其他', '以上作业明天交，请家长签字', tomorrow]]],
    ['化学：P56\n——化学组\n周末作业已发到班级群文件，请同学们按时完成。周末注意安全！\n作业本已发到群里', [['化学', 'P56', null],
      ['其他', '作业本已发到群里', null, 'unsure']]],
    ['请家长检查孩子的数学作业并签字\n请家长在试卷上签字', [['数学', '请家长检查孩子的数学作业并签字', null], ['其他', '请家长在试卷上签字', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('long runs of decoration or sign-offs are read to the end and cut as one', () => {
  assert.deepEqual(split('数学：口算，' + '早点休息，'.repeat(4000)), [['数学', '口算', null]]);
  assert.deepEqual(split('数学：口算' + '[玫瑰]'.repeat(3000) + 'x').length, 1);
  assert.deepEqual(split('收到请回复' + '～'.repeat(19000)), []);
  assert.deepEqual(split('数学：口算' + ' \t'.repeat(9000) + '（＾▽＾）'), [['数学', '口算', null]]);
});

test('English notices: a subject the list lacks, homework naming none, reminders for a day, months by name', () => {
  const fri = '2025-03-07';
  const cases = [
    ['Spelling: practise list 12\nReading: 20 minutes', [['其他', 'Spelling：practise list 12', null], ['其他', 'Reading：20 minutes', null]]],
    // words that label any line name no subject
    ['Note: bring a pencil\nTonight: revise', [['其他', 'Note: bring a pencil', null, 'unsure'], ['其他', 'Tonight: revise', today, 'unsure']]],
    ['English:\nReading: page 5', [['英语', 'Reading: page 5', null]]],
    ['Economics: answer Q1-5 by March 7', [['其他', 'Economics：answer Q1-5 by March 7', fri]]],
    // homework all in English naming no subject is the English lesson's; a word to parents, or another subject, is not
    ['Homework:\n1. Read the story to your parents.\n2. Finish the math sheet\nParents, please sign.', [['英语', 'Read the story to your parents', null],
      ['其他', 'Finish the math sheet', null, 'unsure'], ['其他', 'Parents, please sign', null, 'unsure']]],
    ['Homework:\n1. Read the story\nMaths: p.5', [['其他', 'Read the story', null, 'unsure'], ['数学', 'p.5', null]]],
    ['Please read the story', [['其他', 'Please read the story', null, 'unsure']]],
    ['Reminders for Friday:\n- Library day: return your books', [['其他', 'Library day: return your books', fri, 'unsure']]],
    ['Homework for Wednesday:\nMaths: p.5', [['数学', 'p.5', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('under a heading of next week\'s a bare weekday is next week\'s; a due phrase closing a line of subjects parted by 、 dates all', () => {
  const cases = [
    ['下周安排：\n周一升旗仪式\n周五前交春游费', [['其他', '周一升旗仪式', '2025-03-10', 'unsure'], ['其他', '周五前交春游费', '2025-03-14', 'unsure']]],
    ['下周作业：\n数学：周五交练习卷\n英语：本周五听写', [['数学', '周五交练习卷', '2025-03-14'], ['英语', '本周五听写', '2025-03-07']]],
    ['本周安排：\n周五前交春游费', [['其他', '周五前交春游费', '2025-03-07', 'unsure']]],
    // under this week's, today's weekday is today
    ['本周英语作业：\n周三：听读\n周四：抄写', [['英语', '周三：听读', today], ['英语', '周四：抄写', '2025-03-06']]],
    ['英语作业：\n周三：听读', [['英语', '周三：听读', '2025-03-12']]],
    ['下周一数学测验\n周五交练习卷', [['数学', '下周一数学测验', '2025-03-10'], ['其他', '周五交练习卷', '2025-03-07', 'unsure']]],
    ['语文抄写、数学口算、英语读课文，明天检查。', [['语文', '抄写', '2025-03-06'], ['数学', '口算', '2025-03-06'], ['英语', '读课文，明天检查', '2025-03-06']]],
    // one subject's enumeration, or subjects parted by ；, keep the date on the work that says it
    ['语文：抄写、背诵，明天检查', [['语文', '抄写、背诵，明天检查', '2025-03-06']]],
    ['语文：抄写；数学：口算，明天检查', [['语文', '抄写', null], ['数学', '口算，明天检查', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('faces closing an item, chatter a space before the work, a timetable\'s lines, and a heading\'s due phrase with a time of day', () => {
  const cases = [
    ['明天穿运动服，有体育课哦😊', [['其他', '明天穿运动服，有体育课哦', '2025-03-06', 'unsure']]],
    ['数学：口算一页👍🏻', [['数学', '口算一页', null]]],
    ['语文：读书笔记一篇✍️', [['语文', '读书笔记一篇✍️', null]]],
    ['😊😊', []],
    ['今天孩子们在学校表现都很棒👍 语文作业是背诵《咏柳》', [['语文', '背诵《咏柳》', null]]],
    ['期中考试安排：\n3月12日 语文、英语\n3月13日上午 数学 下午 物理\n请认真复习', [['其他', '3月12日 语文、英语', '2025-03-12', 'unsure'],
      ['其他', '3月13日上午 数学 下午 物理', '2025-03-13', 'unsure'], ['其他', '请认真复习', null, 'unsure']]],
    ['周四 语文、数学', [['其他', '周四 语文、数学', '2025-03-06', 'unsure']]],
    // a day with work, or one subject's name with no heading of notes over it, is no timetable
    ['周四 数学：练习册P5', [['数学', '练习册P5', null]]],
    ['高一(2)班 语文\n1. 背诵', [['语文', '背诵', null]]],
    ['本周打卡任务（周日晚上前完成）：\n1.每天跳绳', [['其他', '每天跳绳', '2025-03-09', 'unsure']]],
    // pupils who have not done a subject's work are told more of it inside its block; elsewhere it is a note
    ['数学：\n口算没有完成的同学，回家补完', [['数学', '口算没有完成的同学，回家补完', null]]],
    ['数学：口算\n没有完成的同学，回家补完', [['数学', '口算', null], ['其他', '没有完成的同学，回家补完', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('check-in headings, a class named by its subject, unnamed work handed in, and what is asked when a subject sets none', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['【21天阅读打卡 第5天】\n今天读绘本\n坚持就是胜利💪', [['其他', '今天读绘本', null, 'unsure']]],
    ['【英语打卡】\n跟读课文', [['英语', '跟读课文', null]]],
    ['每天坚持跳绳', [['其他', '每天坚持跳绳', null, 'unsure']]],
    ['选考作业\n物理班：课时练\n化学班：周末卷', [['物理', '课时练', null], ['化学', '周末卷', null]]],
    ['订正作业', [['其他', '订正作业', null, 'unsure']]],
    ['English homework 📚\n1. Read', [['英语', 'Read', null]]],
    // unnamed work handed in dates the work before it; alone it is an item of its own
    ['语文：练习卷\n数学：P50\n作业明天早读前交给各科课代表。', [['语文', '练习卷', tomorrow], ['数学', 'P50', tomorrow]]],
    ['作业明天交给课代表', [['其他', '作业明天交给课代表', tomorrow, 'unsure']]],
    ['今晚不布置数学作业，请同学们自己复习', [['数学', '请同学们自己复习', null]]],
    ['今晚不布置数学作业，英语：背单词', [['英语', '背单词', null]]],
    ['周末安排：\n周日 休息\n周日 休息后写作文', [['其他', '周日 休息后写作文', '2025-03-09', 'unsure']]],
    // an "all of them" due phrase closing a one-line list dates every item and is no part of the last
    ['今天作业：1.语文练习册第8页 2.数学口算100题 3.英语读课文 都是明天交', [['语文', '语文练习册第8页', tomorrow], ['数学', '口算100题', tomorrow],
      ['英语', '读课文', tomorrow]]],
    ['1.语文背诵 2.数学口算 明天交', [['语文', '背诵', tomorrow], ['数学', '口算 明天交', tomorrow]]],
    ['Chemistry: 学案P40\n明天带实验服', [['化学', '学案P40', null], ['其他', '明天带实验服', tomorrow, 'unsure']]],
    ['语文：带着问题读课文', [['语文', '带着问题读课文', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a closing "no homework", a class before an English heading, a child\'s award, ordinals said by voice, plans, and other names in wording', () => {
  const cases = [
    ['明天春游，带好水杯。没有作业，好好休息！', [['其他', '明天春游，带好水杯', '2025-03-06', 'unsure']]],
    ['语文：读课文。没有读完的明天读', [['语文', '读课文。没有读完的明天读', '2025-03-06']]],
    ['Year 9 English\nHomework due Monday:\n1. Finish the review\nAny questions, email me.', [['英语', 'Finish the review', '2025-03-10']]],
    // after a subject's work on its own line it heads work of its own
    ['Maths: p.5\nHomework due Monday:\n1. Read', [['数学', 'p.5', null], ['其他', 'Read', '2025-03-10', 'unsure']]],
    ['家长您好，您的孩子今天在校表现优秀，被评为“礼仪之星”⭐，请继续鼓励！', []],
    ['被评为三好学生的同学请明天交照片', [['其他', '被评为三好学生的同学请明天交照片', '2025-03-06', 'unsure']]],
    ['各位家长下午好 今天作业有三项 第一项 语文读课文三遍 第二项 数学口算一页 谢谢', [['语文', '读课文三遍', null], ['数学', '口算一页', null]]],
    ['完成第一项 任务', [['其他', '完成第一项 任务', null, 'unsure']]],
    ['期末复习计划（第一周）\n周二：数学函数专题', [['数学', '周二：数学函数专题', '2025-03-11']]],
    ['周二：函数专题', [['其他', '周二：函数专题', '2025-03-11', 'unsure']]],
    ['读拼音儿歌', [['语文', '读拼音儿歌', null]]],
    ['背诵道德与法治第二课', [['政治', '背诵道德与法治第二课', null]]],
    ['练习写字', [['其他', '练习写字', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('due lines naming their subjects or the work, a subject\'s teacher speaking, timetables of the day, and work asked at home', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['语文：作文\n数学：P5\n英语：抄写\n明天早读交语文和英语', [['语文', '作文', tomorrow], ['数学', 'P5', null], ['英语', '抄写', tomorrow]]],
    ['语文：作文\n数学：P5\n语文明天交', [['语文', '作文', tomorrow], ['数学', 'P5', null]]],
    // with none of the named subject's work before it, it is an item
    ['语文明天交', [['语文', '明天交', tomorrow]]],
    ['数学作业：P78；同步练习P40。明天第一节课前交。', [['数学', 'P78', tomorrow], ['数学', '同步练习P40', tomorrow]]],
    ['语文：P5\n周一交作业，周末愉快！', [['语文', 'P5', '2025-03-10']]],
    ['语文：P5\n各位同学按时完成，明天课代表收齐交给各科老师。', [['语文', 'P5', tomorrow]]],
    ['今晚作业只布置语文：背诵', [['语文', '背诵', null]]],
    ['作业只有一项：背诵', [['其他', '作业只有一项：背诵', null, 'unsure']]],
    ['语文老师：今天的作业是读课文，明天交。\n数学老师：口算\n数学老师：王芳', [['语文', '读课文，明天交', tomorrow], ['数学', '口算', null]]],
    // a timetable's days are no due date; a change from a day on is dated by it
    ['放学时间：周一至周四16:30，周五15:30', [['其他', '放学时间：周一至周四16:30，周五15:30', null, 'unsure']]],
    ['本周三至周五午餐时间调整为11:50', [['其他', '本周三至周五午餐时间调整为11:50', today, 'unsure']]],
    ['今天数学学习了《认识钟表》，回家请孩子认一认家里的钟', [['数学', '今天数学学习了《认识钟表》，回家请孩子认一认家里的钟', null]]],
    ['今天数学课讲了函数', [['其他', '今天数学课讲了函数', null, 'unsure']]],
    // things counted out to bring are a note before any heading, the subject's in its block
    ['明天带一个鸡蛋，科学课做实验用', [['其他', '明天带一个鸡蛋，科学课做实验用', tomorrow, 'unsure']]],
    ['生物：\n周四带一片树叶', [['生物', '周四带一片树叶', tomorrow]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('remarks on all the work, hand-in lines after one-line subjects, representatives collecting, and reply templates', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['1.数学：口算\n2.英语：读单词\n作业写完后拍照发到班级小管家。', [['数学', '口算', null], ['英语', '读单词', null],
      ['其他', '作业写完后拍照发到班级小管家', null, 'unsure']]],
    // in a subject's own block it is more of that subject
    ['英语：\n1. 读单词\n作业写完后拍照上传', [['英语', '读单词', null], ['英语', '作业写完后拍照上传', null]]],
    ['语文：必刷卷\n英语：周报\n明早7:10前交到讲台', [['语文', '必刷卷', tomorrow], ['英语', '周报', tomorrow]]],
    ['英语：周报\n明早7:10前交到讲台', [['英语', '周报', null], ['英语', '明早7:10前交到讲台', tomorrow]]],
    ['周末作业汇总（周日晚自习前交）：\n语文：周练卷', [['语文', '周练卷', '2025-03-09']]],
    ['物理作业\n1.课时训练P66\n请物理课代表明天上课前收齐。', [['物理', '课时训练P66', tomorrow]]],
    ['明天开始实行新的作息时间。请同学们相互转告。', [['其他', '明天开始实行新的作息时间', tomorrow, 'unsure']]],
    ['收到请回复：初二(3)班 张三家长已收到\n各位家长，请按以上格式接龙回复，谢谢！', []],
    ['宝贝们回家唱给爸爸妈妈听哦🌸', [['其他', '宝贝们回家唱给爸爸妈妈听哦🌸', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('lesson news under a bracketed heading, a representative\'s notice, a deadline after a clause of work, and the day\'s pictures', () => {
  const cases = [
    ['【数学】今天学习了两位数加减法\n作业：课本P30', [['数学', '课本P30', null]]],
    ['化学课代表通知：明天小测\n化学课代表：王芳', [['化学', '明天小测', '2025-03-06']]],
    ['今晚英语听力打卡，截止时间：今晚10点', [['英语', '今晚英语听力打卡，截止时间：今晚10点', today]]],
    // alone before the work, a deadline still heads it
    ['本周作业提交截止时间：周五晚8点\n语文：读书笔记', [['语文', '读书笔记', '2025-03-07']]],
    ['英语周测成绩已出，错题抄写两遍', [['英语', '英语周测成绩已出，错题抄写两遍', null]]],
    ['孩子们在春游中玩得很开心，照片已上传到班级相册，请大家查看。今天没有作业，让孩子好好休息。', []],
    ['明天拍照上传到班级相册', [['其他', '明天拍照上传到班级相册', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('the words introducing the work under a subject\'s heading alone, and a heavy week remarked on', () => {
  const cases = [
    ['数学：\n今天的作业是课本P66练习题\n明天早上交给小组长', [['数学', '课本P66练习题', '2025-03-06']]],
    // after a subject's work on its line they start work of no one subject
    ['数学：口算\n今天的作业是写日记', [['数学', '口算', null], ['其他', '写日记', null, 'unsure']]],
    ['各位同学，本周作业量较大，请合理安排时间。\n数学：周末卷两份', [['数学', '周末卷两份', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('tables pasted from a sheet, markdown bold, Q-numbering, online lessons, and a light load heading its work', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['科目\t作业内容\t上交时间\n语文\t练习册P20\t明天', [['语文', '练习册P20 明天', tomorrow]]],
    ['**今日作业**\n**语文**：完成阅读训练\n**数学**：错题整理', [['语文', '完成阅读训练', null], ['数学', '错题整理', null]]],
    ['英语：\nQ1. 完成阅读理解\nQ2. 背诵课文', [['英语', '完成阅读理解', null], ['英语', '背诵课文', null]]],
    ['English: answer Q1-5', [['英语', 'answer Q1-5', null]]],
    ['今晚7:00-7:40 语文网课，请准时进入直播间', [['语文', '今晚7:00-7:40 语文网课，请准时进入直播间', today]]],
    ['今天的作业很简单：读一读《三字经》', [['其他', '读一读《三字经》', null, 'unsure']]],
    // a line naming the columns' words among others is no header
    ['科目 作业 读书笔记', [['其他', '科目 作业 读书笔记', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('praise before a lead-in, how to write it, a class before 作业 in a heading, and what follows a subject with nothing', () => {
  const cases = [
    ['同学们今天的表现超级棒👍，作业是：\n1. 语文：读课文', [['语文', '读课文', null]]],
    ['数学：第六单元练习\n注意书写工整哦～', [['数学', '第六单元练习', null]]],
    ['物理选考班作业：\n1.专题五', [['物理', '专题五', null]]],
    ['语文：学案\n英语：无\n大家好好复习期中考试', [['语文', '学案', null], ['其他', '大家好好复习期中考试', null, 'unsure']]],
    // a remark in a subject's block is a note, as before
    ['化学：\n1. 练习\n注：做完对答案', [['化学', '练习', null], ['其他', '注：做完对答案', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a bracketed subject\'s heading with 今日作业 after it, a weekday cut short in a heading\'s brackets, and a lighter day\'s clause', () => {
  const cases = [
    ['【初二数学】今日作业\n1. 课本P56', [['数学', '课本P56', null]]],
    ['【数学】今日作业\n1. 课本P56', [['数学', '课本P56', null]]],
    ['【数学】练习卷\n1. 课本P56', [['数学', '练习卷', null], ['数学', '课本P56', null]]],
    ['English Homework (Wed):\n• Workbook p. 40', [['英语', 'Workbook p. 40', null]]],
    ['数学：卷子\n今天作业较少，抓紧时间复习。', [['数学', '卷子', null], ['数学', '抓紧时间复习', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('names said with 是 by voice, a grade\'s parents addressed, late work\'s penalty, "none tonight", and a notebook named after a subject', () => {
  const cases = [
    ['今天的作业语文是背诵出师表数学是做课时练', [['语文', '背诵出师表', null], ['数学', '做课时练', null]]],
    // a name and 是 before no work is wording
    ['今天语文是第一节课', [['其他', '今天语文是第一节课', null, 'unsure']]],
    ['二年级全体家长：\n本周是读书周', [['其他', '本周是读书周', null, 'unsure']]],
    ['语文：周末卷\n数学：周末卷\n周一早自习前交到讲台，迟交扣分。', [['语文', '周末卷', '2025-03-10'], ['数学', '周末卷', '2025-03-10']]],
    ['English: revise\nMaths: none tonight.', [['英语', 'revise', null]]],
    ['语文：\n1.写字本第5页\n2.背诵', [['语文', '写字本第5页', null], ['语文', '背诵', null]]],
    // "本周" after a name is no notebook
    ['数学本周五测验', [['数学', '本周五测验', '2025-03-07']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('things to bring listed after the day they are brought, and a parents\' meeting notice heading its notes', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['明天带：1.水彩笔 2.A4纸', [['其他', '水彩笔', tomorrow, 'unsure'], ['其他', 'A4纸', tomorrow, 'unsure']]],
    ['明天请带齐：\n1. 水彩笔', [['其他', '水彩笔', tomorrow, 'unsure']]],
    // an enumeration after the colon stays one note; with no day the things are undated
    ['明天美术课请带上：彩色卡纸、剪刀', [['其他', '明天美术课请带上：彩色卡纸、剪刀', tomorrow, 'unsure']]],
    ['请带齐：\n1. 红领巾', [['其他', '红领巾', null, 'unsure']]],
    ['家长会通知\n时间：3月8日上午9:00\n地点：各班教室', [['其他', '时间：3月8日上午9:00', '2025-03-08', 'unsure'], ['其他', '地点：各班教室', null, 'unsure']]],
    ['请家长签字通知', [['其他', '请家长签字通知', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject\'s teacher alone over a list, and what is said of all the work above', () => {
  const cases = [
    ['化学老师：\n1. 课时作业P40\n生物老师：\n1. 背诵', [['化学', '课时作业P40', null], ['生物', '背诵', null]]],
    // with no colon, last, the teacher signs
    ['化学：P40\n化学老师', [['化学', 'P40', null]]],
    ['语文：\n1. 读课文\n英语：\n1. 读单词\n以上作业请家长检查签字', [['语文', '读课文', null], ['英语', '读单词', null], ['其他', '以上作业请家长检查签字', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a clause saying there is no work introduces nothing, a prize and thanks for the children\'s efforts, and counts broken before their measure word', () => {
  const cases = [
    // a line kept whole rather than lost as an introduction
    ['明天学校开展活动，今晚不布置作业', [['其他', '明天学校开展活动，今晚不布置作业', '2025-03-06', 'unsure']]],
    ['今晚不布置作业', []],
    ['好消息🎉我们班在运动会上获得了团体第一名！感谢孩子们的努力！\n语文：读课文', [['语文', '读课文', null]]],
    ['好消息：明天放假', [['其他', '好消息：明天放假', '2025-03-06', 'unsure']]],
    ['数学：\n1. 预习下一节\n（今晚作业较少，请认真完成）', [['数学', '预习下一节', null]]],
    ['语文：抄写生字，每\n个字写2遍\n数学：练习册第30\n页', [['语文', '抄写生字，每个字写2遍', null], ['数学', '练习册第30页', null]]],
    ['数学：练习册P30\n2. 背诵', [['数学', '练习册P30', null], ['数学', '背诵', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a due phrase after a subject marked 无, a group\'s work, a task named before its colon, and a class before its notice', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['语文：练习册P50\n数学：卷子\n化学：无\n明天早读前交', [['语文', '练习册P50', tomorrow], ['数学', '卷子', tomorrow]]],
    // with work of its own last, the phrase joins that work
    ['语文：练习册P50\n数学：卷子\n明天早读前交', [['语文', '练习册P50', null], ['数学', '卷子，明天早读前交', tomorrow]]],
    ['历史小组作业：制作手抄报', [['历史', '制作手抄报', null]]],
    ['本周阅读任务：读完第1-5章', [['其他', '读完第1-5章', null, 'unsure']]],
    ['今日阅读打卡：读第3章', [['其他', '今日阅读打卡：读第3章', null, 'unsure']]],
    ['高一(6)班 本周值日安排已发群文件', [['其他', '本周值日安排已发群文件', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a hand-in entry closing a list numbered by subject, a heading\'s hand-in time in brackets, a teacher\'s tip, and one subject\'s load', () => {
  const sunday = '2025-03-09';
  const cases = [
    ['1. 语文：周记\n2. 数学：周末卷\n3. 周日晚返校时交', [['语文', '周记', sunday], ['数学', '周末卷', sunday]]],
    // a numbered test of its own stays an item
    ['1. 语文：周记\n2. 数学：周末卷\n3. 周五听写', [['语文', '周记', null], ['数学', '周末卷', null], ['其他', '周五听写', '2025-03-07', 'unsure']]],
    ['数学作业（今晚8点前拍照上传）：\n1. P50', [['数学', 'P50', today]]],
    ['数学老师温馨提示：明天要用直尺', [['数学', '明天要用直尺', '2025-03-06']]],
    ['今天数学作业较多，其他科目作业适当减少。\n数学：练习卷两张', [['数学', '练习卷两张', null]]],
    ['宝贝们今天表现得非常好！明天继续加油哦～', []]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject\'s 作业 as a sentence\'s subject mid-line, an event in brackets alone, a lesson before 课前, and evening study today', () => {
  const cases = [
    ['数学练习册落在学校了，今晚的数学作业可以明天在学校补', [['数学', '数学练习册落在学校了，今晚的数学作业可以明天在学校补', '2025-03-06']]],
    // as a heading mid-line it still starts its work
    ['今天数学作业：课本P45。英语作业：背单词', [['数学', '课本P45', null], ['英语', '背单词', null]]],
    ['【家长会】\n时间：本周五下午3点\n内容：期中考试分析', [['其他', '时间：本周五下午3点', '2025-03-07', 'unsure'], ['其他', '内容：期中考试分析', null, 'unsure']]],
    ['【必做】\n语文：背诵', [['语文', '背诵', null]]],
    ['数学：\n周末卷\n（下周一数学课前交）', [['数学', '周末卷（下周一数学课前交）', '2025-03-10']]],
    ['今天晚自习前请班长领取试卷', [['其他', '今天晚自习前请班长领取试卷', today, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('an English heading dated in brackets, and a class\'s stars named and cheered', () => {
  const cases = [
    ['Homework (due Friday):\n1. Maths – p.88', [['数学', 'p.88', '2025-03-07']]],
    ['Homework (Friday):\n1. Maths – p.88', [['数学', 'p.88', null]]],
    ['家长们，本周的班级之星是：王小明、李佳怡、张浩，为他们点赞👍', []]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject\'s work collected together, two subjects checked in brackets, a lesson\'s notice, a review tomorrow, and where the work was posted', () => {
  const tomorrow = '2025-03-06';
  const cases = [
    ['物理：\n1. 课本P34\n2. 学案P10\n物理作业周五统一收', [['物理', '课本P34', '2025-03-07'], ['物理', '学案P10', '2025-03-07']]],
    ['地理：填充图册\n生物：练习册\n（两科明天上课检查）', [['地理', '填充图册', tomorrow], ['生物', '练习册', tomorrow]]],
    // a remark that names no subjects stays with its item, undated
    ['生物：练习册\n（明天上课检查）', [['生物', '练习册（明天上课检查）', null]]],
    ['美术课通知：下周二画水彩画', [['其他', '美术：下周二画水彩画', '2025-03-11']]],
    ['请同学们把英语周报带来，明天讲评。', [['英语', '请同学们把英语周报带来，明天讲评', tomorrow]]],
    ['历史：\n背诵第5课\n完成填充图册\n明天早读抽背', [['历史', '背诵第5课', null], ['历史', '完成填充图册，明天早读抽背', tomorrow]]],
    ['各位家长晚上好，今天的作业已经上传到班级群相册，请查看。', []],
    ['今天的作业已布置在班级优化大师，请家长及时查看。', [['其他', '今天的作业已布置在班级优化大师，请家长及时查看', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text.replace(/\n/g, ' / '));
  assert.deepEqual(split('美术课通知：下周二画水彩画', corpus.subjectLists.primary), [['美术', '下周二画水彩画', '2025-03-11']]);
});

test('several subjects\' shared work after a heading on its line, photos uploaded by a time, and a weekday naming the day just said', () => {
  const cases = [
    ['周末作业：物理、化学：各一套试卷，周一交。', [['物理', '各一套试卷，周一交', '2025-03-10'], ['化学', '各一套试卷，周一交', '2025-03-10']]],
    ['数学：\n1. 课时作业P40\n今晚10点前在钉钉上传照片', [['数学', '课时作业P40', today]]],
    ['今天是周三，明天周四有体育课', [['其他', '今天是周三，明天周四有体育课', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('congratulations on a prize, "No homework tonight." before the work, and what all of it needs said in a block', () => {
  const cases = [
    ['🎉恭喜我们班在歌咏比赛中获得一等奖！\n今天作业：数学口算一页', [['数学', '口算一页', null]]],
    ['English: No homework tonight. Revise for Friday\'s test.', [['英语', 'Revise for Friday\'s test', '2025-03-07']]],
    ['English: no homework', []],
    ['数学：\n完成课课练\n语文：\n读课文\n都请家长签字', [['数学', '完成课课练', null], ['语文', '读课文', null], ['其他', '都请家长签字', null]]],
    ['语文：\n读课文\n都读三遍', [['语文', '读课文', null], ['语文', '都读三遍', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('wishes after a season\'s greeting, an English heading naming a class, and a heading\'s work handed in together', () => {
  const cases = [
    ['语文：读书笔记\n祝大家新年快乐，平安健康！', [['语文', '读书笔记', null]]],
    ['数学：口算一页\n祝孩子们学习进步🌸', [['数学', '口算一页', null]]],
    // a wish inside the work is the work's
    ['数学：复习第三章，祝考试顺利', [['数学', '复习第三章，祝考试顺利', null]]],
    ['Reminders for Year 11:\n1. Physics: finish the worksheet', [['物理', 'finish the worksheet', null]]],
    // with no list under it the line stays, unsure
    ['Reminders for Year 11:', [['其他', 'Reminders for Year 11', null, 'unsure']]],
    ['高一（8）班本周作业（下周一统一交）\n语文：周记一篇\n数学：周末卷', [['语文', '周记一篇', '2025-03-10'], ['数学', '周末卷', '2025-03-10']]],
    // handed in together under one subject dates only that subject
    ['语文：周记一篇（下周一统一交）\n数学：卷子', [['语文', '周记一篇（下周一统一交）', '2025-03-10'], ['数学', '卷子', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('an address said by voice into the day\'s homework, a grade before 作业, and a line broken after 的', () => {
  const cases = [
    ['各位同学今天化学作业是课本85页 生物作业是背知识点明天早读抽查', [['化学', '课本85页', null], ['生物', '背知识点明天早读抽查', '2025-03-06']]],
    // what the children did today keeps its address
    ['宝贝们今天在幼儿园学习了儿歌', [['其他', '宝贝们今天在幼儿园学习了儿歌', null, 'unsure']]],
    ['高三作业：语文 古诗鉴赏专题二；数学 二轮复习卷（六）', [['语文', '古诗鉴赏专题二', null], ['数学', '二轮复习卷（六）', null]]],
    ['初一作业\n语文：读课文', [['语文', '读课文', null]]],
    ['语文：背诵《古诗三首》中的\n《晓出净慈寺送林子方》，周五默写', [['语文', '背诵《古诗三首》中的《晓出净慈寺送林子方》，周五默写', '2025-03-07']]],
    ['数学：做第三章的\n练习', [['数学', '做第三章的练习', null]]],
    // a reply, or a heading on the next line, is no continuation
    ['好的\n收到', []],
    ['语文：读课文，圈出文中的\n数学：口算', [['语文', '读课文，圈出文中的', null], ['数学', '口算', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a lesson named before what to bring for it heads the things, not the lesson\'s work', () => {
  const primary = corpus.subjectLists.primary;
  const cases = [
    ['明天美术课请带：\n1. 彩笔\n2. 剪刀', [['其他', '彩笔', '2025-03-06', 'unsure'], ['其他', '剪刀', '2025-03-06', 'unsure']]],
    ['美术课请带：\n1. 彩笔', [['其他', '彩笔', null, 'unsure']]],
    // the lesson as a label over its work, or a short line naming a subject's work, still heads it
    ['美术课：\n1. 彩笔画一幅春天', [['美术', '彩笔画一幅春天', null]]],
    ['明早英语晨读：\n读课文', [['英语', '读课文', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, primary), want, text);
});

test('under a plan of days, a day whose work opens on a subject\'s name is that subject\'s', () => {
  const cases = [
    ['下周安排：\n周一：数学单元测试\n周三：英语听力考试\n周五：家长会',
      [['数学', '周一：数学单元测试', '2025-03-10'], ['英语', '周三：英语听力考试', '2025-03-12'], ['其他', '周五：家长会', '2025-03-14', 'unsure']]],
    // a subject's lesson that only wants things brought, or a day with no subject opening it, stays a note
    ['温馨提示：\n周一：语文课带字典', [['其他', '周一：语文课带字典', '2025-03-10', 'unsure']]],
    ['下周安排：\n周一：升旗仪式，数学老师值周', [['其他', '周一：升旗仪式，数学老师值周', '2025-03-10', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a due line of coming back to school joins the item before it', () => {
  const cases = [
    ['周末作业：\n语文：周记一篇\n数学：周末卷\n周日晚上返校交。', [['语文', '周记一篇', null], ['数学', '周末卷，周日晚上返校交', '2025-03-09']]],
    ['数学：练习\n周日返校交', [['数学', '练习，周日返校交', '2025-03-09']]],
    // coming back is no hand-in without 交 or 收: a line of the block of its own
    ['数学：练习\n周日晚上返校', [['数学', '练习', null], ['数学', '周日晚上返校', '2025-03-09']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('work after an English homework heading\'s colon on its line, and pupils behind on a subject\'s work', () => {
  const cases = [
    ["Tonight's homework: English – workbook p.23; Maths – exercise 4B", [['英语', 'workbook p.23', null], ['数学', 'exercise 4B', null]]],
    ['Homework for Monday: read chapter 3', [['英语', 'read chapter 3', null]]],
    // the heading alone, or over lines, is still no item
    ['Homework for tonight', []],
    ['Homework for Monday:\nMaths: p.5', [['数学', 'p.5', null]]],
    ['数学作业没交的同学，明天补交。\n语文：读课外书', [['其他', '数学作业没交的同学，明天补交', '2025-03-06', 'unsure'], ['语文', '读课外书', null]]],
    // inside the subject's own block it is more of that subject; its name before a colon still heads its work
    ['数学：\n练习卷\n作业没交的同学明天补交', [['数学', '练习卷', null], ['数学', '作业没交的同学明天补交', '2025-03-06']]],
    ['数学作业：练习卷', [['数学', '练习卷', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('after a bedtime request, how the children are to come tomorrow is no item either', () => {
  const primary = corpus.subjectLists.primary;
  const cases = [
    ['体育：跳绳1分钟×3组\n请孩子们早点睡觉，明天精神饱满来上学😴', [['体育', '跳绳1分钟×3组', null]]],
    // coming to a test in good spirits is still the test
    ['明天精神饱满地参加考试', [['其他', '明天精神饱满地参加考试', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, primary), want, text);
});

test('a face drawn in brackets closing an item goes, as an emoji face does; brackets of the work stay', () => {
  const cases = [
    ['明天记得带跳绳哦(๑•̀ㅂ•́)و✧', [['其他', '明天记得带跳绳哦', '2025-03-06', 'unsure']]],
    ['语文：读课文（＾▽＾）', [['语文', '读课文', null]]],
    ['英语：完成P5（！）', [['英语', '完成P5（！）', null]]],
    ['数学：第3题(1)', [['数学', '第3题(1)', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('only one subject\'s work today, the other subjects none, and today\'s event as the reason there is none', () => {
  const cases = [
    ['今天只有数学作业：课本P56练习题1-5\n其他科目无作业', [['数学', '课本P56练习题1-5', null]]],
    ['数学：课本P56\n其余科目都没有作业', [['数学', '课本P56', null]]],
    // the catch-all's own work stays
    ['其他：带跳绳', [['其他', '带跳绳', null]]],
    ['各位家长好，今天考试，没有作业。', []],
    ['今天运动会，不布置作业', []],
    // work before it, or tomorrow's event, stays
    ['今天复习第三章，没有作业', [['其他', '今天复习第三章，没有作业', null, 'unsure']]],
    ['明天学校开展活动，今晚不布置作业', [['其他', '明天学校开展活动，今晚不布置作业', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject\'s teacher signing with her name is no item; the role before an instruction is', () => {
  const cases = [
    ['英语：读单词卡片\n英语老师 王丽', [['英语', '读单词卡片', null]]],
    ['班主任 李明', []],
    ['数学：口算\n数学老师 抽查', [['数学', '口算', null], ['数学', '数学老师 抽查', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('thanks run on into voice-typed work are no part of it; thanks the pupils are to say are', () => {
  const cases = [
    ['英语：背单词明天听写好的谢谢', [['英语', '背单词明天听写', '2025-03-06']]],
    ['数学：练习卷谢谢大家的配合', [['数学', '练习卷', null]]],
    ['语文：对帮助你的人说谢谢', [['语文', '对帮助你的人说谢谢', null]]],
    ['语文：写感谢信', [['语文', '写感谢信', null]]],
    ['今晚不布置作业，请大家早点休息。', []]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a heading of next week\'s work, and one saying when all that follows goes in, date the lines under them', () => {
  const cases = [
    ['下周英语听写安排：\n周五：Unit 6 句型', [['英语', '周五：Unit 6 句型', '2025-03-14']]],
    ['以下作业下周一统一交：\n数学：周末练\n物理：知识框架', [['数学', '周末练', '2025-03-10'], ['物理', '知识框架', '2025-03-10']]],
    // without 下周 a bare weekday is this week's; "以下作业：" dates nothing
    ['英语听写安排：\n周五：Unit 6 句型', [['英语', '听写安排', null], ['英语', '周五：Unit 6 句型', '2025-03-07']]],
    ['以下作业：\n数学：周末练', [['数学', '周末练', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('all of it handed in when school starts again names no day and is no item', () => {
  const cases = [
    ['语文：周记\n数学：试卷\n返校后统一交。祝大家假期愉快！', [['语文', '周记', null], ['数学', '试卷', null]]],
    ['语文：周记\n数学：试卷\n以上作业开学后交', [['语文', '周记', null], ['数学', '试卷', null]]],
    // numbered, it is a line of the list; with no work before it, it is kept
    ['寒假作业：\n1. 语文：周记\n2. 开学第一天交', [['语文', '周记', null], ['其他', '开学第一天交', null, 'unsure']]],
    ['返校后统一交', [['其他', '返校后统一交', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject\'s heading with its day spelt out, and subjects\' names alone over their lines', () => {
  const cases = [
    ['English homework 3月5日：\n1. Read p.5', [['英语', 'Read p.5', null]]],
    ['英语周三：完成P5', [['英语', '完成P5', null]]],
    // a number after the name is the exercise's
    ['英语 1.2：完成', [['英语', '1.2：完成', null]]],
    ['Year 9 Science & Maths\nMaths: p.5', [['数学', 'p.5', null]]],
    ['语文、数学\n语文：读书', [['语文', '读书', null]]],
    ['语文、数学：读书', [['语文', '读书', null], ['数学', '读书', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line broken inside a title or a run of numbers goes on with the next', () => {
  const cases = [
    ['数学：\n1.完成第1、2\n、3题\n2.预习课本《\n三角形》', [['数学', '完成第1、2、3题', null], ['数学', '预习课本《三角形》', null]]],
    ['语文：背诵（\n第3段）', [['语文', '背诵（第3段）', null]]],
    // a line closed by its own mark starts afresh
    ['语文：读《雷雨》\n数学：口算', [['语文', '读《雷雨》', null], ['数学', '口算', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a day of a run of check-ins heads its tasks; a check-in alone is work', () => {
  const cases = [
    ['阅读打卡第12天📖\n读《稻草人》', [['其他', '读《稻草人》', null, 'unsure']]],
    ['21天阅读打卡 Day 3\n跟读课文', [['其他', '跟读课文', null, 'unsure']]],
    ['阅读打卡', [['其他', '阅读打卡', null, 'unsure']]],
    ['英语：阅读打卡第12天', [['英语', '阅读打卡第12天', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('words said by voice between a subject\'s name and its work, and a parent\'s name over a reply', () => {
  const cases = [
    ['同学们 今天的物理作业就是把课后题做完 化学的话预习下一节', [['物理', '把课后题做完', null], ['化学', '预习下一节', null]]],
    ['王老师 19:42\n语文：读课文\n李妈妈 19:45\n收到', [['语文', '读课文', null]]],
    ['晚自习 19:00', [['其他', '晚自习 19:00', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line that carries no sign of work is talk, wherever it sits; work, things, events and set-out lines stay', () => {
  const cases = [
    ['孩子们今天特别乖，老师很欣慰', []],
    ['感谢各位家长的辛勤付出和大力支持', []],
    ['数学：口算\n最近天气变化大，大家多保重身体', [['数学', '口算', null]]],
    ['愿每个孩子都能快乐成长', []],
    ['同学们 今天的', []],
    // any sign of work keeps the line: a thing counted, an event, a verb said twice, a title, a request
    ['美术：彩泥一盒', [['美术', '彩泥一盒', null]]],
    ['明天停水', [['其他', '明天停水', '2025-03-06', 'unsure']]],
    ['数一数家里有几扇窗', [['其他', '数一数家里有几扇窗', null, 'unsure']]],
    ['和家人聊聊家乡的变化', [['其他', '和家人聊聊家乡的变化', null, 'unsure']]],
    ['周五下午开家长会', [['其他', '周五下午开家长会', '2025-03-07', 'unsure']]],
    ['请家长多关注孩子的情绪', [['其他', '请家长多关注孩子的情绪', null, 'unsure']]],
    // company given is talk, company asked for is work
    ['数学：口算\n孩子们的进步离不开您的陪伴，感谢！', [['数学', '口算', null]], 'secondary'],
    ['每天陪孩子阅读', [['其他', '每天陪孩子阅读', null, 'unsure']]],
    // home tasks with verbs of their own
    ['收拾房间', [['其他', '收拾房间', null, 'unsure']]],
    ['了解家乡的风俗', [['其他', '了解家乡的风俗', null, 'unsure']]],
    ['欣赏名画', [['其他', '欣赏名画', null, 'unsure']]],
    ['温习功课', [['其他', '温习功课', null, 'unsure']]],
    // health, safety and the school's forms are what a notice passes on
    ['温馨提示：\n最近是流感高发期', [['其他', '最近是流感高发期', null, 'unsure']]],
    ['请家长填写问卷', [['其他', '请家长填写问卷', null, 'unsure']]],
    ['希望家长多和孩子沟通', [['其他', '希望家长多和孩子沟通', null, 'unsure']]],
    ['孩子们最近进步很大，希望继续保持', []],
    ['Read for ten minutes', [['其他', 'Read for ten minutes', null, 'unsure']]],
    // numbered, under a heading of notes or things, or set out with a label, it is kept as it was set down
    ['周末提醒：\n1. 不去人多的地方', [['其他', '不去人多的地方', null, 'unsure']]],
    ['温馨提示：\n不去人多的地方', [['其他', '不去人多的地方', null, 'unsure']]],
    ['明天带：\n胶水', [['其他', '胶水', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want, list] of cases) assert.deepEqual(split(text, corpus.subjectLists[list || 'primary']), want, text);
});

test('a short line ending on a colon that only says work follows heads the lines of work under it', () => {
  const cases = [
    ['今晚要做的事：\n1. 读课文\n2. 口算', [['其他', '读课文', null, 'unsure'], ['其他', '口算', null, 'unsure']]],
    ['数学：\n今晚要完成的：\n1. 口算', [['数学', '口算', null]]],
    ['Things to do tonight:\n1. Read p.5', [['其他', 'Read p.5', null, 'unsure']]],
    ['一定要注意的：\n明天带尺子', [['其他', '明天带尺子', '2025-03-06', 'unsure']]],
    // one naming work of its own is work still, and a label may be a subject the list lacks
    ['需要背诵的：\n古诗两首', [['其他', '需要背诵的', null, 'unsure'], ['其他', '古诗两首', null, 'unsure']]],
    ['练习册第5页完成后：\n家长签字', [['其他', '练习册第5页完成后', null, 'unsure'], ['其他', '家长签字', null, 'unsure']]],
    ['亲子阅读：\n读绘本十分钟', [['其他', '亲子阅读：读绘本十分钟', null]]],
    // over nothing, or over a subject's own heading, it is left to the other rules
    ['今晚要做的事：', [['其他', '今晚要做的事', '2025-03-05', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line ending on a word that joins it to the next was broken in the middle and goes on', () => {
  const cases = [
    ['语文：背诵课文并\n写一段感想', [['语文', '背诵课文并写一段感想', null]]],
    ['把\n错题抄一遍', [['其他', '把错题抄一遍', null, 'unsure']]],
    ['Maths: Read chapter 3 and\nanswer the questions on page 5', [['数学', 'Read chapter 3 and answer the questions on page 5', null]]],
    ['English: finish the\nworksheet', [['英语', 'finish the worksheet', null]]],
    // a count or a word that ends where it is, a heading next, or a capital after the break starts afresh
    ['带尺子一把\n数学：口算', [['其他', '带尺子一把', null, 'unsure'], ['数学', '口算', null]]],
    ['计算总和\n练习卷', [['其他', '计算总和', null, 'unsure'], ['其他', '练习卷', null, 'unsure']]],
    ['语文：读课文和\n数学：口算', [['语文', '读课文和', null], ['数学', '口算', null]]],
    ['Read the story and\nMaths: p.5', [['其他', 'Read the story and', null, 'unsure'], ['数学', 'p.5', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('words voice typing leaves in say nothing and hide no heading or list', () => {
  const cases = [
    ['嗯今天的作业是语文读课文三遍', [['语文', '读课文三遍', null]]],
    ['数学：嗯 练习册第5页', [['数学', '练习册第5页', null]]],
    ['对了，明天带跳绳', [['其他', '明天带跳绳', '2025-03-06', 'unsure']]],
    ['然后呢英语背单词', [['英语', '背单词', null]]],
    ['各位家长 今天的作业呢 语文是读课文 数学是做口算', [['语文', '读课文', null], ['数学', '做口算', null]]],
    ['今天作业呢就是语文读课文', [['语文', '读课文', null]]],
    ['语文作业就是那个读课文三遍', [['语文', '读课文三遍', null]]],
    ['今天的作业有这么几个 第一个语文读课文 第二个数学做口算', [['语文', '读课文', null], ['数学', '做口算', null]]],
    // the same words doing work of their own stay
    ['语文：那个本子明天带来', [['语文', '那个本子明天带来', '2025-03-06']]],
    ['数学：全答对了的同学不用订正', [['数学', '全答对了的同学不用订正', null]]],
    ['语文：读第一个故事', [['语文', '读第一个故事', null]]],
    ['嗯嗯', []]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line of stamps only (a sender and the time, or the day, week and weather over the notice) is no item', () => {
  const cases = [
    ['张三 19:42\n语文：读课文', [['语文', '读课文', null]]],
    ['数学：练习卷\n张三 19:42\n语文：读课文', [['数学', '练习卷', null], ['语文', '读课文', null]]],
    ['Mr Li 19:42\nMaths: p.5', [['数学', 'p.5', null]]],
    ['2025年3月5日 周三 晴\n语文：读课文', [['语文', '读课文', null]]],
    ['第5周 周三\n语文：读课文', [['语文', '读课文', null]]],
    ['Week 5\nMaths: p.5', [['数学', 'p.5', null]]],
    // a timetable's line, a day and a time with no sender, and a day under notes are when something happens
    ['晚自习 19:00', [['其他', '晚自习 19:00', null, 'unsure']]],
    ['起床 6:30', [['其他', '起床 6:30', null, 'unsure']]],
    ['家长会：\n周五 19:00', [['其他', '家长会', null, 'unsure'], ['其他', '周五 19:00', '2025-03-07', 'unsure']]],
    ['数学：练习卷\n周五 19:00', [['数学', '练习卷', null], ['数学', '周五 19:00', '2025-03-07']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('the fresh set cq01-cq20\'s misses: closings, headings and news that ask nothing, and a due phrase said of all of a list', () => {
  const cases = [
    ['物理的话整理笔记 化学就是准备实验报告', [['物理', '整理笔记', null], ['化学', '准备实验报告', null]]],
    ['数学：练习卷 好 就这些', [['数学', '练习卷', null]]],
    ['Here is this week\'s homework.\nMaths: p.5', [['数学', 'p.5', null]]],
    ['Here is the map of the trip', [['其他', 'Here is the map of the trip', null, 'unsure']]],
    // what parents are asked of their child is theirs, unless the line names the lesson
    ['Maths: p.5\nPlease check your child\'s planner every evening.', [['数学', 'p.5', null], ['其他', 'Please check your child\'s planner every evening', null]]],
    ['Hello parents! Please help your child prepare an English song.', [['英语', 'Please help your child prepare an English song', null]]],
    ['今天学校开展了春季运动会，孩子们都玩得很开心，今天不布置书面作业。', []],
    ['化学课代表通知：\n学案P33', [['化学', '学案P33', null]]],
    ['化学：\n今晚作业：学案P33', [['化学', '学案P33', null]]],
    ['数学：口算\n今晚作业：读课文', [['数学', '口算', null], ['其他', '读课文', null, 'unsure']]],
    ['化学：学案P33\n不会的明天课上讲', [['化学', '学案P33', null]]],
    ['化学：明天课上讲评试卷', [['化学', '明天课上讲评试卷', '2025-03-06']]],
    ['今天5位同学获得了“书写小明星”称号，为他们鼓掌👏', []],
    ['数学：获得“口算小能手”的同学明天领奖状', [['数学', '获得“口算小能手”的同学明天领奖状', '2025-03-06']]],
    ['数学：\n1. 口算\n这个单元孩子们掌握得不错，继续保持', [['数学', '口算', null]]],
    ['语文：把字写得工整', [['语文', '把字写得工整', null]]],
    ['温馨提示：\n天冷添衣\n爱你们哟❤️', [['其他', '天冷添衣', null, 'unsure']]],
    // 都 says the closing day is all of it, commas or none, and is cut from the last item; without it the phrase stays
    // the last item's words, and over three subjects' work parted by commas it dates all of it still
    ['语文把作文改一改，数学做导学案第12页，英语听力一套，明天都要交',
      [['语文', '把作文改一改', '2025-03-06'], ['数学', '做导学案第12页', '2025-03-06'], ['英语', '听力一套', '2025-03-06']]],
    ['语文把作文改一改，数学做导学案第12页，英语听力一套，明天交',
      [['语文', '把作文改一改', '2025-03-06'], ['数学', '做导学案第12页', '2025-03-06'], ['英语', '听力一套，明天交', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line broken inside a word of the work goes on; words whose halves stand alone start afresh', () => {
  const cases = [
    ['语文：完成第15课的阅读\n理解部分，明天交', [['语文', '完成第15课的阅读理解部分，明天交', '2025-03-06']]],
    ['数学：练习\n册第5页', [['数学', '练习册第5页', null]]],
    ['3月5日\n记得带跳绳', [['其他', '记得带跳绳', null, 'unsure']]],
    ['数学：完成今天的作业\n本周五交', [['数学', '完成今天的作业，本周五交', '2025-03-07']]],
    ['语文：读课文\n数学：口算', [['语文', '读课文', null], ['数学', '口算', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a teacher saying who she is, a remark that the work is easy, and finishing early to sleep ask nothing', () => {
  const cases = [
    ['各位家长晚上好，我是数学老师，今天数学作业：练习册第15页', [['数学', '练习册第15页', null]]],
    ['大家好，我是新来的英语老师李老师\n英语：读课文', [['英语', '读课文', null]]],
    ['各位家长好，我是班主任王老师。\n明天带跳绳', [['其他', '明天带跳绳', '2025-03-06', 'unsure']]],
    ['今天的作业比较简单哦😊\n语文：读课文\n数学：口算\n大家早点完成早点睡～', [['语文', '读课文', null], ['数学', '口算', null]]],
    // a part the pupil plays is the work
    ['我是小老师，给家人讲一道题', [['其他', '我是小老师，给家人讲一道题', null, 'unsure']]],
    ['数学：口算\n早点完成', [['数学', '口算', null], ['数学', '早点完成', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('what happened today told as done, thanks for coming, a term\'s week, and English talk about the homework ask nothing', () => {
  const cases = [
    ['今天上午开了家长会，感谢各位家长百忙之中抽空参加！\n语文：读课文', [['语文', '读课文', null]]],
    ['孩子们今天做了很多好事👍\n语文：写一篇日记', [['语文', '写一篇日记', null]]],
    ['2025年春季学期第3周\n语文：读课文', [['语文', '读课文', null]]],
    ['以下是今天的作业，请家长们查收～\n语文：读课文', [['语文', '读课文', null]]],
    ['Just a quick reminder about tonight\'s homework.\nMaths: p.5', [['数学', 'p.5', null]]],
    ['Hi all! Hope you had a great day 😊\nMaths: p.5', [['数学', 'p.5', null]]],
    ['We are so proud of you all!', []],
    // what a lesson was about, what the week is, a day to come, work to do, and an event announced are kept
    ['今天数学课讲了函数', [['其他', '今天数学课讲了函数', null, 'unsure']]],
    ['本周是读书周', [['其他', '本周是读书周', null, 'unsure']]],
    ['今天开了家长会，明天请带回执', [['其他', '今天开了家长会，明天请带回执', '2025-03-06', 'unsure']]],
    ['Hope you can finish the worksheet', [['其他', 'Hope you can finish the worksheet', null, 'unsure']]],
    ['We are proud to present our class play on Friday', [['其他', 'We are proud to present our class play on Friday', '2025-03-07', 'unsure']]],
    ['A reminder about the trip on Friday', [['其他', 'A reminder about the trip on Friday', '2025-03-07', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a quoted message, a plan by another name, a day a space before its subject, and a day before a subject\'s heading', () => {
  const cases = [
    ['「王老师：今天作业：语文读课文」\n- - - - - - - -\n收到', [['语文', '读课文', null]]],
    ['初三复习安排\n周一 数学 第一章\n周二 物理 第二章', [['数学', '周一 数学 第一章', '2025-03-10'], ['物理', '周二 物理 第二章', '2025-03-11']]],
    ['周三 数学作业：练习卷', [['数学', '练习卷', null]]],
    ['3月5日 语文作业：读课文', [['语文', '读课文', null]]],
    // a line naming two subjects parts at them; a name with its colon heads its work; a quote of a pupil's words stays
    ['周一 数学 第一章 英语 第二单元', [['数学', '第一章', null], ['英语', '第二单元', null]]],
    ['周四 数学：练习册P5', [['数学', '练习册P5', null]]],
    ['周三作业：练习卷', [['其他', '练习卷', null, 'unsure']]],
    ['语文：读“我爱我家”', [['语文', '读“我爱我家”', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('the load of the work\'s content and no reply needed are talk; a reply the pupil writes is work', () => {
  const cases = [
    ['今天作业内容较多，请合理安排时间\n数学：卷子', [['数学', '卷子', null]]],
    ['不用回复', []],
    ['数学：口算，不需要回复', [['数学', '口算', null]]],
    ['语文：给笔友写回复', [['语文', '给笔友写回复', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('an English letter\'s greeting to several, its introduction, offer of help and the teacher\'s role ask nothing; its due line dates the work', () => {
  const letter = 'Dear parents and students,\nPlease find below the homework for this week:\n- Maths: Complete pages 12-13 in the workbook (due Thursday)\n' +
    '- Science: Revise for Friday\'s quiz\nIf you have any questions, please don\'t hesitate to contact me.\nBest regards,\nMrs. Johnson\nYear 6 Teacher';
  const cases = [
    [letter, [['数学', 'Complete pages 12-13 in the workbook (due Thursday)', '2025-03-06'], ['其他', 'Science：Revise for Friday\'s quiz', '2025-03-07']]],
    ['Hello Year 4!\nPlease practise the spellings every night.', [['其他', 'Please practise the spellings every night', null, 'unsure']]],
    ['No homework tonight, enjoy the sunshine!', []],
    ['Happy Friday everyone!\nMaths: p.5', [['数学', 'p.5', null]]],
    ['Homework is due on Monday.\nMaths: p.5', [['数学', 'p.5', '2025-03-10']]],
    ['Maths: p.5\nHomework is due on Monday.', [['数学', 'p.5', '2025-03-10']]],
    // work to enjoy, a teacher named in the work, and homework that names its work are kept
    ['Enjoy reading chapter 3 tonight', [['其他', 'Enjoy reading chapter 3 tonight', '2025-03-05', 'unsure']]],
    ['Interview a teacher about her job', [['其他', 'Interview a teacher about her job', null, 'unsure']]],
    ['Homework: read p.5', [['英语', 'read p.5', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a signature by name or group in brackets, and a word that the list is over, are no items', () => {
  const cases = [
    ['语文：读课文\nby 王老师', [['语文', '读课文', null]]],
    ['数学：口算\n(数学组)', [['数学', '口算', null]]],
    ['数学：口算\n今天的作业就布置到这里', [['数学', '口算', null]]],
    ['数学：口算\n作业布置完毕', [['数学', '口算', null]]],
    // a remark in brackets joins its item; reading up to a place is work
    ['数学：口算\n（家长签字）', [['数学', '口算（家长签字）', null]]],
    ['数学：读到这里', [['数学', '读到这里', null]]],
    ['语文：背到第3段结束', [['语文', '背到第3段结束', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('the fresh set cr01-cr20\'s misses: a class and its day, praise of results, a note about the group, an all-due part after semicolons', () => {
  const cases = [
    ['【三（2）班】3月5日 星期三\n数学：口算', [['数学', '口算', null]]],
    ['今天孩子们参加了学校的植树活动，照片已发到班级相册～\n数学：口算', [['数学', '口算', null]]],
    ['数学：口算\n今天的小测全班只有3人没有满分，大家太厉害啦！', [['数学', '口算', null]]],
    ['我是一（3）班的班主任张老师，以后班级的通知都会发在这个群里。\n数学：数一数', [['数学', '数一数', null]]],
    ['同学们晚上好🌙 今天物理作业：《金版学案》P20', [['物理', '《金版学案》P20', null]]],
    ['数学：口算\n今天是读书日，孩子们都带来了喜欢的书', [['数学', '口算', null]]],
    ['A quick update for this week.\nMaths: p.5\nHave a wonderful week!', [['数学', 'p.5', null]]],
    ['今日作业：语文《师说》翻译；数学必修二P45习题；以上作业明早7:20前交。', [['语文', '《师说》翻译', '2025-03-06'], ['数学', '必修二P45习题', '2025-03-06']]],
    ['明天上学记得带的东西：\n1. 剪刀', [['其他', '剪刀', '2025-03-06', 'unsure']]],
    ['语文：完成语文园地三的日积\n月累', [['语文', '完成语文园地三的日积月累', null]]],
    ['今天的作业 语文是背诵 然后数学是课时练第15页', [['语文', '背诵', null], ['数学', '课时练第15页', null]]],
    // a day's event with a request, a test's day, a group to post in, and a name with 是 before no work are kept
    ['今天是植树节，请带一棵树苗', [['其他', '今天是植树节，请带一棵树苗', null, 'unsure']]],
    ['明天小测，请在班级群里提交错题', [['其他', '明天小测，请在班级群里提交错题', '2025-03-06', 'unsure']]],
    ['今天语文是第一节课', [['其他', '今天语文是第一节课', null, 'unsure']]],
    ['语文：背诵；数学：口算；以上作业请家长签字', [['语文', '背诵', null], ['数学', '口算', null], ['其他', '以上作业请家长签字', null]]],
    ['语文：背诵；数学：口算；明天带尺子', [['语文', '背诵', null], ['数学', '口算', null], ['其他', '明天带尺子', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a lead-in before a colon saying a task is set is no part of the task', () => {
  const cases = [
    ['宝贝们，今天老师给大家布置一个小任务哦：回家观察月亮的形状，并画下来～', [['其他', '回家观察月亮的形状，并画下来', null, 'unsure']]],
    ['今天布置的作业：读课文', [['其他', '读课文', null, 'unsure']]],
    // a label of its own stays
    ['注意：明天带尺子', [['其他', '注意：明天带尺子', '2025-03-06', 'unsure']]],
    ['要求：字迹工整', [['其他', '要求：字迹工整', null, 'unsure']]],
    ['今天老师布置的读书任务：读《西游记》', [['其他', '今天老师布置的读书任务：读《西游记》', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a subject\'s part of the notice, a numbered part over its section, and a topic\'s marks head the work under them', () => {
  const cases = [
    ['语文部分：\n读课文\n数学部分：\n口算', [['语文', '读课文', null], ['数学', '口算', null]]],
    ['第一部分：必做\n1. 读课文\n第二部分：选做\n1. 写日记', [['其他', '读课文', null, 'unsure'], ['其他', '写日记', null, 'unsure']]],
    ['#语文#\n读课文', [['语文', '读课文', null]]],
    // work after the part's colon, and some of the pupils, are work
    ['第一部分：读课文', [['其他', '第一部分：读课文', null, 'unsure']]],
    ['语文：部分同学重写', [['语文', '部分同学重写', null]]],
    ['语文：读#春天#主题的文章', [['语文', '读#春天#主题的文章', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a notice said by voice with no mark at all parts at each subject\'s work and closes on what is said of all of it', () => {
  const cases = [
    ['家长们晚上好今天语文作业是读课文三遍数学作业是口算一页英语作业是背单词都是明天检查谢谢',
      [['语文', '读课文三遍', '2025-03-06'], ['数学', '口算一页', '2025-03-06'], ['英语', '背单词', '2025-03-06']]],
    ['今天的作业有语文和数学语文是抄写生字数学是做练习册第五页', [['语文', '抄写生字', null], ['数学', '做练习册第五页', null]]],
    ['嗯物理作业是课时练第三节然后化学作业是学案第十页就这些', [['物理', '课时练第三节', null], ['化学', '学案第十页', null]]],
    ['好的各位同学今天作业很简单就是把今天讲的题再做一遍明天交', [['其他', '把今天讲的题再做一遍明天交', '2025-03-06', 'unsure']]],
    ['那个各位家长注意一下明天要穿校服啊', [['其他', '各位家长注意一下明天要穿校服啊', '2025-03-06', 'unsure']]],
    // what the work has that is no subject, a closing said of the last only, and a thanks said to someone stay
    ['今天的作业有家长签字', [['其他', '今天的作业有家长签字', null, 'unsure']]],
    ['英语：背单词明天听写', [['英语', '背单词明天听写', '2025-03-06']]],
    ['语文：学会说谢谢', [['语文', '学会说谢谢', null]]],
    ['好的学习习惯要坚持', [['其他', '好的学习习惯要坚持', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, corpus.subjectLists.secondary), want, text);
});

test('a line ending on a comma, on a count\'s measure, or before a word that only goes on, goes on in the next; a short piece is never taken for talk', () => {
  const cases = [
    ['语文：读课文，\n并写出感想', [['语文', '读课文，并写出感想', null]]],
    ['英语：抄写单词，每个\n写3遍', [['英语', '抄写单词，每个写3遍', null]]],
    ['Maths: complete the\nworksheet, then check\nyour answers', [['数学', 'complete the worksheet, then check your answers', null]]],
    ['各位家长，\n明天带跳绳', [['其他', '明天带跳绳', '2025-03-06', 'unsure']]],
    // a heading or a number next starts afresh
    ['语文：读课文，\n数学：口算', [['语文', '读课文', null], ['数学', '口算', null]]],
    ['语文：1.读课文，\n2.背古诗', [['语文', '读课文', null], ['语文', '背古诗', null]]],
    ['温馨提示，\n一、明天降温', [['其他', '明天降温', '2025-03-06', 'unsure']]],
    // a short piece broken off its line is kept, as is a day split off before the subjects
    ['科学：观察\n月亮', [['其他', '科学：观察', null], ['其他', '科学：月亮', null]]],
    ['今晚 语文 背诵 数学 口算', [['语文', '背诵', null], ['数学', '口算', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('signatures with a day, a class or a word of leave, and what the chat app or phone adds, are no items', () => {
  const cases = [
    ['数学：口算\n王老师留', [['数学', '口算', null]]],
    ['数学：口算\n班主任 敬上', [['数学', '口算', null]]],
    ['数学：口算\n李老师 2025.3.5', [['数学', '口算', null]]],
    ['数学：口算\n二（3）班 王老师', [['数学', '口算', null]]],
    ['Maths: p.5\nFrom: Ms Wang', [['数学', 'p.5', null]]],
    ['语文：读课文\n发自我的iPhone', [['语文', '读课文', null]]],
    ['数学：口算\n王老师撤回了一条消息\n以上内容来自班级小管家\n点击查看详情\n（完）', [['数学', '口算', null]]],
    // a source that is read, a teacher one hands to, and scanning a code to pay are work
    ['语文：读来自家长的一封信', [['语文', '读来自家长的一封信', null]]],
    ['来自家长的一封信要带回', [['其他', '来自家长的一封信要带回', null, 'unsure']]],
    ['数学：口算\n交给王老师', [['数学', '口算', null], ['数学', '交给王老师', null]]],
    ['长按识别二维码缴费', [['其他', '长按识别二维码缴费', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('the fresh set cs01-cs15\'s misses: a day over several subjects, an English class\'s news, a voice line\'s 的, a sender after the time', () => {
  const cases = [
    ['今晚：语 作文修改 数 导学案P12', [['语文', '作文修改', null], ['数学', '导学案P12', null]]],
    ['This week our class is learning about plants 🌱\nMaths: p.5', [['数学', 'p.5', null]]],
    ['今天的作业呢，就是数学的课时练第10页，然后英语的话背一下单词，好，就这样', [['数学', '课时练第10页', null], ['英语', '背一下单词', null]]],
    ['2025/3/5 18:20 王老师\n化学：学案P45\n2025/3/5 18:25 李同学家长\n收到', [['化学', '学案P45', null]]],
    ['历史：完成第三单元\n练习题1-8题', [['历史', '完成第三单元练习题1-8题', null]]],
    ['今天学校举行了跳绳比赛，我们班获得了第二名，孩子们太棒了！今天没有书面作业，请孩子们回家好好休息。', []],
    ['周五美术课需要带：\n1. 水彩笔\n辛苦家长提前准备～', [['其他', '水彩笔', '2025-03-07', 'unsure']]],
    ['Physics: finish the lab report\nGood luck!', [['物理', 'finish the lab report', null]]],
    // a day over one subject's work labels it; a unit's next task is a task of its own; a book of a subject is wording
    ['周六：数学 周末卷', [['数学', '周六：数学 周末卷', '2025-03-08']]],
    ['语文：预习第三单元\n练习册P5', [['语文', '预习第三单元', null], ['语文', '练习册P5', null]]],
    ['数学的作业本带来', [['数学', '数学的作业本带来', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('English letters: news of the week and the next topic, thanks for continued support and a slash between those greeted are talk; a subject\'s homework said in a sentence is its', () => {
  const cases = [
    ['Hello families,\nWhat a busy week! The children loved our trip to the farm.\nNext week we will start our new topic, Space.\nMaths: p.5', [['数学', 'p.5', null]]],
    ['Dear Parents/Carers,\nMaths homework has been set on MyMaths and is due Monday.\nMany thanks for your continued support.',
      [['数学', 'Maths homework has been set on MyMaths and is due Monday', '2025-03-10']]],
    ['History: research one Tudor monarch\nDon\'t forget your PE kit tomorrow!',
      [['历史', 'research one Tudor monarch', null], ['其他', 'Don\'t forget your PE kit tomorrow', '2025-03-06', 'unsure']]],
    // work in the news, or a topic to prepare, stays
    ['The children loved the story, please read it again tonight', [['其他', 'The children loved the story, please read it again tonight', '2025-03-05', 'unsure']]],
    ['Next week we will start our new topic, so bring a shoebox', [['其他', 'Next week we will start our new topic, so bring a shoebox', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('numbers that count pupils or name a class or day are no sign of work; a count of the work is', () => {
  const cases = [
    ['数学：口算\n3班的孩子们最棒！', [['数学', '口算', null]]],
    ['数学：口算\n今天有5个小朋友得到了小红花🌺', [['数学', '口算', null]]],
    ['数学：口算\n为你们点赞👍', [['数学', '口算', null]]],
    // the work's own count, a page, and results with work to do after them stay
    ['体育：\n仰卧起坐每天30个', [['体育', '仰卧起坐每天30个', null]]],
    ['数学：口算\n第5页', [['数学', '口算', null], ['数学', '第5页', null]]],
    ['英语周测成绩已出，低于80分的同学把错题抄写两遍', [['英语', '英语周测成绩已出，低于80分的同学把错题抄写两遍', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, corpus.subjectLists.primary), want, text);
});
