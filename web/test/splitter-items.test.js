// What is an item and whose it is: headings and tags that are no items, talk around the work, and lines that
// belong to no subject before them. Each rule is tried on wordings of its own and on the lines it must leave.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { corpus, itemsOf } from './notice-score.js';

const today = corpus.today, tomorrow = '2025-03-06', friday = '2025-03-07';
const primary = corpus.subjectLists.primary;
const split = itemsOf;
const check = (cases, subjects) => { for (const [text, want] of cases) assert.deepEqual(split(text, subjects), want, text); };

test('a class or a grade a heading names is who the work is for, no item; a class\'s own heading heads its subjects', () => {
  check([
    ['Class 5B Maths homework:\n1. Exercise 4', [['数学', 'Exercise 4', null]]],
    ['Grade 4-2 English homework\n- Read chapter 2', [['英语', 'Read chapter 2', null]]],
    ['G10 physics homework\n1. Past paper Q1-5', [['物理', 'Past paper Q1-5', null]]],
    ['二（3）班语文作业\n1. 抄写生字', [['语文', '抄写生字', null]]],
    ['英语作业（七年级）：\n1. 背单词', [['英语', '背单词', null]]],
    ['数学作业（高二理科班）：\n1. 导学案P12', [['数学', '导学案P12', null]]],
    ['Maths homework (Year 8):\n1. Exercise 3B', [['数学', 'Exercise 3B', null]]],
    ['（三年级）\n语文：读课文', [['语文', '读课文', null]]],
    ['高二（5）班今晚：物理 课时练；化学 学案P30', [['物理', '课时练', null], ['化学', '学案P30', null]]],
    ['G9 AP class – weekly tasks\nPhysics: lab report, due Friday', [['物理', 'lab report, due Friday', friday]]],
    ['Grade 8 IB MYP – this week\nMaths: worksheet 4', [['数学', 'worksheet 4', null]]],
    ['Form 2B homework 12/3\nChemistry: read p.40', [['化学', 'read p.40', null]]],
    ['Year 10 – homework this week\nBiology: finish the cell diagram', [['生物', 'finish the cell diagram', null]]],
    ['七年级寒假作业一览（2025）\n语文：读《朝花夕拾》', [['语文', '读《朝花夕拾》', null]]],
    // a class named in a line of work, or a grade in a book's name, is part of it
    ['Year 9 students must bring their PE kit', [['其他', 'Year 9 students must bring their PE kit', null, 'unsure']]],
    ['完成八年级上册练习（第3页）', [['其他', '完成八年级上册练习（第3页）', null, 'unsure']]],
    ['背诵课文（实验班）', [['其他', '背诵课文（实验班）', null, 'unsure']]],
    ['数学：练习册（八年级下册）P20', [['数学', '练习册（八年级下册）P20', null]]],
    ['数学：2023年中考真题（2023）', [['数学', '2023年中考真题（2023）', null]]]
  ]);
});

test('an English subject\'s heading with the day it was set heads that subject\'s lines, a note to parents under it too', () => {
  check([
    ['English Homework 3.5\n- Recite 2d on P.27\nPlease ask your parents to check and sign.',
      [['英语', 'Recite 2d on P.27', null], ['英语', 'Please ask your parents to check and sign', null]]],
    ['Maths homework – 5 March\n1. Exercise 4B', [['数学', 'Exercise 4B', null]]],
    ['Physics HW (12/3)\n- Lab report', [['物理', 'Lab report', null]]],
    ['Chemistry homework 12.3:\n1. Balance the equations', [['化学', 'Balance the equations', null]]],
    ['English HW – 3rd March\n- Read p.10', [['英语', 'Read p.10', null]]],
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
    ['Dear parents,\nThis week we learned about plants. Please help your child:\n1. Plant a seed in a cup\nThank you!',
      [['其他', 'Plant a seed in a cup', null, 'unsure']]],
    ['Today we practised telling the time. At home, please ask your child to:\n1. Read the clock at dinner',
      [['其他', 'Read the clock at dinner', null, 'unsure']]],
    // work before the turn is work
    ['Maths: finish the sheet. Please help your child:\n1. ex 4', [['数学', 'finish the sheet. Please help your child', null], ['数学', 'ex 4', null]]],
    // two subjects named: whose it is waits for the user; under a subject's heading it stays that subject's
    ['今天数学和英语试卷都已发回，请孩子：\n1. 订正错题', [['其他', '订正错题', null, 'unsure']]],
    ['语文：\n今天学了第5课，请孩子：\n1. 读课文', [['语文', '读课文', null]]]
  ], primary);
});

test('talk about the work is no item: a lead into notes, "as usual", the class\'s form, offers of help', () => {
  check([
    ['各位家长，有几件事提醒大家：\n1. 明天穿校服\n2. 周五交餐费', [['其他', '明天穿校服', tomorrow, 'unsure'], ['其他', '周五交餐费', friday, 'unsure']]],
    ['跟大家说两件事：\n1. 周五交餐费\n英语：背单词', [['其他', '周五交餐费', friday, 'unsure'], ['英语', '背单词', null]]],
    ['提醒大家几件事：\n明天穿校服\n语文：读课文', [['其他', '明天穿校服', tomorrow, 'unsure'], ['语文', '读课文', null]]],
    ['今天作业照常：\n数学：练习册P20', [['数学', '练习册P20', null]]],
    ['今晚照常布置作业：\n英语：背单词', [['英语', '背单词', null]]],
    ['Homework as usual:\nMaths: p.40 Q1-5', [['数学', 'p.40 Q1-5', null]]],
    ['孩子们今天的听写情况很好，继续保持！\n语文：读课文', [['语文', '读课文', null]]],
    ['大家最近学习劲头很足💪', []],
    ['今天课间操大家做得很整齐！', []],
    ['Maths: worksheet 3\nFeel free to email me with any questions.\nLet me know if you have any questions!', [['数学', 'worksheet 3', null]]],
    ['History: read chapter 5\nAny questions, just drop me an email.', [['历史', 'read chapter 5', null]]],
    ['Year 7 English – this week\n- Read chapter 4 of Holes\nGreat effort in class today, everyone!', [['英语', 'Read chapter 4 of Holes', null]]],
    ['Maths – tonight\n1. ex 4\n本周大家学习态度很好，继续保持！', [['数学', 'ex 4', null]]],
    ['Maths: great work on fractions, finish sheet 2', [['数学', 'great work on fractions, finish sheet 2', null]]],
    // what is to be reviewed, or done with the work, is work; a reminder to bring is a note
    ['数学：\n请同学们认真复习第三单元', [['数学', '请同学们认真复习第三单元', null]]],
    ['作业照常交到课代表处', [['其他', '作业照常交到课代表处', null, 'unsure']]],
    ['数学：口算练习，保持状态', [['数学', '口算练习，保持状态', null]]],
    ['Email me your essay by Friday', [['其他', 'Email me your essay by Friday', friday, 'unsure']]],
    ['提醒孩子带好跳绳', [['其他', '提醒孩子带好跳绳', null, 'unsure']]]
  ]);
});

