// Lines around the work that are no work of their own: who a heading is for (a class, a grade, a school's
// programme), remarks to the class about the work, and a chat's questions and answers. Each is told by its
// whole shape, so that a line of work that only mentions a class or a question is kept.

// A class or a grade, as a heading names who it is for: "Class 7-3", "Year 12", "G10", "（初三）", "六（1）班", "八年级".
const CLASS_EN = '(?:(?:year|grade|class|form|yr)\\s*\\d{1,2}[a-z]?(?:[-./]\\d{1,2}[a-z]?)?|[gy]\\d{1,2}[a-z]?(?:[-./]\\d{1,2}[a-z]?)?)';
const CLASS_HAN = '(?:(?:[初高][一二三]|[一二三四五六七八九](?:年级)?)\\s*[（(]\\s*\\d{1,2}\\s*[)）]\\s*班|(?:[初高][一二三]|[一二三四五六七八九]年级)(?:\\s*\\d{1,2}\\s*班)?|[（(]?\\d{1,2}[)）]?\\s*班)';
const CLASS = '(?:' + CLASS_EN + '|' + CLASS_HAN + ')';
// ("（高二理科班）", "（实验班）": in brackets after a heading, a kind of class is who it is for as well)
const CLASS_KIND = '(?:[初高][一二三]|[一二三四五六七八九]年级)?\\s*[\\u3400-\\u9fff]{1,4}?班';
const CLASS_ALONE = new RegExp('^\\s*(?:[（(]\\s*(?:' + CLASS + '|' + CLASS_KIND + ')\\s*[)）]|' + CLASS + ')\\s*[：:,.，。]?\\s*$', 'i');
export function isClassAlone(text) { return CLASS_ALONE.test(String(text)); }

// "（八年级）", "(Year 8)" closing a line: who it is for, no part of what it says; so is the school year ("（2025）")
const SCHOOL_YEAR = '\\d{4}(?:\\s*[-—~至]\\s*\\d{4})?\\s*(?:年|学年度?)?';
const CLASS_CLOSING = new RegExp('[（(]\\s*(?:' + CLASS + '|(' + SCHOOL_YEAR + '))\\s*[)）](?=\\s*[：:]?\\s*$)', 'i');
export function withoutClosingClass(line) {
  const c = CLASS_CLOSING.exec(line), before = c ? line.slice(0, c.index).trimEnd() : '';
  // (a year closes a heading of the work only: "2023年中考真题（2023）" is the paper's own year)
  if (!c || (c[1] && (/[：:]/.test(before) || !/作业|任务|清单|一览|安排|homework/i.test(before)))) return line;
  return before + line.slice(c.index + c[0].length);
}

// "高三（7）班", "初二(3)班", "6班": a class by its number, the grade before it or not, as it is written before the day or the
// heading it was set for
const NUMBERED_CLASS = '(?:[初高][一二三]|[一二三四五六七八九]年级)?\\s*[（(]?\\d{1,2}[)）]?\\s*班';
const NUMBERED_CLASS_OPENING = new RegExp('^' + NUMBERED_CLASS + '\\s*(?=\\S)');
export function withoutNumberedClass(line) { return line.replace(NUMBERED_CLASS_OPENING, ''); }

// "六（1）班数学作业", "高三（7）班今晚：…": the class written straight before what heads the work. The caller
// says whether what follows heads work; this only measures the class.
const CLASS_OPENING = new RegExp('^(?:' + CLASS_HAN + ')\\s*(?=\\S)');
export function classOpening(line) {
  const c = CLASS_OPENING.exec(line);
  return c ? c[0].length : 0;
}

