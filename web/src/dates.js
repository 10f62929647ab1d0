// Days as "YYYY-MM-DD" keys in local time, and the due phrases of notices and quick adds ("明天交",
// "周五前", "3月8日"). Pure: "today" is always handed in, except by todayKey itself.

export const WEEKDAYS = ['周日', '周一', '周二', '周三', '周四', '周五', '周六'];

export function pad(n) { return (n < 10 ? '0' : '') + n; }
export function dayKey(d) { return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()); }
export function parseDay(k) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(k || '');
  if (!m) return null;
  const d = new Date(+m[1], +m[2] - 1, +m[3]);
  return isNaN(d) || d.getMonth() !== +m[2] - 1 ? null : d;
}
export function addDays(k, n) { const d = parseDay(k); d.setDate(d.getDate() + n); return dayKey(d); }
export function weekday(k) { return parseDay(k).getDay(); }
export function todayKey() { return dayKey(new Date()); }
export function nextSchoolDay(from) {
  let k = addDays(from, 1);
  while (weekday(k) === 0 || weekday(k) === 6) k = addDays(k, 1);
  return k;
}
// The school week ahead: on a weekend, the coming one.
export function endOfWeek(k) {
  const wd = weekday(k);
  let toSunday = wd === 0 ? 7 : 7 - wd;
  if (wd === 6) toSunday = 8;
  return addDays(k, toSunday);
}
export function dueText(k, today) {
  if (!k) return '不设日期';
  const d = parseDay(k);
  if (k === today) return '今天';
  if (k === addDays(today, 1)) return '明天';
  if (k === addDays(today, 2)) return '后天';
  const md = (d.getMonth() + 1) + '月' + d.getDate() + '日';
  return (k > today && k <= addDays(today, 6) ? WEEKDAYS[d.getDay()] + ' ' : '') + md;
}
export function longDate(k) { const d = parseDay(k); return (d.getMonth() + 1) + '月' + d.getDate() + '日 ' + WEEKDAYS[d.getDay()]; }
export function daysBetween(a, b) { return Math.round((parseDay(b) - parseDay(a)) / 86400000); }

// A day typed into the date field: "2027-01-15", "2027年1月15日", "1/15", "1月15号" (the next such day).
export function readDateInput(text, today) {
  const t = String(text || '').trim();
  let m;
  if ((m = /^(\d{4})[-/.年](\d{1,2})[-/.月](\d{1,2})日?$/.exec(t))) return parseDay(m[1] + '-' + pad(+m[2]) + '-' + pad(+m[3]));
  if ((m = /^(\d{1,2})[-/.月](\d{1,2})[日号]?$/.exec(t))) {
    const k = today.slice(0, 4) + '-' + pad(+m[1]) + '-' + pad(+m[2]);
    if (!parseDay(k)) return null;
    return parseDay(k < today ? (+today.slice(0, 4) + 1) + k.slice(4) : k);
  }
  return null;
}

// ---- due phrases ----
const WEEKDAY_NUMBER = { '一': 1, '二': 2, '三': 3, '四': 4, '五': 5, '六': 6, '日': 0, '天': 0 };
const ENGLISH_DAYS = ['sun', 'mon', 'tues', 'wednes', 'thurs', 'fri', 'satur'];

const ENGLISH_MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];
function englishMonth(name) { return name ? ENGLISH_MONTHS.indexOf(name.toLowerCase()) + 1 : 0; }