test('a chat copied with the notice: a parent\'s messages, questions to the teacher and a bare answer are no items, the teacher\'s next work is', () => {
  check([
    ['张老师 19:30\n数学：口算一页\n刘一鸣爸爸 19:32\n老师，口算是哪一本？\n谢谢老师\n张老师 19:35\n是的\n另外明天带直尺',
      [['数学', '口算一页', null], ['其他', '另外明天带直尺', tomorrow, 'unsure']]],
    ['王老师 18:02\n语文：读课文\n陈妈妈 18:10\n收到[玫瑰]\n王老师 18:20\n英语：抄单词', [['语文', '读课文', null], ['英语', '抄单词', null]]],
    // a question to the teacher, in a chat or not, is none; the notice's own question to think about is work
    ['今天的作业：\n语文：生字抄写\n家长：老师，生字本用哪一本？', [['语文', '生字抄写', null]]],
    ['王老师，明天交吗？', []],
    ['语文：读课文，想一想：作者为什么喜欢春天？', [['语文', '读课文，想一想：作者为什么喜欢春天？', null]]],
    // a parent passing the teacher's notice on passes its headings on: from there on it is the notice
    ['王梓萱妈妈 19:45\n转发老师的作业\n语文：读课文\n数学：口算', [['语文', '读课文', null], ['数学', '口算', null]]],
    // no chat: a parent named in a line of work keeps it
    ['请爸爸妈妈听孩子读课文', [['其他', '请爸爸妈妈听孩子读课文', null, 'unsure']]]
  ]);
});

test('a test, fee or school event on a line after one subject\'s work is no more of that subject\'s unless it names it', () => {
  const thursday = tomorrow, monday = '2025-03-10';
  check([
    ['物理：课时练P30\n下周一月考，请同学们调整好作息', [['物理', '课时练P30', null], ['其他', '下周一月考，请同学们调整好作息', monday, 'unsure']]],
    ['英语：抄写单词\n周五交春游费用50元', [['英语', '抄写单词', null], ['其他', '周五交春游费用50元', friday, 'unsure']]],
    ['Chemistry: read p.40\nMock exams start next Monday', [['化学', 'read p.40', null], ['其他', 'Mock exams start next Monday', monday, 'unsure']]],
    ['Reading: 20 minutes every night\nSpelling test on Monday!', [['其他', 'Reading：20 minutes every night', null], ['其他', 'Spelling test on Monday', monday, 'unsure']]],
    // named, opening on the work for it, on the heading's own line, or under the subject's own block: the subject's
    ['数学：练习册P20\n周四数学单元测试', [['数学', '练习册P20', null], ['数学', '周四数学单元测试', thursday]]],
    ['数学：练习册P20\n复习第三单元，周五小测', [['数学', '练习册P20', null], ['数学', '复习第三单元，周五小测', friday]]],
    ['Maths: worksheet 4\nRevise for the test on Friday', [['数学', 'worksheet 4', null], ['数学', 'Revise for the test on Friday', friday]]],
    ['English: read p.3; quiz on Friday', [['英语', 'read p.3', null], ['英语', 'quiz on Friday', friday]]],
    ['数学作业：\n1. 练习册P20\n周五单元测试', [['数学', '练习册P20', null], ['数学', '周五单元测试', friday]]]
  ]);
});

test('a holiday\'s homework heading and the hand-in on the return to school are no items; care after a farewell is none either', () => {
  check([
    ['五一劳动节作业（5月6日返校交）\n1. 数学：口算', [['数学', '口算', '2025-05-06']]],
    ['国庆作业（返校时交）\n语文：写一篇日记\n开学到校时统一交给组长。', [['语文', '写一篇日记', null]]],
    ['寒假作业清单（八年级）\n科学：做一个潜望镜\n开学报到时统一交给课代表。', [['科学', '做一个潜望镜', null]]],
    ['语文：读课文\n假期注意安全，远离水边。', [['语文', '读课文', null]]],
    ['数学：口算\n注意安全，不要私自下水游泳！', [['数学', '口算', null]]],
    // a rule under its heading is kept as set down; what follows a farewell that is no care is kept
    ['安全提示：\n不要私自下水', [['其他', '不要私自下水', null, 'unsure']]],
    ['数学：口算\n注意安全，明天带直尺', [['数学', '口算', null], ['其他', '明天带直尺', tomorrow, 'unsure']]],
    // a numbered hand-in closing the list is a line of it
    ['寒假作业：\n1. 语文：读一本书\n2. 开学第一天交读书笔记', [['语文', '读一本书', null], ['其他', '开学第一天交读书笔记', null, 'unsure']]]
  ], primary);
});