// "G10 IGCSE class – homework", "Year 12 IBDP – this week", "G11 国际部 3/5 homework": a class, its programme's name
// and the word for the week's or the day's work head the lines under them. A subject's name or a task in the words
// is checked by the caller (then it is a subject's heading or work).
const PROGRAMME = '(?:\\s+(?:[A-Z][A-Za-z0-9-]{0,9}|[a-z]{2,8}|[\\u3400-\\u9fff]{1,4}))';
const WORK_WORD = '(?:(?:homework|hw|tasks?|assignments?)(?: (?:for )?(?:this|next) week| for (?:tonight|today))?|this week|tonight|today|for (?:this|next) week|weekly (?:homework|tasks)|(?:this |next )?week\'?s (?:homework|tasks))';
const DAY = '(?:\\d{1,2}[./]\\d{1,2}|\\d{1,2}(?:st|nd|rd|th)?\\s+[A-Z][a-z]{2,8}|[A-Z][a-z]{2,8}\\s+\\d{1,2}(?:st|nd|rd|th)?|w/c\\s+\\S{1,10})';
const CLASS_HEADING = new RegExp('^' + CLASS_EN + PROGRAMME + '{0,3}?(?:\\s*[–—-]\\s*|\\s+)(?:' + DAY + '\\s+)?' + WORK_WORD +
  '(?:\\s*[（(]?\\s*' + DAY + '\\s*[)）]?)?\\s*[:：.]?$', 'i');
export function isClassHeading(line) { return line.length <= 60 && CLASS_HEADING.test(line.trim()); }
export const CLASS_EN_OPENING = new RegExp('^' + CLASS_EN + '\\s+(?=\\S)', 'i');

// "English Homework 3.5", "Maths homework – 5 March": a subject's heading and the day it was set, over its lines.
// Gives the name before "homework"; whether it names a subject is the caller's to say.
const DATED_HEADING = new RegExp('^([A-Za-z]{2,12}(?: [A-Za-z]{2,12})?)\\s+(?:homework|hw)\\s*(?:[–—-]\\s*)?(?:[（(]\\s*' + DAY + '\\s*[)）]|' + DAY + ')\\s*[:：.]?$', 'i');
export function datedHeadingName(line) {
  const d = line.length <= 60 && DATED_HEADING.exec(line.trim());
  return d ? d[1] : null;
}

// "今天学了拼音“ai ei ui”，请孩子回家：", "今天我们认识了数字“8”，回家请和孩子：", "…试卷已发回，请孩子：": the day's news,
// then a turn to what the child is to do at home, closing on the colon over the lines of that work. Gives what is
// said before the turn (a subject it names is the work's), or null.
const TURN_TO_WORK = /[，,]\s*(?:(?:回家|在家|课后)后?)?请(?:家长)?(?:和|跟|陪|带|让|帮)?(?:孩子|宝贝|同学|小朋友|学生)们?(?:一起)?(?:(?:回家|在家|课后)后?)?(?:完成|做)?\s*[：:]$/;
// "This week we learned about plants. Please help your child:" the same in English
const TURN_TO_WORK_EN = /[.!]\s+(?:at home,?\s+)?(?:please\s+|can you\s+)?(?:help|ask|encourage|get) your (?:child|children|son|daughter)(?:\s+to)?\s*:$/i;
const DONE_EN = /\b(?:learn(?:ed|t)|studied|looked at|explored|practi[cs]ed|started|finished|talked about|read)\b/i;
export function newsBeforeWork(line) {
  const t = TURN_TO_WORK.exec(line), e = !t && TURN_TO_WORK_EN.exec(line);
  // only news told as done ("学了", "已发回", "we learned"): an ask of its own before the turn is work, and stays
  if (t) return t.index > 0 && /了|已/.test(line.slice(0, t.index)) ? line.slice(0, t.index) : null;
  return e && DONE_EN.test(line.slice(0, e.index)) ? line.slice(0, e.index) : null;
}