// The day a phrase names, seen from today; null when it names none.
function dateOf(m, today) {
  const w = m[0].toLowerCase();
  if (/^(今天|今晚|今日|today|tonight)$/.test(w)) return today;
  if (/^(明天|明早|明晚|明日|tomorrow)$/.test(w)) return addDays(today, 1);
  if (w === '后天') return addDays(today, 2);
  if (w === '大后天') return addDays(today, 3);
  const day = m[2] ? WEEKDAY_NUMBER[m[2]] : m[6] ? ENGLISH_DAYS.indexOf(m[6].toLowerCase()) :
    m[9] ? ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'].indexOf(m[9].slice(0, 3).toLowerCase()) : -1;
  if (day >= 0) {
    if (m[1] === '下' || m[1] === '下下') {
      return addDays(addDays(today, ((8 - weekday(today)) % 7) || 7), (day + 6) % 7 + (m[1] === '下下' ? 7 : 0));
    }
    // "本周三" said on a Wednesday is today; a bare "周三" then is the coming one
    const ahead = (day - weekday(today) + 7) % 7;
    return addDays(today, ahead || (m[1] === '本' || m[1] === '这' ? 0 : 7));
  }
  const y = +today.slice(0, 4);
  const month = m[3] || m[7] || englishMonth(m[10] || m[13]), date = m[4] || m[8] || m[11] || m[12];
  if (month) {
    let k = y + '-' + pad(+month) + '-' + pad(+date);
    if (!parseDay(k)) return null;
    if (daysBetween(today, k) < -60) k = (y + 1) + k.slice(4);
    return parseDay(k) ? k : null;
  }
  if (m[5]) {                                  // "8号": this month's, or next month's once it has passed
    const t = parseDay(today), d = +m[5];
    const when = new Date(t.getFullYear(), t.getMonth() + (d < t.getDate() ? 1 : 0), d);
    return when.getDate() === d ? dayKey(when) : null;
  }
  return null;
}
// Groups: 1 下下/下/本/这, 2 weekday, 3-4 month and day (3月8日), 5 day of this month (8号), 6 English weekday,
// 9 an English weekday cut short, only after a word that makes it a day ("due Fri.": "sat" alone is a verb),
// 7-8 month and day written 3.8 or 3/8: only right before 交/前/检查… or its weekday ("3/15（周六）"), where it can be nothing else
// (a page "P3.2", a score "3/5" or an exercise "3.2" stays text); 10-11 "March 7", "Jan 12th", 12-13 "7 March",
// "12th of Jan" (a time after the day, "Mar 5:30", is no date of this kind).
const DATE_MENTION = /大后天|后天|今天|今晚|今日|明天|明早|明晚|明日|\b(?:tomorrow|today|tonight)\b|(下下|下|本|这)?(?:周|星期|礼拜)([一二三四五六日天])|(\d{1,2})\s*月\s*(\d{1,2})\s*[日号]|(\d{1,2})\s*[日号](?=前|之前|以前|交|上交|检查|截止|带|[\s，,。；;）)]|$)|\b(mon|tues|wednes|thurs|fri|satur|sun)day\b|(?<![\d.\/A-Za-z])(\d{1,2})[.\/](\d{1,2})(?=\s*(?:前|之前|以前|交|上交|提交|检查|截止|完成|默写|听写|小测|测验|[（(](?:周|星期)[一二三四五六日天][)）]))|\b(?:due|by|on|before|until)\s+(mon|tue|tues|wed|thu|thur|thurs|fri|sat|sun)\b\.?|\b(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)(?:uary|ruary|ch|il|e|y|ust|t|tember|ober|ember)?\.?\s+(\d{1,2})(?:st|nd|rd|th)?\b(?![:.]\d)|\b(\d{1,2})(?:st|nd|rd|th)?\s+(?:of\s+)?(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)(?:uary|ruary|ch|il|e|y|ust|t|tember|ober|ember)?\b\.?/gi;
// "明天早读收": the morning reading lesson is when work is collected
// "今晚听写本订正": the dictation notebook is no dictation.
// "明早组长收": who collects it may come between the day and the collecting
const DUE_AFTER = /^\s*(?:前|之前|以前|交|上交|提交|收|检查|截止|抽查|抽背|默写(?![本纸])|听写(?![本纸])|小测|测验|讲评|上课前|课前|早读|(?:由)?(?:小?组长|课代表|科代表|班长|老师)(?:统一)?(?:收|检查|批改))/;

// "今天" and "今日" are the time of the work, not its due date, when wording follows them ("订正今天的小测",
// "完成今天课堂没写完的练习"); "今天完成", "今天交", "今晚" at the end are due dates.
// "今天下午5点前" too: an hour before 前 makes the day a deadline, and so does late work handed in ("今天督促补交").
// Asked for, it is the same ("今天请补交给组长", "今天务必交齐").
const TODAY_AS_DUE = /^(?:\s*$|[\s，,。；;！!）)]|前|之前|以前|(?:请|要|务必|需要?|一定要)?(?:交|上交|提交|(?:督促(?:孩子)?)?补交|完成)|检查|截止|内|之内|晚上|[早晚]自习前|(?:上午|中午|下午)?放学|(?:上午|中午|下午)?\s*(?:\d{1,2}(?:[:：]\d{2}|点半?)\s*)?(?:之前|以前|前))/;