test('wishes and cheers before a test, care for the child\'s rest and planning one\'s own time are talk, on lines of their own', () => {
  check([
    ['化学：方程式默写纸\n祝孩子们考出好成绩！', [['化学', '方程式默写纸', null]]],
    ['数学：卷子一张\n预祝同学们期中考试顺利！', [['数学', '卷子一张', null]]],
    ['物理：错题整理\n祝大家都能取得理想的成绩💪', [['物理', '错题整理', null]]],
    ['同学们，最后一百天，拼了！\n语文：文言文专练', [['语文', '文言文专练', null]]],
    ['英语：听力一套\n最后30天，大家一起冲鸭！', [['英语', '听力一套', null]]],
    ['化学：方程式默写\n早点休息，别熬夜[月亮]', [['化学', '方程式默写', null]]],
    ['数学：练习卷\n不要熬夜哦，注意身体', [['数学', '练习卷', null]]],
    ['2.数学：口算\n请假期注意出行安全！', [['数学', '口算', null]]],
    ['语文：复习古诗\n请同学们合理安排复习时间。', [['语文', '复习古诗', null]]],
    ['Maths: sheet 3\nGood luck in your exams, everyone!', [['数学', 'sheet 3', null]]],
    ['Maths: sheet 3\nBest of luck in the test tomorrow!', [['数学', 'sheet 3', null]]],
    ['数学：二轮卷\n中考加油，冲鸭', [['数学', '二轮卷', null]]],
    // a wish or the planning of time after the work or the news on its line is part of it; a request to revise is work
    ['数学：复习第三章，祝大家考出好成绩', [['数学', '复习第三章，祝大家考出好成绩', null]]],
    ['期末考试安排已发到群里，请同学们合理安排复习时间',
      [['其他', '期末考试安排已发到群里，请同学们合理安排复习时间', null, 'unsure']]],
    ['数学：卷子\n请同学们提前复习', [['数学', '卷子', null], ['数学', '请同学们提前复习', null]]],
    // wishes and time-planning as the work itself stay
    ['语文：写一篇作文《怎样考出好成绩》', [['语文', '写一篇作文《怎样考出好成绩》', null]]],
    ['语文：读课文\n制作一张合理安排时间的计划表', [['语文', '读课文', null], ['语文', '制作一张合理安排时间的计划表', null]]],
    ['数学：卷子\n完成后不要熬夜，明天交', [['数学', '卷子', null], ['数学', '完成后不要熬夜，明天交', tomorrow]]],
    // a good habit set as a task of its own is one
    ['数学：卷子\n早睡早起', [['数学', '卷子', null], ['数学', '早睡早起', null]]]
  ]);
});

test('a copied chat\'s sender and time, a forward\'s header and a teacher introducing the subject are no items; a subject they name heads what follows', () => {
  check([
    ['王老师（语文）19:42\n今天语文作业：\n1.完成古诗抄写\n朵朵妈妈（二班）19:45\n收到[OK]', [['语文', '完成古诗抄写', null]]],
    ['王老师(数学)18:30\n1.练习册P20\n2.口算一页', [['数学', '练习册P20', null], ['数学', '口算一页', null]]],
    ['王老师（语文） 19:42\n读课文\n张老师（英语）3月5日 19:50\n背单词', [['语文', '读课文', null], ['英语', '背单词', null]]],
    // who the teacher is, no subject: the lines are as they would be without the header
    ['李老师（班主任）20:01\n明天带红领巾', [['其他', '明天带红领巾', tomorrow, 'unsure']]],
    ['转发班主任：\n【家长会通知】\n地点：高三（1）班教室', [['其他', '地点：高三（1）班教室', null, 'unsure']]],
    ['转发数学老师：\n1.练习册P20', [['数学', '练习册P20', null]]],
    ['转自王老师：\n明天带红领巾', [['其他', '明天带红领巾', tomorrow, 'unsure']]],
    ['Hi all, Year 12 Chemistry here.\nPlease finish the write-up by Friday.\nMock exam is on 17 March, revision list to follow.\nThanks,\nDr Kaur',
      [['化学', 'Please finish the write-up by Friday', friday], ['化学', 'Mock exam is on 17 March, revision list to follow', '2025-03-17']]],
    ['Hello everyone, this is your Year 9 Maths teacher.\nFinish worksheet 4.', [['数学', 'Finish worksheet 4', null]]],
    ['It\'s Ms Kaur, your Chemistry teacher.\nRead p.4', [['化学', 'Read p.4', null]]],
    ['Physics department here!\n- Lab report due Monday', [['物理', 'Lab report due Monday', '2025-03-10']]],
    // a subject's own heading after the introduction heads its own lines
    ['Year 12 Chemistry here.\nMaths: sheet 2', [['数学', 'sheet 2', null]]],
    // forwarding as the work, a header with no time and a name that is no subject stay
    ['请把作文转发班主任', [['其他', '请把作文转发班主任', null, 'unsure']]],
    ['转发给家长：明天带红领巾', [['其他', '转发给家长：明天带红领巾', tomorrow, 'unsure']]],
    ['王老师（语文）', [['其他', '王老师（语文）', null, 'unsure']]],
    ['Hi all, Ms Kaur here.\nRead p.4', [['其他', 'Ms Kaur here', null, 'unsure'], ['其他', 'Read p.4', null, 'unsure']]]
  ]);
  check([['Hi parents, Grade 5 Science here.\n1. Label the diagram', [['科学', 'Label the diagram', null]]]], primary);
});

test('under a plan of days, a day whose line opens on a subject\'s lesson activity is that subject\'s; how the day runs is a note', () => {
  check([
    ['下周学习安排：\n周三：英语口语展示，准备一分钟自我介绍\n周四：语文演讲比赛\n周五：化学分组实验\n周一：物理实验操作考核',
      [['英语', '周三：英语口语展示，准备一分钟自我介绍', '2025-03-12'], ['语文', '周四：语文演讲比赛', '2025-03-13'],
        ['化学', '周五：化学分组实验', '2025-03-14'], ['物理', '周一：物理实验操作考核', '2025-03-10']]],
    ['本周安排：\n周三：英语老师请假\n周四：数学课调到下午\n周五：全校运动会',
      [['其他', '周三：英语老师请假', today, 'unsure'], ['其他', '周四：数学课调到下午', tomorrow, 'unsure'], ['其他', '周五：全校运动会', friday, 'unsure']]]
  ]);
  // in English, a weekday's label before the subject's lesson activity; an event of no lesson is a note
  check([
    ['Wednesday: English speaking presentation\nThursday: Science experiment in the lab\nFriday: Music assembly',
      [['英语', 'Wednesday: English speaking presentation', '2025-03-12'], ['科学', 'Thursday: Science experiment in the lab', tomorrow],
        ['其他', 'Friday: Music assembly', friday, 'unsure']]]
  ], primary);
});

