// The shape of a notice's text and its dates: lines broken in the middle of one piece of work, voice-typed run-ons,
// and the words that do or do not say when the work is due.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { guessDue } from '../src/dates.js';
import { corpus, itemsOf } from './notice-score.js';

// 2025-03-05 is a Wednesday.
const today = corpus.today;
const split = (text, list = 'primary') => itemsOf(text, corpus.subjectLists[list]);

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

test('a line broken inside one piece of work goes on in the next; a line that starts afresh does not', () => {
  const cases = [
    // inside a title
    ['语文：背诵古诗《江\n畔独步寻花》，明天默写', [['语文', '背诵古诗《江畔独步寻花》，明天默写', '2025-03-06']]],
    ['语文：读《小英雄\n雨来》第三章', [['语文', '读《小英雄雨来》第三章', null]]],
    ['英语：读《The Very Hungry\nCaterpillar》', [['英语', '读《The Very Hungry Caterpillar》', null]]],
    // a title never closed on the next line, or another opened first there, starts nothing new
    ['语文：读《西游记\n数学：口算一页', [['语文', '读《西游记', null], ['数学', '口算一页', null]]],
    ['语文：读《西游记\n背诵《静夜思》', [['语文', '读《西游记', null], ['语文', '背诵《静夜思》', null]]],
    // before 的
    ['语文：熟读课文，概括每段\n的主要内容', [['语文', '熟读课文，概括每段的主要内容', null]]],
    ['科学：观察豆芽\n的生长并记录', [['科学', '观察豆芽的生长并记录', null]]],
    ['数学：口算一页\n的确有点难，慢慢做', [['数学', '口算一页', null], ['数学', '的确有点难，慢慢做', null]]],
    // before 部分, unless it opens on the pupils it counts
    ['语文：试卷的阅读\n部分不做', [['语文', '试卷的阅读部分不做', null]]],
    ['语文：《课课练》第14课，拼音\n部分让孩子独立完成', [['语文', '《课课练》第14课，拼音部分让孩子独立完成', null]]],
    ['语文：读课文\n部分同学没交作业，明天补交', [['语文', '读课文', null], ['语文', '部分同学没交作业，明天补交', '2025-03-06']]],
    // a range of numbers
    ['数学：练习册P18-\n19页', [['数学', '练习册P18-19页', null]]],
    ['数学：课本第1-\n3题', [['数学', '课本第1-3题', null]]],
    ['英语：Unit 2 第3至\n5课单词', [['英语', 'Unit 2 第3至5课单词', null]]],
    ['数学：课本P18-\n2. 背诵口诀', [['数学', '课本P18-', null], ['数学', '背诵口诀', null]]],
    // an ordinal written in words
    ['语文：完成第二十\n一课时练习', [['语文', '完成第二十一课时练习', null]]],
    ['历史：复习第三\n单元', [['其他', '历史：复习第三单元', null]]],
    ['语文：复习第三\n二、数学：口算', [['语文', '复习第三', null], ['数学', '口算', null]]],
    // a list numbered on one line, broken where the line ran out
    ['语文：1.完成《课时作业本》第14课基础\n练习 2.背诵《岳阳楼记》第三、四段，\n周四默写',
      [['语文', '完成《课时作业本》第14课基础练习', null], ['语文', '背诵《岳阳楼记》第三、四段，周四默写', '2025-03-06']]],
    ['语文：1.熟读课文《腊八粥》，概括每段\n的主要内容 2.完成《补充习题》第\n5课 3.背诵日积月累\n数学：练习册P18-\n19页',
      [['语文', '熟读课文《腊八粥》，概括每段的主要内容', null], ['语文', '完成《补充习题》第5课', null], ['语文', '背诵日积月累', null],
        ['数学', '练习册P18-19页', null]]],
    ['English: 1. Read the story and\ncircle new words 2. Copy them twice',
      [['英语', 'Read the story and circle new words', null], ['英语', 'Copy them twice', null]]],
    // the next line numbered on its own, another subject's, or holding no next number stays a line of its own
    ['语文：1.读课文 2.背诵\n3.抄写生字', [['语文', '读课文', null], ['语文', '背诵', null], ['语文', '抄写生字', null]]],
    ['语文：1.读课文\n数学：2.口算', [['语文', '读课文', null], ['数学', '口算', null]]],
    ['语文：1.读课文\n抄写生字两遍', [['语文', '读课文', null], ['语文', '抄写生字两遍', null]]],
    ['语文：1.读课文\n抄写生字 3.背诵', [['语文', '读课文', null], ['语文', '抄写生字 3.背诵', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('another name of a subject before 部分 names a part of the work on the line; a subject\'s part with its colon heads it', () => {
  const cases = [
    ['语文：《课课练》第14课，拼音部分让孩子独立完成\n数学：口算', [['语文', '《课课练》第14课，拼音部分让孩子独立完成', null], ['数学', '口算', null]]],
    ['语文：练习卷，拼音部分先读再写，阅读部分不做', [['语文', '练习卷，拼音部分先读再写，阅读部分不做', null]]],
    ['政治：练习册，思品部分背诵重点', [['政治', '练习册，思品部分背诵重点', null]], 'secondary'],
    // a subject's own part, with its colon, heads its work, on its line or after another's
    ['语文部分：背诵\n数学部分：口算', [['语文', '背诵', null], ['数学', '口算', null]]],
    ['语文部分：背诵课文；数学部分：口算', [['语文', '背诵课文', null], ['数学', '口算', null]]],
    // another subject named on the line starts its own work as ever
    ['语文：背诵课文，英语抄单词', [['语文', '背诵课文', null], ['英语', '抄单词', null]]]
  ];
  for (const [text, want, list] of cases) assert.deepEqual(split(text, list), want, text);
});

test('a short heading of work with its hand-in day in brackets dates the lines under it', () => {
  const cases = [
    ['清明小长假作业（4月7日返校交）\n1. 语文：写一篇日记《清明踏青》\n2. 数学：完成假期小练习两张',
      [['语文', '写一篇日记《清明踏青》', '2025-04-07'], ['数学', '完成假期小练习两张', '2025-04-07']]],
    ['五一假期作业（5月6日交）\n语文：读一本书\n数学：口算三页', [['语文', '读一本书', '2025-05-06'], ['数学', '口算三页', '2025-05-06']]],
    ['国庆作业（10月8日返校交）：\n1.英语：抄单词', [['英语', '抄单词', '2025-10-08']]],
    ['端午任务（下周一检查）\n包粽子并写一段话', [['其他', '包粽子并写一段话', '2025-03-10', 'unsure']]],
    // a subject's heading dates its own work as ever
    ['数学作业（周五前交）\n练习册P5', [['数学', '练习册P5', '2025-03-07']]],
    // a heading that names work, or brackets that say no hand-in day, date nothing under them
    ['背诵作业（周五前交）\n语文：古诗两首', [['其他', '背诵作业（周五前交）', '2025-03-07', 'unsure'], ['语文', '古诗两首', null]]],
    ['小长假快乐（4月7日返校）\n语文：日记', [['其他', '小长假快乐（4月7日返校）', '2025-04-07', 'unsure'], ['语文', '日记', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a closing line with the hour all of it is done by dates every item and is no item', () => {
  const cases = [
    ['二（4）班今日作业\n1. 语文：读课文\n2. 数学：口算30题\n以上今晚8:30前完成哦～', [['语文', '读课文', today], ['数学', '口算30题', today]]],
    ['语文：读课文\n数学：口算\n所有作业请在明早7点前提交', [['语文', '读课文', '2025-03-06'], ['数学', '口算', '2025-03-06']]],
    ['语文：读课文\n数学：口算\n以上都要今晚9点前打卡', [['语文', '读课文', today], ['数学', '口算', today]]],
    ['English: read p.5\nMaths: sheet 3\nAll due by 8:30 tonight', [['英语', 'read p.5', today], ['数学', 'sheet 3', today]]],
    // before any work, over the lines that follow, it dates them; alone it is the work, kept for the user
    ['今晚8点前完成：\n1. 语文：读课文\n2. 数学：口算', [['语文', '读课文', today], ['数学', '口算', today]]],
    ['今晚9点前打卡', [['其他', '今晚9点前打卡', today, 'unsure']]],
    // an hour that ends nothing, or an event at an hour, is a line of its own
    ['语文：读课文\n数学：口算\n以上今晚8:30前', [['语文', '读课文', null], ['数学', '口算', null], ['数学', '以上今晚8:30前', today]]],
    ['语文：读课文\n数学：口算\n今晚8点半开家长会', [['语文', '读课文', null], ['数学', '口算', null], ['其他', '今晚8点半开家长会', today, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('today asked to be handed in or finished is the due date; today in the wording is not', () => {
  const cases = [
    ['昨天数学作业没带的同学今天请补交给组长', today],
    ['今日请交齐回执', today],
    ['没交的同学今天务必交齐', today],
    ['今天要完成练习册第5页', today],
    ['没交的同学明天请补交', '2025-03-06'],
    ['今天请孩子读课文三遍', null],
    ['今天请家长签字', null],
    ['订正今天的小测', null],
    ['今天请假的同学明天补交', '2025-03-06'],
    ['作文一篇，不交的同学周五留校补写', null]
  ];
  for (const [text, due] of cases) assert.equal(guessDue(text, today), due, text);
});

test('a day label with its weekday or date in brackets labels its line as the day alone does', () => {
  const cases = [
    ['高三（2）班下周安排\n3月10日（周一）：英语听力模拟\n3月12日（周三）：数学周测，范围导数与三角',
      [['英语', '3月10日（周一）：英语听力模拟', '2025-03-10'], ['数学', '3月12日（周三）：数学周测，范围导数与三角', '2025-03-12']]],
    ['下周安排：\n3月11日(星期二)：语文默写过关', [['语文', '3月11日(星期二)：语文默写过关', '2025-03-11']]],
    ['3月7日（周五）：数学单元测试', [['数学', '3月7日（周五）：数学单元测试', '2025-03-07']]],
    ['周五（3月7日）：英语听写', [['英语', '周五（3月7日）：英语听写', '2025-03-07']]],
    ['3月7日（周五） 数学 第一章', [['数学', '3月7日（周五） 数学 第一章', '2025-03-07']]],
    ['3月7日（周五）：无', []],
    // the date wins over a weekday that disagrees with it; a bracket of other words is no day's
    ['3月10日（周三）：英语听力', [['英语', '3月10日（周三）：英语听力', '2025-03-10']]],
    ['下周安排：\n3月10日（上午）：英语听力', [['其他', '3月10日（上午）：英语听力', '2025-03-10', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a bare check line after a block, who checks it named, joins the item before it', () => {
  const cases = [
    ['数学：\n1. 课本第25页第1-5题\n2. 把今天课堂练习的错题抄到错题本上并订正\n明天课前组长检查',
      [['数学', '课本第25页第1-5题', null], ['数学', '把今天课堂练习的错题抄到错题本上并订正，明天课前组长检查', '2025-03-06']]],
    ['语文：\n1. 背诵第6课\n周五早读课代表抽背', [['语文', '背诵第6课，周五早读课代表抽背', '2025-03-07']]],
    ['英语：\n1. 抄写单词\n（明天老师听写）', [['英语', '抄写单词（明天老师听写）', '2025-03-06']]],
    ['科学：\n1. 观察记录表\n周四课前由组长收', [['科学', '观察记录表，周四课前由组长收', '2025-03-06']]],
    // the morning's collection by a group leader goes on dating all of the work, as before
    ['数学：\n1. 口算\n2. 订正\n明天早上组长检查', [['数学', '口算', '2025-03-06'], ['数学', '订正', '2025-03-06']]],
    // who, with no check, or a check with more said of it, is a line of its own
    ['数学：\n1. 口算\n明天组长', [['数学', '口算', null], ['数学', '明天组长', '2025-03-06']]],
    ['数学：\n1. 口算\n明天组长检查时要带上红笔', [['数学', '口算', null], ['其他', '明天组长检查时要带上红笔', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a class and the evening before several subjects\' work on its line say when it was set, no due date', () => {
  const cases = [
    ['高三（7）班今晚：语文 作文升格；数学 二轮专题（三）；英语 七选五两篇；物理 选择题限时训练',
      [['语文', '作文升格', null], ['数学', '二轮专题（三）', null], ['英语', '七选五两篇', null], ['物理', '选择题限时训练', null]]],
    ['初二(3)班今天：语文 背古诗，数学 练习册P30', [['语文', '背古诗', null], ['数学', '练习册P30', null]]],
    ['6班今晚：物理 课时练 化学 学案P12', [['物理', '课时练', null], ['化学', '学案P12', null]]],
    ['今晚：语文 作文修改；数学 导学案P12', [['语文', '作文修改', null], ['数学', '导学案P12', null]]],
    // one subject's work after the day is labelled with it, and due then; no subject's is kept for the user, less
    // the class it was set for
    ['今晚：语文 作文修改', [['语文', '今晚：语文 作文修改', today]]],
    ['高三（7）班今晚：作文升格', [['其他', '今晚：作文升格', today, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('said by voice, the day and its homework before a subject\'s name are no part of its work', () => {
  const cases = [
    ['各位家长 今天语文 背诵出师表第一段 数学 练习册四十二页 英语 单词听写一遍家长签字',
      [['语文', '背诵出师表第一段', null], ['数学', '练习册四十二页', null], ['英语', '单词听写一遍家长签字', null]]],
    ['家长们晚上好，今晚的作业语文把第八课的生字组两个词，数学做课本第四十二页第三题和第五题，英语跟着点读笔读课文三遍，辛苦家长们',
      [['语文', '把第八课的生字组两个词', null], ['数学', '做课本第四十二页第三题和第五题', null], ['英语', '跟着点读笔读课文三遍', null]]],
    ['今天的作业数学做口算一页，英语读课文', [['数学', '做口算一页', null], ['英语', '读课文', null]]],
    ['今日作业英语抄单词 语文背古诗', [['英语', '抄单词', null], ['语文', '背古诗', null]]],
    ['今晚物理 课时练第三节 化学 学案第十页', [['物理', '课时练第三节', null], ['化学', '学案第十页', null]]],
    // a day running into the subject's work with no space is when it is due, or news, and stays
    ['今晚英语听力打卡，截止时间：今晚10点', [['英语', '今晚英语听力打卡，截止时间：今晚10点', today]]],
    ['今天语文课上学习了《秋天》，回家读三遍', [['语文', '今天语文课上学习了《秋天》，回家读三遍', null]]],
    ['今天英语听写全对', [['英语', '今天英语听写全对', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a closing line handing all of it in when school starts again, on the day they report back too, is no item and dates nothing', () => {
  const cases = [
    ['语文：读完《红星照耀中国》\n数学：寒假作业本\n开学报到时统一交给课代表。', [['语文', '读完《红星照耀中国》', null], ['数学', '寒假作业本', null]]],
    ['语文：读书笔记\n数学：口算\n以上作业开学到校后一并上交', [['语文', '读书笔记', null], ['数学', '口算', null]]],
    ['语文：读书笔记\n数学：口算\n返校报到当天统一交', [['语文', '读书笔记', null], ['数学', '口算', null]]],
    // things to bring then, or a numbered line of the list, are kept
    ['语文：读书笔记\n开学报到时带上', [['语文', '读书笔记', null], ['其他', '开学报到时带上', null, 'unsure']]],
    ['语文：读书笔记\n4. 开学报到时交', [['语文', '读书笔记', null], ['其他', '开学报到时交', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a day written M.D after the word for homework is the heading\'s own day; after a colon it is work', () => {
  const cases = [
    ['English Homework 3.5\n- Recite 2d on P.27 to your parents\n- Preview Section B\nPlease ask your parents to check and sign.',
      [['英语', 'Recite 2d on P.27 to your parents', null], ['英语', 'Preview Section B', null], ['英语', 'Please ask your parents to check and sign', null]]],
    ['Maths homework 3/5:\n1. Sheet 4', [['数学', 'Sheet 4', null]]],
    ['数学作业 3.5\n1. 口算一页\n2. 练习册P12', [['数学', '口算一页', null], ['数学', '练习册P12', null]]],
    ['物理作业2025.3.5：课时练P45', [['物理', '课时练P45', null]]],
    // an exercise's number is work: after 练习, after a colon, or before what it counts
    ['数学：练习3.2\n英语：抄单词', [['数学', '练习3.2', null], ['英语', '抄单词', null]]],
    ['数学作业3.2题', [['数学', '3.2题', null]]],
    ['English homework: 3.5 worksheet', [['英语', '3.5 worksheet', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a run-on said with no marks at all parts at each name running into what is to be done, once a name opened the work', () => {
  const cases = [
    ['今天作业语文背课文数学做口算英语读单词', [['语文', '背课文', null], ['数学', '做口算', null], ['英语', '读单词', null]]],
    ['今晚的作业语文把生字抄两遍数学把错题订正英语读课文', [['语文', '把生字抄两遍', null], ['数学', '把错题订正', null], ['英语', '读课文', null]]],
    ['语文作业是背诵古诗数学作业是练习册第五页英语听录音', [['语文', '背诵古诗', null], ['数学', '练习册第五页', null], ['英语', '听录音', null]]],
    ['今天作业语文就是读课文然后数学就是口算', [['语文', '读课文', null], ['数学', '口算', null]]],
    ['今天的作业英语就是背单词，数学就是做练习册第5页', [['英语', '背单词', null], ['数学', '做练习册第5页', null]]],
    ['语文：学好数学就是多做题', [['语文', '学好数学就是多做题', null]]],
    // a name the work is done in or on, or one after a word that takes it, stays in the work
    ['数学：订正数学做错的题', [['数学', '订正数学做错的题', null]]],
    ['语文：每天坚持英语听力', [['语文', '每天坚持英语听力', null]]],
    ['语文：复习数学做过的题', [['语文', '复习数学做过的题', null]]],
    ['语文：背课文，用英语读单词', [['语文', '背课文，用英语读单词', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a plan of next week named after its class still makes its bare weekdays next week\'s', () => {
  const cases = [
    ['六年级下周安排：\n周一：数学第二单元测试\n周五：语文古诗词默写比赛',
      [['数学', '周一：数学第二单元测试', '2025-03-10'], ['语文', '周五：语文古诗词默写比赛', '2025-03-14']]],
    ['初二（3）班下周安排：\n周五：英语听写', [['英语', '周五：英语听写', '2025-03-14']]],
    ['高一年级下周安排：\n周四：物理实验报告', [['物理', '周四：物理实验报告', '2025-03-13']]],
    ['下周安排：\n周五：数学周测', [['数学', '周五：数学周测', '2025-03-14']]],
    ['【下周安排】\n周五：英语听写', [['英语', '周五：英语听写', '2025-03-14']]],
    ['【六年级下周安排】\n周五：英语听写', [['英语', '周五：英语听写', '2025-03-14']]],
    ['三（2）班下周计划：\n周四：物理实验报告', [['物理', '周四：物理实验报告', '2025-03-13']]],
    ['【家长会】\n周五：英语听写', [['英语', '周五：英语听写', '2025-03-07']]],
    // this week's, or no week named, leaves a bare weekday this week's
    ['高一年级本周安排：\n周五：数学周测', [['数学', '周五：数学周测', '2025-03-07']]],
    ['六年级安排：\n周五：语文默写', [['语文', '周五：语文默写', '2025-03-07']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a due phrase closing a line of three or more subjects\' work parted by commas dates all of it; two, or parts on ；, keep it the last one\'s', () => {
  const cases = [
    ['今天作业，语文背第三课，数学口算一页，英语读单词，明天检查',
      [['语文', '背第三课', '2025-03-06'], ['数学', '口算一页', '2025-03-06'], ['英语', '读单词，明天检查', '2025-03-06']]],
    ['今天作业就三项，语文把课文读三遍，然后数学做口算，英语背单词，明天我检查，好的就这些',
      [['语文', '把课文读三遍', '2025-03-06'], ['数学', '做口算', '2025-03-06'], ['英语', '背单词，明天我检查', '2025-03-06']]],
    ['语文抄生字，数学口算两页，科学观察记录，周五前交',
      [['语文', '抄生字', '2025-03-07'], ['数学', '口算两页', '2025-03-07'], ['科学', '观察记录，周五前交', '2025-03-07']]],
    ['Maths: sheet 4, English: read p.5, Science: label the plant, 明天检查',
      [['数学', 'sheet 4', '2025-03-06'], ['英语', 'read p.5', '2025-03-06'], ['科学', 'label the plant, 明天检查', '2025-03-06']]],
    // two subjects' work and a check, or parts closing on ；, or one subject's list: the check is the last piece's
    ['语文背第三课，数学口算一页，明天检查', [['语文', '背第三课', null], ['数学', '口算一页，明天检查', '2025-03-06']]],
    ['语文背课文，数学口算，家长签字，明天交', [['语文', '背课文', null], ['数学', '口算，家长签字，明天交', '2025-03-06']]],
    ['语文背第三课；数学口算一页；英语读单词，明天检查',
      [['语文', '背第三课', null], ['数学', '口算一页', null], ['英语', '读单词，明天检查', '2025-03-06']]],
    ['语文：背第三课，抄生字，读课文，明天检查', [['语文', '背第三课，抄生字，读课文，明天检查', '2025-03-06']]],
    // the same closing in English, and on a list numbered on one line as "1.… 2.… 3.… 明天交" is
    ['Maths: sheet 4, English: read p.5, Science: label the plant, due tomorrow',
      [['数学', 'sheet 4', '2025-03-06'], ['英语', 'read p.5', '2025-03-06'], ['科学', 'label the plant, due tomorrow', '2025-03-06']]],
    ['1. Read the story 2. Copy the words 3. Draw a picture due Friday',
      [['其他', 'Read the story', '2025-03-07', 'unsure'], ['其他', 'Copy the words', '2025-03-07', 'unsure'], ['其他', 'Draw a picture due Friday', '2025-03-07', 'unsure']]],
    ['Maths: sheet 4, English: read p.5, due Friday', [['数学', 'sheet 4', null], ['英语', 'read p.5, due Friday', '2025-03-07']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a closing line with the hour all of it is checked in by ("今晚8:30前完成打卡哦～") dates every item, with or without 以上', () => {
  const cases = [
    ['今日打卡：\n1. 语文：朗读课文，录音发到班级圈\n2. 数学：口算20题\n3. 跳绳1分钟×3次\n今晚8:30前完成打卡哦～',
      [['语文', '朗读课文，录音发到班级圈', '2025-03-05'], ['数学', '口算20题', '2025-03-05'], ['其他', '跳绳1分钟×3次', '2025-03-05', 'unsure']]],
    ['语文：读课文\n数学：口算一页\n今晚9点前完成作业打卡', [['语文', '读课文', '2025-03-05'], ['数学', '口算一页', '2025-03-05']]],
    ['英语：听读Unit 3\n科学：观察记录\n明早7:30前提交打卡～', [['英语', '听读Unit 3', '2025-03-06'], ['科学', '观察记录', '2025-03-06']]],
    // asked of the class, or of the work, with no 以上 before it
    ['语文：读课文\n数学：口算一页\n请在今晚9点前完成打卡', [['语文', '读课文', '2025-03-05'], ['数学', '口算一页', '2025-03-05']]],
    ['语文：读课文\n数学：口算一页\n请于明早7:30前提交', [['语文', '读课文', '2025-03-06'], ['数学', '口算一页', '2025-03-06']]],
    ['语文：读课文\n数学：口算一页\n大家今晚8点前完成哦～', [['语文', '读课文', '2025-03-05'], ['数学', '口算一页', '2025-03-05']]],
    ['语文：读课文\n数学：口算一页\n作业今晚8点前提交', [['语文', '读课文', '2025-03-05'], ['数学', '口算一页', '2025-03-05']]],
    ['请大家今晚8点前完成：\n语文：读课文\n数学：口算', [['语文', '读课文', '2025-03-05'], ['数学', '口算', '2025-03-05']]],
    ['数学：口算一页\n请在今晚9点前把订正拍照发给我', [['数学', '口算一页', null], ['数学', '请在今晚9点前把订正拍照发给我', '2025-03-05']]],
    // alone it is the work, kept; with more said after it, or every day, it dates nothing else
    ['今晚8:30前完成打卡哦', [['其他', '今晚8:30前完成打卡哦', '2025-03-05', 'unsure']]],
    ['语文：读课文\n今晚8:30前完成打卡后休息', [['语文', '读课文', null], ['语文', '今晚8:30前完成打卡后休息', '2025-03-05']]],
    ['语文：读课文\n每天8点前完成打卡', [['语文', '读课文', null], ['语文', '每天8点前完成打卡', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a heading\'s bracket naming the subject and its hand-in day makes the lines under it that subject\'s, dated', () => {
  const cases = [
    ['周末作业（物理，周一交）：\n1.《创新设计》第九章全部\n2.整理电磁感应错题',
      [['物理', '《创新设计》第九章全部', '2025-03-10'], ['物理', '整理电磁感应错题', '2025-03-10']]],
    ['周末作业（化学、下周一交）\n1. 学案P30\n2. 错题整理', [['化学', '学案P30', '2025-03-10'], ['化学', '错题整理', '2025-03-10']]],
    ['假期作业（语文，3月10日前交）：\n1. 读一本书\n2. 写读后感', [['语文', '读一本书', '2025-03-10'], ['语文', '写读后感', '2025-03-10']]],
    // another subject's work after it keeps its own date
    ['今晚作业（数学，明天早读前交）：\n1. 学案P30\n英语：背单词', [['数学', '学案P30', '2025-03-06'], ['英语', '背单词', null]]],
    // a bracket naming the subject and no day, or a day and no subject
    ['周末作业（物理，认真完成）：\n1. 学案P30', [['物理', '学案P30', null]]],
    ['周末作业（物理）：\n1. 学案P30\n2. 错题', [['物理', '学案P30', null], ['物理', '错题', null]]],
    ['周末作业（周一交）：\n1. 学案P30', [['其他', '学案P30', '2025-03-10', 'unsure']]],
    // an English heading of the weekend's or tonight's homework with its hand-in day, as "Homework (due Friday):" is
    ['Weekend homework (due Monday):\n1. Worksheet 3\n2. Read chapter 9', [['英语', 'Worksheet 3', '2025-03-10'], ['英语', 'Read chapter 9', '2025-03-10']]],
    ["Tonight's homework (due tomorrow)\n- Spelling list 4", [['英语', 'Spelling list 4', '2025-03-06']]],
    ['Homework (due Friday):\n1. Sheet 4', [['英语', 'Sheet 4', '2025-03-07']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a hand-in on the return to school to each subject\'s collector closes the list, no item; to one collector, or numbered, it is kept', () => {
  const cases = [
    ['语文：写日记\n数学：练习卷两张\n返校后交给各科课代表。', [['语文', '写日记', null], ['数学', '练习卷两张', null]]],
    ['语文：写日记\n数学：练习卷两张\n开学后交给各科课代表', [['语文', '写日记', null], ['数学', '练习卷两张', null]]],
    ['语文：写日记\n数学：练习卷两张\n返校时交各学科课代表', [['语文', '写日记', null], ['数学', '练习卷两张', null]]],
    ['语文：写日记\n数学：练习卷两张\n返校后由各科课代表收齐', [['语文', '写日记', null], ['数学', '练习卷两张', null]]],
    ['语文：写日记\n返校后交给课代表', [['语文', '写日记', null], ['语文', '返校后交给课代表', null]]],
    ['语文：写日记\n返校后由课代表收齐', [['语文', '写日记', null], ['语文', '返校后由课代表收齐', null]]],
    ['语文：写日记\n4. 返校后交给各科课代表', [['语文', '写日记', null], ['语文', '返校后交给各科课代表', null]]],
    ['语文：写日记\n返校后交给各科课代表检查并订正错题', [['语文', '写日记', null], ['语文', '返校后交给各科课代表检查并订正错题', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line ending on a numbered part of the book goes on in a next line naming what of it is meant; one with work of its own does not', () => {
  const cases = [
    ['生物作业：\n1.完成《步步高》第二十\n三讲课时作业\n2.默写必修一第5章\n核心概念，明天抽查',
      [['生物', '完成《步步高》第二十三讲课时作业', null], ['生物', '默写必修一第5章核心概念，明天抽查', '2025-03-06']]],
    ['物理：复习第三章\n重点公式，周五小测', [['物理', '复习第三章重点公式，周五小测', '2025-03-07']]],
    ['英语：背诵Unit 3第2课\n单词', [['英语', '背诵Unit 3第2课单词', null]]],
    ['化学：整理第二章\n知识点\n物理：学案P3', [['化学', '整理第二章知识点', null], ['物理', '学案P3', null]]],
    ['英语：抄写Unit 3\n单词两遍', [['英语', '抄写Unit 3单词两遍', null]]],
    // a line ending on the book goes on in one naming which page or part of it
    ['数学：完成练习册\n第12页', [['数学', '完成练习册第12页', null]]],
    ['语文：背诵课文\n第三自然段，明天检查', [['语文', '背诵课文第三自然段，明天检查', '2025-03-06']]],
    ['数学：订正试卷\n第3题做在本子上', [['数学', '订正试卷', null], ['数学', '第3题做在本子上', null]]],
    ['数学：\n1. 练习册第5页\n2. 口算\n第3题不做', [['数学', '练习册第5页', null], ['数学', '口算', null], ['数学', '第3题不做', null]]],
    // the next line doing work of its own, or naming another thing, starts afresh
    ['语文：复习第三单元\n生字抄两遍', [['语文', '复习第三单元', null], ['语文', '生字抄两遍', null]]],
    ['数学：预习第4节\n练习册第5页', [['数学', '预习第4节', null], ['数学', '练习册第5页', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('an English heading of things for a day dates them, with the day it is in brackets or after a comma too', () => {
  const cases = [
    ['Please practise the sight words every night.\nReminders for tomorrow (Thursday):\n- Bring your library book\n- Wear sports shoes for PE\nHave a lovely evening!',
      [['其他', 'Please practise the sight words every night', null, 'unsure'], ['其他', 'Bring your library book', '2025-03-06', 'unsure'],
        ['其他', 'Wear sports shoes for PE', '2025-03-06', 'unsure']]],
    ['Reminders for tomorrow (6 March):\n- Bring a water bottle', [['其他', 'Bring a water bottle', '2025-03-06', 'unsure']]],
    ['Reminders for tomorrow, Thursday:\n- Bring your library book', [['其他', 'Bring your library book', '2025-03-06', 'unsure']]],
    ['Reminders for next Monday (10/3):\n- Bring your recorder', [['其他', 'Bring your recorder', '2025-03-10', 'unsure']]],
    ['For tomorrow (Thursday):\n- Bring your library book', [['其他', 'Bring your library book', '2025-03-06', 'unsure']]],
    ['Reminders for Friday, March 7th:\n- Bring your library book', [['其他', 'Bring your library book', '2025-03-07', 'unsure']]],
    // homework for a day is the work set that day, as before
    ['Homework for Friday:\n- Read chapter 2', [['英语', 'Read chapter 2', null]]],
    // a bracket that is no day leaves the line as it was
    ['Reminders for tomorrow (please read):\n- Bring your library book',
      [['其他', 'Reminders for tomorrow (please read)', '2025-03-06', 'unsure'], ['其他', 'Bring your library book', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('said by voice, a due phrase closes one subject\'s work and a name with 是 after it opens the next', () => {
  const cases = [
    ['家长们好今天语文作业是抄写第十一课的词语两遍然后预习第十二课数学是练习册第四十页明天交英语就是听读课文五遍好的谢谢大家',
      [['语文', '抄写第十一课的词语两遍然后预习第十二课', null], ['数学', '练习册第四十页明天交', '2025-03-06'], ['英语', '听读课文五遍', null]]],
    ['今天作业语文是背古诗明天默写数学是口算一页', [['语文', '背古诗明天默写', '2025-03-06'], ['数学', '口算一页', null]]],
    ['今天作业数学是练习卷周五交英语作业是抄单词两遍', [['数学', '练习卷周五交', '2025-03-07'], ['英语', '抄单词两遍', null]]],
    ['今天的作业英语是背第五单元课文明天早读检查物理是练习册第二十页',
      [['英语', '背第五单元课文明天早读检查', '2025-03-06'], ['物理', '练习册第二十页', null]]],
    // a subject's book handed in, or a name with no 是 after it, stays in the work
    ['今天作业语文是背课文明天交英语作业本', [['语文', '背课文明天交英语作业本', '2025-03-06']]],
    ['今天作业语文是读课文明天检查数学做得好的同学', [['语文', '读课文明天检查数学做得好的同学', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a count of weeks before 周 is a span, and the word after it no weekday', () => {
  const cases = [
    ['观察一周天气变化，填写天气记录表', null],
    ['两周一次，交读书笔记', null],
    ['坚持三周天天练字', null],
    ['连续几周天天打卡', null],
    ['记录一星期天气', null],
    // a grade or an order before the weekday, or a 下/本/这, leaves it a day
    ['初一周五体育测试', '2025-03-07'],
    ['高二周四交实验报告', '2025-03-06'],
    ['这周五交', '2025-03-07'],
    ['下周一交手抄报', '2025-03-10']
  ];
  for (const [text, want] of cases) assert.equal(guessDue(text, today), want, text);
});

test('"就这些" closing a run-on takes the rest wished after it along, after a comma too; a line of work keeps its 早点睡', () => {
  const cases = [
    ['同学们今晚作业语文背出师表第二段明天默写，物理把浮力的错题订正一下，就这些早点睡',
      [['语文', '背出师表第二段明天默写', '2025-03-06'], ['物理', '把浮力的错题订正一下', null]]],
    ['数学练习册第八页就这些大家早点休息', [['数学', '数学练习册第八页', null]]],
    ['化学：整理笔记，就这些了，早点休息哦', [['化学', '整理笔记', null]]],
    ['物理：错题订正，就这样吧', [['物理', '错题订正', null]]],
    // with no 就这些 before it, a rest after work with no mark stays the work's words
    ['语文：读课文早点睡', [['语文', '读课文早点睡', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a no-written-work clause naming its subject before 无 gives that subject the work after it on its line', () => {
  const cases = [
    ['今天英语无书面作业，背诵Unit 4 单词表前半部分，明天听写。\n数学：课本P87练习1、2',
      [['英语', '背诵Unit 4 单词表前半部分，明天听写', '2025-03-06'], ['数学', '课本P87练习1、2', null]]],
    ['今晚数学没有书面作业，复习第三章笔记', [['数学', '复习第三章笔记', null]]],
    ['今天语文作业无书面作业，读课文三遍', [['语文', '读课文三遍', null]]],
    // another subject's heading after the clause heads its own work
    ['今天化学不布置书面作业，数学：练习册P5', [['数学', '练习册P5', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('"以上作业…交" under the day\'s work heading dates the work under it, not the news before the heading', () => {
  const cases = [
    ['月考试卷今天已发回，请家长签字。\n今晚作业：\n1. 数学：订正错题\n2. 英语：作文重写\n以上作业明天交给课代表。',
      [['其他', '月考试卷今天已发回，请家长签字', null, 'unsure'], ['数学', '订正错题', '2025-03-06'], ['英语', '作文重写', '2025-03-06']]],
    ['下周一开家长会，请准时参加。\n今天的作业：\n语文：读课文\n数学：练习册P5\n以上作业周五前交',
      [['其他', '下周一开家长会，请准时参加', '2025-03-10', 'unsure'], ['语文', '读课文', '2025-03-07'], ['数学', '练习册P5', '2025-03-07']]],
    ['Sports day photos are on the class page.\n今晚作业：\n英语：抄写单词\n以上作业明天交',
      [['其他', 'Sports day photos are on the class page', null, 'unsure'], ['英语', '抄写单词', '2025-03-06']]],
    // work before the heading is work above all the same
    ['语文：读课文\n今晚作业：\n数学：练习册P5\n以上作业明天交', [['语文', '读课文', '2025-03-06'], ['数学', '练习册P5', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a subject\'s heading with its hand-in day in brackets dates the lines under it; a bracket with no hand-in leaves them', () => {
  const cases = [
    ['数学作业（明天课前交）：\n必做：课时作业第12练\n选做：拓展题第3、4题',
      [['数学', '必做：课时作业第12练', '2025-03-06'], ['数学', '选做：拓展题第3、4题', '2025-03-06']]],
    ['高一（2）班英语作业（周五交）\n1. 抄写单词\n2. 背课文', [['英语', '抄写单词', '2025-03-07'], ['英语', '背课文', '2025-03-07']]],
    ['物理作业（周一前交）:\n练习册P5', [['物理', '练习册P5', '2025-03-10']]],
    ['化学作业（下周一统一交）\n整理笔记', [['化学', '整理笔记', '2025-03-10']]],
    // the heading's own day, with nothing handed in, dates nothing
    ['语文作业（周三）：\n读课文', [['语文', '读课文', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a dated heading of work keeps dating its lines with the class before it and revision as its kind', () => {
  const cases = [
    ['高三（4）班二模前复习任务（下周一交）\n语文：作文一篇\n数学：模拟卷（一）\n注意劳逸结合，祝二模顺利！',
      [['语文', '作文一篇', '2025-03-10'], ['数学', '模拟卷（一）', '2025-03-10']]],
    ['初二（3）班周末作业（周一交）：\n语文：读课文\n英语：抄单词', [['语文', '读课文', '2025-03-10'], ['英语', '抄单词', '2025-03-10']]],
    ['期中复习作业（周五前交）\n数学：练习卷\n物理：错题整理', [['数学', '练习卷', '2025-03-07'], ['物理', '错题整理', '2025-03-07']]],
    // a class's heading naming a kind of work heads it too when the work follows; alone it is that work still
    ['高一（2）班背诵任务（周五检查）\n语文：背《赤壁赋》', [['语文', '背《赤壁赋》', '2025-03-07']]],
    ['高一（2）班背诵任务（周五检查）', [['其他', '高一（2）班背诵任务（周五检查）', '2025-03-07', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a heading saying when the work below goes in, where and to whom, dates it; one with no day does not', () => {
  const cases = [
    ['以下周末作业下周一到校交给组长：\n1.语文：读一本书\n2.数学：完成《周末小练》\n祝大家周末愉快！',
      [['语文', '读一本书', '2025-03-10'], ['数学', '完成《周末小练》', '2025-03-10']]],
    ['以下作业明天上课前交给课代表：\n数学：练习卷\n英语：抄单词', [['数学', '练习卷', '2025-03-06'], ['英语', '抄单词', '2025-03-06']]],
    ['下面的假期作业周一返校交：\n语文：日记两篇', [['语文', '日记两篇', '2025-03-10']]],
    ['以下周末作业：\n语文：读书', [['语文', '读书', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a day in English after a subject\'s word for homework is the heading\'s own, as one written 3.5 is', () => {
  const cases = [
    ['英语作业 Mar 5\n1. 背诵课文\n2. 抄单词', [['英语', '背诵课文', null], ['英语', '抄单词', null]]],
    ['英语作业 5th March：\n抄单词', [['英语', '抄单词', null]]],
    ['数学作业 March 6\n练习册P5', [['数学', '练习册P5', null]]],
    ['英语作业 Mar 5th: 抄单词', [['英语', '抄单词', null]]],
    // a day with a hand-in after it is the work's due date, on the work's line
    ['英语 Mar 7 前交作文', [['英语', 'Mar 7 前交作文', '2025-03-07']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('where a check-in is made ("在班级小管家打卡") is how to do the work on its line, never a heading that drops it', () => {
  const cases = [
    ['体育：每天跳绳10分钟，在班级小管家打卡', [['体育', '每天跳绳10分钟，在班级小管家打卡', null]]],
    ['体育：跑步10分钟，在班级群打卡', [['体育', '跑步10分钟，在班级群打卡', null]]],
    ['每天跳绳10分钟，在班级小管家打卡', [['其他', '每天跳绳10分钟，在班级小管家打卡', null, 'unsure']]],
    // a heading of check-ins naming no place heads the lines under it, as before
    ['三年级寒假打卡\n语文：读书', [['语文', '读书', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('who has not handed a subject\'s work in is news kept whole, no heading of that subject\'s work', () => {
  const cases = [
    ['各位家长晚上好！\n今天的数学作业还有6位同学没交，请明天补交。\n今晚作业：\n语文：读第13课\n数学：口算本第35页',
      [['其他', '今天的数学作业还有6位同学没交，请明天补交', '2025-03-06', 'unsure'], ['语文', '读第13课', null], ['数学', '口算本第35页', null]]],
    ['英语背诵还有三个同学没过关，明天继续', [['其他', '英语背诵还有三个同学没过关，明天继续', '2025-03-06', 'unsure']]],
    ['语文作业有5人未交，请尽快补交', [['其他', '语文作业有5人未交，请尽快补交', null, 'unsure']]],
    // the work itself, with a word to those who missed it, is the subject's
    ['数学：练习册第6页，还没交的同学明天补交', [['数学', '练习册第6页，还没交的同学明天补交', '2025-03-06']]],
    ['数学作业：口算本第35页', [['数学', '口算本第35页', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line saying only the day the work is gone over in class joins the last piece of work, dated', () => {
  const cases = [
    ['高三（1）班数学作业\n必做：二模卷第一套选择题、填空题\n选做：二模卷第19、20题\n明天课上讲评',
      [['数学', '必做：二模卷第一套选择题、填空题', null], ['数学', '选做：二模卷第19、20题，明天课上讲评', '2025-03-06']]],
    ['物理：\n练习册P20\n周五课上检查', [['物理', '练习册P20，周五课上检查', '2025-03-07']]],
    ['英语：\n1. 完形填空一篇\n2. 阅读两篇\n明天课上讲解', [['英语', '完形填空一篇', null], ['英语', '阅读两篇，明天课上讲解', '2025-03-06']]],
    // a lesson with what it covers is a line of its own
    ['语文：读课文\n明天课上讲第三课', [['语文', '读课文', null], ['语文', '明天课上讲第三课', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('said by voice, a name with 是 opens its work when that work is reading after a recording or aloud', () => {
  const cases = [
    ['家长们好今天的作业语文是读拼音卡片三遍然后认读生字数学是口算二十道题家长计时英语是跟读第二单元的歌谣明天抽查谢谢家长们',
      [['语文', '读拼音卡片三遍然后认读生字', null], ['数学', '口算二十道题家长计时', null], ['英语', '跟读第二单元的歌谣明天抽查', '2025-03-06']]],
    ['今天作业数学是口算一页英语是朗读课文三遍', [['数学', '口算一页', null], ['英语', '朗读课文三遍', null]]],
    ['今天作业英语是跟读录音语文是认读生字', [['英语', '跟读录音', null], ['语文', '认读生字', null]]],
    // with no 是 after it the name stays in the wording, as before
    ['今天作业语文是背课文英语跟读录音', [['语文', '背课文英语跟读录音', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('a line for "that day" takes the day of the event named before it; with no event before, it has none', () => {
  const unsure = (rows) => rows.map((r) => r.concat('unsure'));
  const cases = [
    ['我校初二年级将于3月14日（周五）开展春季研学活动。\n1. 费用120元，请于3月10日前交给班主任。\n2. 当天穿校服，自带午餐和水杯。',
      unsure([['其他', '我校初二年级将于3月14日（周五）开展春季研学活动', '2025-03-14'], ['其他', '费用120元，请于3月10日前交给班主任', '2025-03-10'],
        ['其他', '当天穿校服，自带午餐和水杯', '2025-03-14']])],
    ['下周一举行运动会。\n活动当天穿运动服', unsure([['其他', '下周一举行运动会', '2025-03-10'], ['其他', '活动当天穿运动服', '2025-03-10']])],
    ['当天穿校服', unsure([['其他', '当天穿校服', null]])],
    // a day something is handed in is no event's
    ['请于周五前交回执。\n当天穿校服', unsure([['其他', '请于周五前交回执', '2025-03-07'], ['其他', '当天穿校服', null]])]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('the things for tomorrow\'s lessons are got ready tonight: no due date; tomorrow\'s test still dates its work', () => {
  const cases = [
    ['整理书包，检查明天的课本', null],
    ['整理明天要用的学习用品', null],
    ['按课表收拾明天的书本', null],
    ['准备明天的 dictation：Unit 1 单词', '2025-03-06'],
    ['复习明天的听写内容', '2025-03-06'],
    ['明天带课本', '2025-03-06']
  ];
  for (const [text, want] of cases) assert.equal(guessDue(text, today), want, text);
});

test('the days in brackets after 下周 or 本周 in a heading only say which week: the subject still heads, the week still dates', () => {
  const cases = [
    ['下周（3.10-3.14）语文背诵检查安排：\n周一：《古诗三首》\n周三：第9课第4自然段\n周五：日积月累\n请家长每天督促孩子朗读。',
      [['语文', '周一：《古诗三首》', '2025-03-10'], ['语文', '周三：第9课第4自然段', '2025-03-12'], ['语文', '周五：日积月累', '2025-03-14'],
        ['语文', '请家长每天督促孩子朗读', null]]],
    ['下周（3月10日-14日）英语听写安排：\n周二：Unit 1\n周四：Unit 2', [['英语', '周二：Unit 1', '2025-03-11'], ['英语', '周四：Unit 2', '2025-03-13']]],
    ['本周（3.3~3.7）数学作业安排：\n周五：练习卷', [['数学', '周五：练习卷', '2025-03-07']]],
    // a line that heads nothing keeps them
    ['下周（3.10-3.14）期中考试，请复习', [['其他', '下周（3.10-3.14）期中考试，请复习', null, 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text), want, text);
});

test('an English reminder naming the subjects of the list under it heads none of them, a name it does not know included', () => {
  const cases = [
    ['Hi Grade 11 families,\nA quick reminder for Economics and Biology:\n- Biology: lab report on enzyme activity due Monday 10 March\n- Economics: read Chapter 9',
      [['生物', 'lab report on enzyme activity due Monday 10 March', '2025-03-10'], ['其他', 'Economics：read Chapter 9', null]]],
    ['Reminders for Psychology, Drama and History:\n- History: essay plan\n- Drama: learn lines', [['历史', 'essay plan', null], ['其他', 'Drama：learn lines', null]]],
    ['Homework for Chemistry and Physics:\n1. Chemistry: revise acids\n2. Physics: p.40', [['化学', 'revise acids', null], ['物理', 'p.40', null]]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a numbered line goes on in a next line of a few words and its hand-in day; work, a count or a material of its own starts afresh', () => {
  const cases = [
    ['化学作业：\n1.完成《优化设计》第二章第\n3节课时训练\n2.整理氧化还原反应方程式\n配平方法，周五交',
      [['化学', '完成《优化设计》第二章第3节课时训练', null], ['化学', '整理氧化还原反应方程式配平方法，周五交', '2025-03-07']]],
    ['语文：\n1. 读课文\n2. 收集有关春天的古诗\n名句，明天交', [['语文', '读课文', null], ['语文', '收集有关春天的古诗名句，明天交', '2025-03-06']]],
    ['英语：\n1. 抄写单词\n错题订正，明天交', [['英语', '抄写单词', null], ['英语', '错题订正，明天交', '2025-03-06']]],
    ['英语：\n1. 抄写单词\n作文一篇，明天交', [['英语', '抄写单词', null], ['英语', '作文一篇，明天交', '2025-03-06']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});

test('a line saying a subject it names has no work today is no item; one naming who lacks something is kept', () => {
  const cases = [
    ['今天英语无书面作业。\n数学：课本P5', [['数学', '课本P5', null]]],
    ['今晚数学不布置作业\n语文：读课文', [['语文', '读课文', null]]],
    ['语文：读课文\n今天英语也没有作业', [['语文', '读课文', null]]],
    ['数学没有带作业本的同学明天补交', [['其他', '数学没有带作业本的同学明天补交', '2025-03-06', 'unsure']]]
  ];
  for (const [text, want] of cases) assert.deepEqual(split(text, 'secondary'), want, text);
});