const DATE_AFTER_WEEKDAY = /^[\s,，]*[（(]?\s*(?:\d{1,2}(?:st|nd|rd|th)?\s+(?:of\s+)?(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)|(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\.?\s+\d|\d{1,2}\s*月\s*\d{1,2}\s*[日号])/i;

// "预习《那个星期天》", "读《明天要远足》": the words of a title in book marks date nothing. Asked of positions in
// increasing order, it reads the text once; a mark never closed opens no title (a typo must not hide the due date).
function titleReader(text) {
  const lastClose = text.lastIndexOf('》');
  let pos = 0, depth = 0;
  return (at) => {
    for (; pos < at; pos++) {
      const c = text.charAt(pos);
      if (c === '《') depth++;
      else if (c === '》' && depth > 0) depth--;
    }
    return depth > 0 && at < lastClose;
  };
}

// The due date a text names: a date followed by 交/前/检查… wins, else the first date named.
export function guessDue(text, today) {
  let m, first = null;
  const re = new RegExp(DATE_MENTION.source, 'gi');
  const inTitle = titleReader(text);
  while ((m = re.exec(text))) {
    if (inTitle(m.index)) continue;
    const before = text.charAt(m.index - 1), after = text.slice(m.index + m[0].length);
    if (m[2] && /[每上]/.test(before)) continue;          // 每周一, 上周五: not a due date
    if (m[5] && /[\d第前这几月.]/.test(before)) continue;  // 第3号, 前20号元素
    // "观察一周天气变化", "两周一次": a count of weeks before 周 is a span, and what follows it no weekday ("初一周五" is a grade's)
    if (m[2] && !m[1] && /^[周星]/.test(m[0]) && /(?<![初高第])[一二两三四五六七八九十几半数]$/.test(text.slice(Math.max(0, m.index - 2), m.index))) continue;
    // "今天是周三，明天周四有体育课": a weekday that only names the day just said
    if (m[2] && /(?:今天|今日|明天|明日|后天)是?$/.test(text.slice(0, m.index))) continue;
    if ((m[10] || m[13]) === 'may') continue;          // "Unit 3 may be…": a month is written with its capital
    if (/^(今天|今日)$/.test(m[0]) && !TODAY_AS_DUE.test(after)) continue;
    if (m[0] === '今晚' && after.charAt(0) === '的') continue;
    // "检查明天的课本", "整理明天要用的学习用品": the things for tomorrow's lessons are got ready tonight, for no due date
    if (/^(?:明天|明日)$/.test(m[0]) && /^(?:要用|上课要用|需要)?的(?:课本|书本?|课表|学习用品|文具|东西|物品|书包)/.test(after)) continue;
    // "作文一篇，不交的同学周五留校补写": the day of the penalty for those who miss it is not the work's
    // (the day they are to hand it in after all is: "没交的同学明天补交")
    if (/(?:不|没|未|没有)(?:交|完成|写)[^，,。；;]{0,4}的(?:同学|孩子)[^，,。；;]{0,4}$/.test(text.slice(Math.max(0, m.index - 16), m.index)) &&
        !/^\s*(?:前|之前|以前)?(?:请|要|务必|需要?|一定要)?(?:补交|交|上交|提交)/.test(after)) continue;
    // "第二面明天课上讲，不用做": a day for a part there is nothing to do on is no due date
    if (/^[^，,。；;]{0,12}[，,]\s*(?:不用|不必|不需要|无需|不)(?:做|写|完成)/.test(after)) continue;
    // "Friday 14 March", "周五（3月14日）": the date written after a weekday says which one is meant
    if ((m[2] || m[6] || m[9]) && DATE_AFTER_WEEKDAY.test(after)) continue;
    const k = dateOf(m, today);
    if (!k) continue;
    // "3/15（周六）" is that day only when the weekday agrees; a fraction beside a weekday ("3/5（周一）") is none
    const named = m[7] && /^\s*[（(](?:周|星期)([一二三四五六日天])/.exec(after);
    if (named && WEEKDAYS[weekday(k)] !== '周' + named[1].replace('天', '日')) continue;
    // "…by Friday", "due Monday": in English the word before says it is the due date
    if (DUE_AFTER.test(after) || /\b(?:by|due(?:\s+on)?|before|until)\s+(?:next\s+|this\s+)?$/i.test(text.slice(Math.max(0, m.index - 16), m.index))) return k;
    if (!first) first = k;
  }
  return first;
}