test('a test of one named subject on a line of its own is that subject\'s, after another subject\'s one-line work too', () => {
  check([
    ['语文：读课文\n明天下午进行英语听力模拟考试', [['语文', '读课文', null], ['英语', '明天下午进行英语听力模拟考试', tomorrow]]],
    ['语文：读课文\n周五数学单元测验，范围第三章', [['语文', '读课文', null], ['数学', '周五数学单元测验，范围第三章', friday]]],
    ['语文：读课文\nMaths test on Friday', [['语文', '读课文', null], ['数学', 'Maths test on Friday', friday]]],
    ['Chemistry: read p.4\nPhysics quiz next Monday', [['化学', 'read p.4', null], ['物理', 'Physics quiz next Monday', '2025-03-10']]],
    // asking to bring things for it, it is a note, as it is before any heading; naming no subject, it is no one's
    ['语文：读课文\n周四物理实验考试，请带好计算器', [['语文', '读课文', null], ['其他', '周四物理实验考试，请带好计算器', tomorrow, 'unsure']]],
    ['周四数学月考，请带好2B铅笔、直尺。', [['其他', '周四数学月考，请带好2B铅笔、直尺', tomorrow, 'unsure']]],
    ['语文：读课文\n数学考试用的尺子请带好', [['语文', '读课文', null], ['其他', '数学考试用的尺子请带好', null, 'unsure']]],
    ['数学：练习册\n下周一月考', [['数学', '练习册', null], ['其他', '下周一月考', '2025-03-10', 'unsure']]],
    // several subjects' test, listed or not, is none of the one-line subject's before it
    ['语文：读课文\n下周一历史、地理会考', [['语文', '读课文', null], ['其他', '下周一历史、地理会考', '2025-03-10', 'unsure']]],
    ['语文：读课文\n周五语文、数学月考', [['语文', '读课文', null], ['其他', '周五语文、数学月考', friday, 'unsure']]],
    ['Maths: sheet 3\nScience and English tests next week', [['数学', 'sheet 3', null], ['其他', 'Science and English tests next week', null, 'unsure']]],
    ['语文：读课文\n英语单元测试卷订正', [['语文', '读课文', null], ['英语', '英语单元测试卷订正', null]]],
    ['数学：口算\n周五英语听写', [['数学', '口算', null], ['英语', '周五英语听写', friday]]],
    ['数学：口算\n明天语文默写古诗', [['数学', '口算', null], ['语文', '明天语文默写古诗', tomorrow]]],
    // inside the subject's own block it is more of it
    ['英语作业：\n1. 背单词\n周五英语听写', [['英语', '背单词', null], ['英语', '周五英语听写', friday]]]
  ]);
});

test('things counted out to bring after one-line subjects are a note, whichever lesson wants them', () => {
  check([
    ['语文：读课文\n数学：完成口算\n明天带一个空牙膏盒，数学课用',
      [['语文', '读课文', null], ['数学', '完成口算', null], ['其他', '明天带一个空牙膏盒，数学课用', tomorrow, 'unsure']]],
    ['语文：读课文\n明天带两个鸡蛋，科学课做实验用', [['语文', '读课文', null], ['其他', '明天带两个鸡蛋，科学课做实验用', tomorrow, 'unsure']]],
    ['数学：口算\n周五带3张A4纸，美术课用', [['数学', '口算', null], ['其他', '周五带3张A4纸，美术课用', friday, 'unsure']]],
    ['数学：口算\n要带2支铅笔', [['数学', '口算', null], ['其他', '要带2支铅笔', null, 'unsure']]],
    ['语文：读课文\n数学：口算\n明天带英语书', [['语文', '读课文', null], ['数学', '口算', null], ['其他', '明天带英语书', tomorrow, 'unsure']]],
    // how to do the work, or what to do with the child, is work; in the subject's block what to bring is more of it
    ['数学：口算\n带着问题读课文', [['数学', '口算', null], ['数学', '带着问题读课文', null]]],
    ['数学：口算\n带孩子去图书馆借一本书', [['数学', '口算', null], ['数学', '带孩子去图书馆借一本书', null]]],
    ['数学作业：\n口算\n带英语书', [['数学', '口算', null], ['数学', '带英语书', null]]],
    // on the subject's own line it is that subject's; work counted out is work
    ['数学：口算 带一个量角器', [['数学', '口算 带一个量角器', null]]],
    ['数学：口算\n做两道思考题', [['数学', '口算', null], ['数学', '做两道思考题', null]]]
  ], primary);
});

test('in a list, a bullet after a label\'s own bullet is no more of that label\'s; under the label\'s line it is', () => {
  check([
    ['Homework for this week:\n- Maths: practise times tables\n- Reading: read your library book\n- Spelling test on Friday, words are in the blue folder',
      [['数学', 'practise times tables', null], ['其他', 'Reading：read your library book', null],
        ['其他', 'Spelling test on Friday, words are in the blue folder', friday, 'unsure']]],
    ['1. Phonics: sound cards\n2. Read to an adult for 10 minutes', [['其他', 'Phonics：sound cards', null], ['其他', 'Read to an adult for 10 minutes', null, 'unsure']]],
    ['1. 书香：读绘本\n2. 做手工', [['其他', '书香：读绘本', null], ['其他', '做手工', null, 'unsure']]],
    // unbulleted, or its own lines under it, go on with it
    ['Spelling: list 12\nLearn the words by Friday', [['其他', 'Spelling：list 12', null], ['其他', 'Spelling：Learn the words by Friday', friday]]],
    ['- Reading: read a book\n  fill in the log', [['其他', 'Reading：read a book', null], ['其他', 'Reading：fill in the log', null]]]
  ], primary);
});