// Talk about the work that names none of it. 'notes' for a lead into the notices that follow ("几件事情提醒一下"),
// 'talk' for the rest, null for anything else. Read on a line whose closing marks are gone.
const NOTES_LEAD = /^(?:(?:有|说|讲)?(?:几|[一两三四五])件(?:小)?事(?:情)?|(?:有)?几点)(?:要|需要|想)?(?:提醒|通知|告知|交代|强调|说明|说)(?:一下)?(?:大家|各位(?:家长)?|家长们?)?(?:一下)?$|^(?:(?:跟|和|给|向)(?:大家|各位(?:家长)?|家长们?))?(?:提醒|通知|告知|强调|说|讲)(?:一下)?(?:大家|各位(?:家长)?|家长们?)?(?:几|[一两三四五])(?:件(?:小)?事(?:情)?|点)(?:事项)?$/;
const TALK = new RegExp('^(?:' + [
  // "今晚作业照常：", "今天照常布置作业": the work is as on any day, its lines follow
  '(?:今天|今晚|今日|明天|本周)?的?(?:家庭)?作业(?:照常|正常|如常)(?:布置)?|(?:今天|今晚|今日)?(?:照常|正常)布置作业|homework (?:as usual|as normal)',
  // "今天大家练习状态很好，继续保持": how the class is doing, and to keep it up
  '(?:今天|今日|这周|本周|最近)?(?:大家|同学们|孩子们|宝贝们|全班)?(?:今天|今日)?的?[\\u3400-\\u9fff]{0,4}?(?:状态|情况|纪律|氛围|效果|劲头|态度)(?:都|也)?(?:很|非常|特别|挺|比较|超级|越来越)?(?:好|不错|棒|理想|出色|足)(?:[，, ]*(?:继续保持|再接再厉|继续加油|加油|继续努力))?',
  // "Please email me if you have any questions", "Let me know if you have any questions": an offer of help
  '(?:please |do )?(?:feel free to |(?:do not|don\'t) hesitate to )?(?:e-?mail|message|contact|ask) (?:me|us)(?: on [a-z]{3,10})? (?:if you have (?:any )?questions|with any questions|if anything is unclear)|(?:please )?let (?:me|us) know if you have (?:any )?questions|(?:i am|i\'m) happy to (?:help|answer any questions)',
  // "Any questions, just drop me an email", "Drop me a line if anything is unclear"
  '(?:any questions,? (?:just |please )?)?(?:drop|send) (?:me|us) (?:an? )?(?:e-?mail|message|line|note)(?: if you have (?:any )?questions| if anything is unclear)?',
  // "今天课间操大家做得很整齐": how well the class did something, said of all of them
  '(?:今天|今日|这周|本周)?[\u3400-\u9fff]{0,6}?(?:大家|同学们|孩子们|宝贝们|全班)(?:都)?[\u3400-\u9fff]{1,3}?得(?:很|非常|特别|都很|真|超级)?(?:整齐|认真|投入|精彩|好|棒|标准|出色|专注)(?:啦|呀|哦)?',
  // "Great effort in class today, everyone!"
  '(?:such )?(?:a )?(?:great|fantastic|brilliant|super|excellent|lovely|amazing|wonderful) (?:effort|work|job|listening|behaviou?r|focus|teamwork)(?: (?:in class|today|this week|from everyone|everyone|all|class|again))*(?:,? (?:everyone|all|class|team))?',
  // "有问题在群里问", "如有疑问可私信老师": an offer to answer questions, in the chat or alone
  '(?:大家|同学们|家长们)?(?:有|如有|若有|有什么)(?:任何)?(?:问题|疑问|不懂的(?:地方)?|不会的(?:题)?)(?:的话)?[，, ]?(?:可以|请|就|随时)?(?:在群里|群里|私信|私聊|单独)?(?:问|提问|联系|找|私信|留言)(?:我|老师)?(?:哦|呀|吧|哈)?',
  // "是的", "对的": an answer to a parent's question
  '(?:嗯)?(?:是的|对的|是|对|没错|不是|不用|是呀|对呀)(?:呢|哦|哈|呀)?'
].join('|') + ')$', 'i');
export function remarkKind(core) {
  const t = String(core).trim();
  if (t.length > 60) return null;
  return NOTES_LEAD.test(t) ? 'notes' : TALK.test(t) ? 'talk' : null;
}