test('an English heading of reminders for a day dates the notes under it, the weekday in brackets after tomorrow too', () => {
  check([
    ['Please practise the sight words every night.\nReminders for tomorrow (Thursday):\n- Bring your library book\n- Wear sports shoes for PE\nHave a lovely evening!',
      [['其他', 'Please practise the sight words every night', null, 'unsure'], ['其他', 'Bring your library book', tomorrow, 'unsure'],
        ['其他', 'Wear sports shoes for PE', tomorrow, 'unsure']]],
    ['PE kit for tomorrow (Thursday):\n- Bring a water bottle', [['其他', 'Bring a water bottle', tomorrow, 'unsure']]],
    ['Reminders for Friday (Friday):\n- Bring a hat', [['其他', 'Bring a hat', friday, 'unsure']]],
    // with no colon, no list follows: the line stays
    ['Reminders for tomorrow (Thursday)', [['其他', 'Reminders for tomorrow (Thursday)', tomorrow, 'unsure']]]
  ], primary);
});

test('a closing hand-in on the return to school to each subject\'s representative is said of all the work, no item', () => {
  check([
    ['英语：每天听读课文15分钟\n返校后交给各科课代表。\n假期注意出行安全，祝大家假期愉快！', [['英语', '每天听读课文15分钟', null]]],
    ['数学：假期练习卷\n开学后交给各学科老师', [['数学', '假期练习卷', null]]],
    ['语文：写一篇日记\n收假后交各科组长', [['语文', '写一篇日记', null]]],
    // to one representative it may be the last subject's; numbered it is a line of the list
    ['英语：读课文\n返校后交给课代表。', [['英语', '读课文', null], ['英语', '返校后交给课代表', null]]],
    ['1. 语文：读一本书\n2. 开学后交给各科课代表', [['语文', '读一本书', null], ['其他', '开学后交给各科课代表', null, 'unsure']]]
  ], primary);
});

test('a subject\'s teacher introducing herself heads her lines, the day\'s homework heading after her header too', () => {
  check([
    ['大家好，我是数学老师。\n1.练习册P20\n2.口算', [['数学', '练习册P20', null], ['数学', '口算', null]]],
    ['各位家长好，我是英语老师李老师。\n今天作业：\n1. 读课文', [['英语', '读课文', null]]],
    ['大家好，我是新来的化学老师。\n各位家长：\n1.学案P30', [['化学', '学案P30', null]]],
    ['王老师（数学）19:42\n今天作业：\n1. 读课文', [['数学', '读课文', null]]],
    ['Hi, Mr Lee (Physics) here.\nRead p.4', [['物理', 'Read p.4', null]]],
    ['Hi everyone, it\'s your English teacher here!\nRead p.4', [['英语', 'Read p.4', null]]],
    ['Year 12 Chemistry here.\nHomework for tonight:\n1. Read p.4', [['化学', 'Read p.4', null]]],
    // the class teacher names no subject; with the work on its line the line's own heading rules; a part the pupil plays stays
    ['我是班主任。\n明天带红领巾', [['其他', '明天带红领巾', tomorrow, 'unsure']]],
    ['我是数学老师，今天数学作业：练习册P20\n语文：读', [['数学', '练习册P20', null], ['语文', '读', null]]],
    ['我是小老师，给家人讲一道题', [['其他', '我是小老师，给家人讲一道题', null, 'unsure']]],
    // after its work, the day's heading heads none of it
    ['语文：读课文\n今天作业如下：\n1. 口算', [['语文', '读课文', null], ['其他', '口算', null, 'unsure']]]
  ]);
});

test('calm, rest and cheer before a test, in either language, are talk; the same words as the work or inside it stay', () => {
  check([
    ['数学：卷子\n考前不要紧张，放平心态', [['数学', '卷子', null]]],
    ['数学：卷子\n调整好心态，迎接考试', [['数学', '卷子', null]]],
    ['数学：卷子\n今晚早点睡，养足精神', [['数学', '卷子', null]]],
    ['数学：卷子\n冲刺阶段，大家坚持住', [['数学', '卷子', null]]],
    ['数学：卷子\n努力就会有收获！', [['数学', '卷子', null]]],
    ['Maths: sheet 3\nGet a good night\'s sleep before the exam.', [['数学', 'sheet 3', null]]],
    ['Maths: sheet 3\nDon\'t stay up too late! Rest well and see you tomorrow!', [['数学', 'sheet 3', null]]],
    ['Maths: sheet 3\nPlease plan your revision time carefully.', [['数学', 'sheet 3', null]]],
    ['Maths: sheet 3\nWishing everyone the best in the exams! You can do it!', [['数学', 'sheet 3', null]]],
    ['Maths: sheet 3\nStay safe over the holiday!', [['数学', 'sheet 3', null]]],
    ['数学：复习第三章，准备迎接考试', [['数学', '复习第三章，准备迎接考试', null]]],
    ['语文：写一篇作文《努力就会有收获》', [['语文', '写一篇作文《努力就会有收获》', null]]],
    ['Maths: sheet 3\nPlan your revision timetable', [['数学', 'sheet 3', null], ['数学', 'Plan your revision timetable', null]]]
  ]);
});

test('a forward\'s marks in either language and a class teacher\'s role alone over the message are no items', () => {
  check([
    ['【转发】班主任：\n1. 练习册P20', [['其他', '练习册P20', null, 'unsure']]],
    ['Forwarded from Ms Li:\n1. Read p.4', [['其他', 'Read p.4', null, 'unsure']]],
    ['---------- Forwarded message ----------\nMaths: sheet 3', [['数学', 'sheet 3', null]]],
    ['Forwarded message: read p.4', [['其他', 'read p.4', null, 'unsure']]],
    ['Forwarded from Ms Li: Maths: sheet 3', [['数学', 'sheet 3', null]]],
    // the words as part of the work, and the role signed with a name, as before
    ['Please read the forwarded message', [['其他', 'Please read the forwarded message', null, 'unsure']]],
    ['语文：读课文\n班主任：王芳', [['语文', '读课文', null]]]
  ]);
});

test('cheers said to the class alone are talk, in either language; a wish after the work on its line, or work named like one, stays', () => {
  check([
    ['数学：卷子\n中考必胜！', [['数学', '卷子', null]]],
    ['数学：卷子\n高考加油！金榜题名！', [['数学', '卷子', null]]],
    ['数学：卷子\n期末考试加油，你们是最棒的', [['数学', '卷子', null]]],
    ['数学：卷子\n考试顺利！', [['数学', '卷子', null]]],
    ['数学：卷子\n愿大家都能考上理想的高中', [['数学', '卷子', null]]],
    ['English: learn the words\nKeep up the great work! Believe in yourselves!', [['英语', 'learn the words', null]]],
    ['English: learn the words\nYou are all superstars!', [['英语', 'learn the words', null]]],
    ['数学：复习第三章，祝考试顺利', [['数学', '复习第三章，祝考试顺利', null]]],
    ['Maths: keep up the practice of times tables', [['数学', 'keep up the practice of times tables', null]]],
    ['数学：卷子\n好好复习，争取考出好成绩', [['数学', '卷子', null], ['数学', '好好复习，争取考出好成绩', null]]]
  ]);
});

test('an English chat\'s sender and time are no items; the teacher\'s subject in brackets heads her lines, a parent\'s message is none of the work', () => {
  check([
    ['Ms Li (English) 19:42\nRead p.4', [['英语', 'Read p.4', null]]],
    ['Mr Wang (Maths) 7:42 pm\n1. Sheet 3\nTom\'s mum 19:50\nThanks! Can we hand it in on Monday?\nMs Li (English) 19:55\nSpelling test Friday',
      [['数学', 'Sheet 3', null], ['英语', 'Spelling test Friday', friday]]],
    ['Ms Li 19:42\nRead p.4', [['其他', 'Read p.4', null, 'unsure']]],
    // a time inside a line of its own is no header
    ['Meet Mr Wang at 7:30', [['其他', 'Meet Mr Wang at 7:30', null, 'unsure']]]
  ]);
});

test('care and wishes closing a holiday\'s list are talk, in either language; the same words as the work stay', () => {
  check([
    ['数学：卷子\n外出注意安全', [['数学', '卷子', null]]],
    ['数学：卷子\n节假日期间注意安全，遵守交通规则', [['数学', '卷子', null]]],
    ['数学：卷子\n假期请注意出行安全', [['数学', '卷子', null]]],
    ['数学：卷子\n祝大家度过一个愉快的假期，过个好年', [['数学', '卷子', null]]],
    ['Maths: sheet 3\nHave a safe and happy holiday!', [['数学', 'sheet 3', null]]],
    ['Maths: sheet 3\nHave a restful break.', [['数学', 'sheet 3', null]]],
    ['道法：写一写怎样遵守交通规则', [['政治', '写一写怎样遵守交通规则', null]]],
    ['数学：卷子\n外出调查注意安全的标语', [['数学', '卷子', null], ['数学', '外出调查注意安全的标语', null]]]
  ]);
});

test('what a class app puts over a posted message, who posted it and when, is no item; a subject it gives heads what follows', () => {
  check([
    ['发布人：王老师（数学） 发布时间：03-05 18:30\n1. 练习册P20', [['数学', '练习册P20', null]]],
    ['发布人：王老师\n发布时间：2025-03-05 18:30\n1. 练习册P20', [['其他', '练习册P20', null, 'unsure']]],
    ['语文：读课文\n王老师 发布于 18:30\n数学 | 王老师 | 03-05 18:30\n口算', [['语文', '读课文', null], ['数学', '口算', null]]],
    ['From: Ms Li (English)\n1. Read p.4', [['英语', 'Read p.4', null]]],
    ['Posted by Mr Wang, 5 March\n1. Read p.4', [['其他', 'Read p.4', null, 'unsure']]],
    ['发布人：王老师（班主任）\n明天带红领巾', [['其他', '明天带红领巾', tomorrow, 'unsure']]],
    // a time that is the work's, or how long it takes, stays
    ['语文：读\n发布时间：明天交', [['语文', '读', null], ['其他', '发布时间：明天交', tomorrow]]],
    ['作业发布时间：18:30', [['其他', '作业发布时间：18:30', null, 'unsure']]]
  ]);
});

test('care for a holiday (fire, swimming, keeping hours) and an offer to answer questions are talk; work about the same things stays', () => {
  check([
    ['数学：练习册第5页\n假期请注意用火安全[抱拳]', [['数学', '练习册第5页', null]]],
    ['1. 数学：口算\n假期注意安全，按时作息。', [['数学', '口算', null]]],
    ['数学：卷子\n注意防溺水安全', [['数学', '卷子', null]]],
    ['数学：卷子\n寒假请规律作息', [['数学', '卷子', null]]],
    ['语文：背诵课文\n大家抓紧时间，有问题在群里问', [['语文', '背诵课文', null]]],
    ['数学：卷子\n如有疑问可以私信老师', [['数学', '卷子', null]]],
    ['数学：卷子\n有不懂的地方随时问我哦', [['数学', '卷子', null]]],
    // the words as the work, or a question to be asked as work
    ['语文：写一篇作文，题目《我的作息时间表》', [['语文', '写一篇作文，题目《我的作息时间表》', null]]],
    ['科学：调查家里的用火安全隐患，写在表上', [['科学', '调查家里的用火安全隐患，写在表上', null]]],
    ['数学：卷子\n有问题的题目标出来，明天问老师', [['数学', '卷子', null], ['数学', '有问题的题目标出来，明天问老师', tomorrow]]]
  ], primary);
});

test('a subject monitor\'s name and time over a posted message head its subject; a parent\'s reply with its sender is no item', () => {
  check([
    ['语文课代表 20:15\n今天语文作业：\n1.默写句子\n李明妈妈 20:18\n收到', [['语文', '默写句子', null]]],
    ['英语课代表 21:02\n1. 背单词', [['英语', '背单词', null]]],
    ['物理科代表 19:40\n完成课时练第3页', [['物理', '完成课时练第3页', null]]],
    ['数学：无\n[抱拳][抱拳]\n小雨妈妈：收到\n浩然爸爸：收到[OK]', []],
    ['语文：读课文\n王梓萱奶奶：好的，谢谢老师', [['语文', '读课文', null]]],
    // a monitor named with no time, a parent's message that is more than a reply, stay
    ['语文课代表：明天收作文', [['语文', '明天收作文', tomorrow]]],
    ['语文：读课文\n妈妈：收到签字', [['语文', '读课文', null], ['其他', '妈妈：收到签字', null]]]
  ]);
});