// "王梓萱妈妈 19:45": a parent's name and time over a message copied from the chat
const PARENT_SENDER = /^[\u3400-\u9fffA-Za-z]{0,8}(?:妈妈|爸爸|家长|奶奶|爷爷|外婆|外公|姥姥|姥爷|妈|爸)(?:\s*[（(][^（()）]{1,8}[)）]\s*|\s+)(?:\d{1,2}月\d{1,2}日\s*|\d{4}[-/.]\d{1,2}[-/.]\d{1,2}\s+)?\d{1,2}:\d{2}(?::\d{2})?$/;
export function isParentSender(line) { return PARENT_SENDER.test(String(line).trim()); }

// "Spelling test on Friday!", "下周二、周三第二次模拟考试", "周五交春游费用": a test, a fee or a school event, told on
// a line of its own. After one subject's work it is no more of that subject's unless it names it.
const SCHOOL_MATTER = /考试|模拟考|月考|期中|期末|联考|统考|测验|小测|(?:[^\w]|^)(?:test|quiz|exam|mock)s?\b|家长会|缴费|费用|\d+\s*元|运动会|体检|疫苗|春游|秋游|研学/i;
// ("复习第三单元，周五小测", "Revise for the test on Friday": work for the test, opening on what is to be done, stays)
const TASK_OPENING = /^(?:复习|预习|准备|背|默写|听写|订正|完成|做|写|读|练|整理|改|查|看|revise|review|prepare|study|learn|practi[cs]e|read|finish|complete|do|write)/i;
// The school day itself is no subject's, whatever the line opens on: a class photo, coming in early, the school bag
// ("明天拍集体照，请穿白衬衫", "明天早上7:20前到校，带好所有新课本", "整理书包，检查明天的课本")
const SCHOOL_DAY = /集体照|毕业照|班级合影|(?:[\d:：点]|前|准时|按时)到校|(?:整理|收拾|检查)(?:好)?(?:自己的)?书包|校服/;
export function isSchoolMatter(text) { return (SCHOOL_MATTER.test(text) && !TASK_OPENING.test(text)) || SCHOOL_DAY.test(text); }

// "远离水边", "不要私自下水": keeping safe, as a word of care after "假期注意安全，" says it, asks no work
const SAFETY = /^(?:请|要)?(?:远离|不要?|别|严禁|禁止|勿)(?:私自|独自|擅自|随意)?(?:去|到|在|靠近|接近)?[^，,。；;！!]{0,6}(?:水边|河边|江边|湖边|海边|溪边|池塘|水库|下水|玩水|游泳|玩火|鞭炮|烟花|工地|危险(?:的)?(?:地方|区域|地带)?)(?:玩耍|游玩|逗留)?[。！!]*$/;
export function isSafetyRule(text) { return SAFETY.test(String(text).trim()); }

// "李老师，练习册是蓝色封面那本吗？", "家长：老师，生字本用哪一本？": a parent's question to the teacher, copied with
// the notice
const QUESTION = /^(?:[\u3400-\u9fff]{0,6}(?:妈妈|爸爸|家长)\s*[：:]\s*)?[\u3400-\u9fff]{0,3}老师(?:您好|你好|好)?[，,]\s*[^？?]{1,40}(?:[？?]+|吗[。.]?)$/;
export function isQuestionToTeacher(line) { return QUESTION.test(String(line).trim()); }

// "Year 7 English – this week": what follows a subject's name in its heading that only says when, no work
const HEADING_TAIL = /^(?:(?:homework|hw|tasks?)\s*)?(?:(?:for\s+)?(?:this week|this weekend|the weekend|tonight|today))?\s*[.:：!]?$/i;
export function isHeadingTail(rest) { const t = String(rest).trim(); return t !== '' && /[a-z]/i.test(t) && HEADING_TAIL.test(t); }