test('a greeting naming the class the short way ("P4", "Y7") or a class in brackets before it is no item', () => {
  check([
    ['Hello P4 families!\nMaths: sheet 3', [['数学', 'sheet 3', null]]],
    ['Dear Y7 parents,\nMaths: sheet 3', [['数学', 'sheet 3', null]]],
    ['Hi S2 students\nMaths: sheet 3', [['数学', 'sheet 3', null]]],
    ['【小一班】亲爱的家长：\n本学期保险费90元请于周五前缴纳。', [['其他', '本学期保险费90元请于周五前缴纳', friday, 'unsure']]],
    ['【三（2）班】各位家长：明天带跳绳', [['其他', '明天带跳绳', tomorrow, 'unsure']]],
    // the class's name with work after it is no greeting
    ['P4 families: please read chapter 2', [['其他', 'P4 families: please read chapter 2', null, 'unsure']]]
  ]);
});

test('an English line announcing what follows, alone before its colon, is no item; one naming a day or with words after the colon is what it says', () => {
  check([
    ['Dear Year 9 parents,\nA quick update before next week\'s Sports Day:\n- English: finish the letter', [['英语', 'finish the letter', null]]],
    ['Hi Grade 11 families,\nA quick reminder for Chemistry and Biology:\n- Biology: lab report\n- Chemistry: read Chapter 9',
      [['生物', 'lab report', null], ['化学', 'read Chapter 9', null]]],
    ['A few notes ahead of parents\' evening:\n- Maths: sheet 4', [['数学', 'sheet 4', null]]],
    ['Some reminders about the school trip:\n- Bring a packed lunch', [['其他', 'Bring a packed lunch', null, 'unsure']]],
    ['Reminders for Friday, March 7th:\n- spelling test', [['其他', 'spelling test', friday, 'unsure']]],
    ['Reminder for Friday: bring your PE kit', [['其他', 'Reminder for Friday: bring your PE kit', friday, 'unsure']]]
  ]);
});

test('a class\'s or a grade\'s plan, notice or message by its title alone is no item; one naming a subject or asking something is left alone', () => {
  check([
    ['高二（3）班月考复习安排\n语文：背诵古诗文', [['语文', '背诵古诗文', null]]],
    ['初一年级第一次月考安排\n今晚作业：\n语文：复习字词', [['语文', '复习字词', null]]],
    ['📣一（3）班家长开放日通知📣\n今日作业：\n语文：读课文', [['语文', '读课文', null]]],
    ['高三（2）班家长群消息：\n今晚作业：\n英语：完成读后续写一篇', [['英语', '完成读后续写一篇', null]]],
    ['三（2）班春游安排\n周五带午餐', [['其他', '周五带午餐', friday, 'unsure']]],
    ['初三年级体育中考须知\n数学：卷子', [['数学', '卷子', null]]],
    // asking something, or a class's plan of work, stays an item
    ['二（1）班请家长签字的通知', [['其他', '二（1）班请家长签字的通知', null, 'unsure']]],
    ['初二年级期中考试安排：周四语文', [['语文', '初二年级期中考试安排：周四语文', '2025-03-06']]]
  ]);
});

test('the day\'s name alone, decorated or not, is no item; a task said with it stays', () => {
  check([
    ['今天是学雷锋纪念日🌟\n语文：写一段话', [['语文', '写一段话', null]]],
    ['今天是植树节🌳🌳\n数学：口算', [['数学', '口算', null]]],
    ['今天是我们班的读书日！\n语文：写一段话', [['语文', '写一段话', null]]],
    ['今天是世界读书日\n英语：读绘本', [['英语', '读绘本', null]]],
    ['语文：写一段话\n今天是妇女节，给妈妈做一张贺卡', [['语文', '写一段话', null], ['语文', '今天是妇女节，给妈妈做一张贺卡', null]]]
  ], primary);
});

test('a subject\'s check-in heading heads its lines; the day\'s homework heading ends a list of things to bring', () => {
  check([
    ['英语打卡任务（3月5日）：\n1.一起作业APP完成Unit 3单词跟读\n2.背诵Lesson 14课文', [['英语', '一起作业APP完成Unit 3单词跟读', null], ['英语', '背诵Lesson 14课文', null]]],
    ['英语打卡任务（3月5日）：\n1.跟读单词\n今晚9点前完成哦～', [['英语', '跟读单词', today]]],
    ['语文打卡作业：\n1. 朗读课文', [['语文', '朗读课文', null]]],
    ['数学打卡任务：每天口算20题', [['数学', '每天口算20题', null]]],
    ['完成语文打卡任务', [['语文', '完成语文打卡任务', null]]],
    ['开学第一周请同学们准备：\n1. 听力耳机一副\n今天作业：\n语文：预习第2课', [['其他', '听力耳机一副', null, 'unsure'], ['语文', '预习第2课', null]]],
    ['明天请带：\n1. 彩笔\n家庭作业：\n数学：口算', [['其他', '彩笔', tomorrow, 'unsure'], ['数学', '口算', null]]],
    // the thing to bring that is a homework book, and the words with no colon over nothing, stay things
    ['明天请带：\n1. 彩笔\n2. 家庭作业本', [['其他', '彩笔', tomorrow, 'unsure'], ['其他', '家庭作业本', tomorrow, 'unsure']]],
    ['明天请带：\n1. 彩笔\n今天作业', [['其他', '彩笔', tomorrow, 'unsure'], ['其他', '今天作业', tomorrow, 'unsure']]]
  ], primary);
});

test('the school day after one-line subjects (a class photo, coming in early, the school bag) is no subject\'s; named or numbered under a subject it stays', () => {
  check([
    ['数学：课本第72页\n明天学校拍集体照，请孩子穿白衬衫和深色裤子。', [['数学', '课本第72页', null], ['其他', '明天学校拍集体照，请孩子穿白衬衫和深色裤子', tomorrow, 'unsure']]],
    ['英语：背诵单词表\n明天早上7:20前到校，带好所有新课本。', [['英语', '背诵单词表', null], ['其他', '明天早上7:20前到校，带好所有新课本', tomorrow, 'unsure']]],
    ['数学：口算\n收拾好书包', [['数学', '口算', null], ['其他', '收拾好书包', null, 'unsure']]],
    ['Maths: sheet 3\n周五拍毕业照', [['数学', 'sheet 3', null], ['其他', '周五拍毕业照', friday, 'unsure']]],
    // the bag as the work's topic, a subject named, a numbered line under the subject's own heading
    ['语文：写一篇作文《我的书包》', [['语文', '写一篇作文《我的书包》', null]]],
    ['数学：口算\n数学课前到校的同学交作业', [['数学', '口算', null], ['数学', '数学课前到校的同学交作业', null]]],
    ['数学：\n1. 口算\n2. 整理书包', [['数学', '口算', null], ['数学', '整理书包', null]]]
  ], primary);
});

test('a subject\'s work that a count of pupils has not handed in is told to parents, no item of that subject\'s; work left to do stays', () => {
  check([
    ['今天的数学作业还有6位同学没交，请明天补交。\n今晚作业：\n语文：读第13课', [['其他', '今天的数学作业还有6位同学没交，请明天补交', tomorrow, 'unsure'], ['语文', '读第13课', null]]],
    ['英语作业还有三个同学没交，请抓紧\n数学：口算', [['其他', '英语作业还有三个同学没交，请抓紧', null, 'unsure'], ['数学', '口算', null]]],
    ['语文作业有2名学生未完成，周五前补交', [['其他', '语文作业有2名学生未完成，周五前补交', friday, 'unsure']]],
    ['数学：还有两道题没做完的明天做完', [['数学', '还有两道题没做完的明天做完', tomorrow]]]
  ], primary);
});

test('a class\'s heading of its work with a due day in brackets dates the lines under it, whatever kind of work it names; alone it stays', () => {
  check([
    ['高三（4）班二模前复习任务（下周一交）\n语文：作文\n数学：二模卷', [['语文', '作文', '2025-03-10'], ['数学', '二模卷', '2025-03-10']]],
    ['初二（1）班订正作业（明天交）\n数学：卷子', [['数学', '卷子', tomorrow]]],
    ['高一（2）班期中复习任务（周五前完成）\n英语：Unit 3 单词', [['英语', 'Unit 3 单词', friday]]],
    // alone it is the only item there is; a subject named is that subject's heading
    ['初二（1）班订正作业（明天交）', [['其他', '初二（1）班订正作业（明天交）', tomorrow, 'unsure']]],
    ['高一（2）班数学作业（周五交）\n1. 卷子', [['数学', '卷子', friday]]]
  ]);
});

test('one subject\'s plan for a named week heads that subject\'s lines and dates their bare weekdays in that week; alone, or with no week, it is left as it was', () => {
  check([
    ['下周（3.10-3.14）语文背诵检查安排：\n周一：《古诗三首》\n周五：日积月累\n请家长每天督促孩子朗读。',
      [['语文', '周一：《古诗三首》', '2025-03-10'], ['语文', '周五：日积月累', '2025-03-14'], ['语文', '请家长每天督促孩子朗读', null]]],
    ['下周英语听写安排：\n周二：Unit 1\n周四：Unit 2', [['英语', '周二：Unit 1', '2025-03-11'], ['英语', '周四：Unit 2', '2025-03-13']]],
    ['下个星期数学口算打卡计划：\n周一：20题', [['数学', '周一：20题', '2025-03-10']]],
    ['下周语文背诵检查安排', [['语文', '下周语文背诵检查安排', null]]],
    ['英语听写安排：\n周五：Unit 6', [['英语', '听写安排', null], ['英语', '周五：Unit 6', friday]]]
  ], primary);
});

test('a check-in said after the work on its line is how it is handed in, never a heading that drops the line; an address before one still heads', () => {
  check([
    ['体育：每天跳绳10分钟，在班级小管家打卡', [['体育', '每天跳绳10分钟，在班级小管家打卡', null]]],
    ['体育：跳绳，每日打卡', [['体育', '跳绳，每日打卡', null]]],
    ['体育：跳绳100下，周末打卡', [['体育', '跳绳100下，周末打卡', null]]],
    ['跳绳，在班级打卡', [['其他', '跳绳，在班级打卡', null, 'unsure']]],
    ['同学们，今日打卡：\n1. 跳绳', [['其他', '跳绳', null, 'unsure']]],
    ['三（2）班打卡任务：\n1. 跳绳', [['其他', '跳绳', null, 'unsure']]]
  ], primary);
});

test('a day written the English way after a heading\'s word for homework is the day it was set, no item and no due day', () => {
  check([
    ['英语作业 Mar 5\n1. 背诵课文\n2. 准备明天的 dictation：Unit 1 单词', [['英语', '背诵课文', null], ['英语', '准备明天的 dictation：Unit 1 单词', tomorrow]]],
    ['English homework 5th March\n1. Read p.4', [['英语', 'Read p.4', null]]],
    ['Maths homework Sept 12:\n1. Sheet 4', [['数学', 'Sheet 4', null]]],
    // with work on the line, the day stays with it
    ['Maths homework May 6 7 8 sums', [['数学', 'Maths homework May 6 7 8 sums', '2025-05-06']]]
  ]);
});

test('a subject named before the word that it has no written work heads what is asked instead', () => {
  check([
    ['今天英语无书面作业，背诵Unit 4 单词表前半部分，明天听写。\n数学：课本P87', [['英语', '背诵Unit 4 单词表前半部分，明天听写', tomorrow], ['数学', '课本P87', null]]],
    ['语文今天没有书面作业，读一读课文\n数学：口算', [['语文', '读一读课文', null], ['数学', '口算', null]]],
    ['今晚物理不布置作业，复习第三章', [['物理', '复习第三章', null]]],
    // the older order still reads
    ['今晚不布置数学作业，请同学们自己复习', [['数学', '请同学们自己复习', null]]]
  ]);
});
