// Line breaks that fall inside one piece of work, as copying a notice or reading a photo's text back leaves them:
// the line goes on in the next one. Pure; the splitter hands in how it knows a subject's heading.

const HAN = /[\u3400-\u9fff]/;
const joint = (before, after) => (HAN.test(before) || HAN.test(after) ? '' : ' ');

// "背诵古诗《江\n畔独步寻花》": a title opened and not closed on its line is closed on the next (a title is short, and a
// next line that opens another title first is a line of its own)
const IN_TITLE = /(《[^《》\n]{1,30}) ?\n(?=([^《》\n]{0,30})》)/g;
// "概括每段\n的主要内容": a line that opens on 的 describes what the line before it ended on ("的确" opens a sentence);
// one that opens on 部分 names a part of it ("试卷的阅读\n部分不做"; "部分同学…" opens a sentence)
const OPENS_ON_DE = /([\u3400-\u9fff》”）)]) ?\n(?=的(?!确)|部分(?!同学|学生|孩子|家长|小朋友|宝贝))/g;
// "练习册P18-\n19页", "第1-\n3题", "第3至\n5题": a range of numbers goes on to its end (a numbered line is no range's end)
const IN_RANGE = /(\d\s*[-－~～—–至到]) ?\n(?=\s*\d)(?!\s*\d{1,2}\s*[.、．)）](?!\d))/g;
// "第二十\n一课时", "第三\n单元": an ordinal written in words goes on to what it counts ("二、" opening a line numbers it)
const IN_ORDINAL = /(第[一二三四五六七八九十百]{1,3}) ?\n(?=[一二三四五六七八九十百]{0,3}(?:课|题|页|单元|章|节|册|篇|段|首|条|项|部分|自然段|组|周|天|次|讲))/g;
// "默写必修一第5章\n核心概念，明天抽查": a line ending on a numbered part of the book goes on in a next line that
// opens on what of that part is meant and names no work of its own before its first mark ("第三单元\n生字抄两遍"
// is work of its own)
const IN_PART = /(第\s*[\d一二三四五六七八九十百]{1,3}\s*(?:章|单元|课|节|讲|模块|专题|回)|\b(?:Unit|Lesson|Module)\s*\d{1,2}) ?\n(?=(?:核心|重点|基础|主要|全部|所有)?(?:概念|知识点|知识|要点|公式|定理|定律|单词|生字|生词|词语|词汇|句型|课后题|课后习题|习题|内容)(?:[^\n，,。；;！!背抄写读做练默听看画改查交算]{0,6})(?:[，,。；;！!]|\n|$))/g;
// "完成练习册\n第12页", "背诵课文\n第三自然段": a line ending on the book goes on in a next line that opens on which page
// or part of it and names no work of its own before its first mark ("口算\n第3题不做" says what not to do)
const IN_BOOK = /((?:练习册|练习本|作业本|课本|课文|书|试卷|卷子|学案|导学案|课时练|同步练习|补充习题|基础训练|周报|报纸)) ?\n(?=第\s*[\d一二三四五六七八九十百]{1,3}\s*(?:页|题|小题|大题|自然段|段|课|单元|章|节|部分|篇|首)(?:[^\n，,。；;！!背抄写读做练默听看画改查交算不]{0,6})(?:[，,。；;！!]|\n|$))/g;

// "2.整理氧化还原反应方程式\n配平方法，周五交": a numbered line goes on in an unnumbered next line that opens on a few
// words naming no work, count or material of their own and then only says when it goes in ("错题订正，明天交" and
// "作文一篇，明天交" are work of their own)
const IN_NUMBERED = /^(\s*\d{1,2}\s*[.、．)）](?!\d)[^\n]*[\u3400-\u9fff]) ?\n(?=(?![^\n，,]*(?:[背抄写读做练默听看画改查交算完订预复整收带签卷册本题篇张份套页遍]|作文|日记|笔记|报告))[\u3400-\u9fff]{2,8}[，,]\s*(?:明天|后天|下?周[一二三四五六日天]|星期[一二三四五六日天])(?:前|之前)?(?:交|上交|提交|检查)[^\n]{0,8}$)/gm;
// A number of a list run on one line ("1.完成… 2.背诵…"): a separator or the line's start before it, no digit after
const RUN_MARK = /(?:^|[\s：:；;，,。])(\d{1,2})\s*[.、．](?!\d)/g;
const OWN_NUMBER = /^\s*(?:\d{1,2}\s*[.、．)）](?!\d)|[（(]\s*\d|[①-⑳])/;
function lastRunMark(line) {
  let m, n = 0;
  RUN_MARK.lastIndex = 0;
  while ((m = RUN_MARK.exec(line))) n = +m[1];
  return n;
}

// "语文：1.完成《课时作业本》第14课基础\n练习 2.背诵…": a list numbered on one line, broken where the line ran out, goes
// on in a line that does not open on a number or a subject's heading of its own and holds the run's next number
// after the end of the piece broken.
function joinWrappedRuns(text, isHeading) {
  const lines = text.split('\n'), out = [];
  let n = 0;
  for (const line of lines) {
    const prev = out.length ? out[out.length - 1] : '';
    const next = n && new RegExp('[\\s；;，,。]' + (n + 1) + '\\s*[.、．](?!\\d)').exec(line);
    if (next && next.index > 0 && /\S/.test(line.slice(0, next.index)) && !OWN_NUMBER.test(line) && !isHeading(line.trim())) {
      const head = line.trimStart();
      out[out.length - 1] = prev.trimEnd() + joint(prev.trimEnd().slice(-1), head.charAt(0)) + head;
    } else out.push(line);
    n = lastRunMark(line);
  }
  return out.join('\n');
}

export function joinBrokenLines(text, isHeading) {
  return joinWrappedRuns(text
    .replace(IN_TITLE, (all, open, rest) => open + joint(open.slice(-1), rest.charAt(0)))
    .replace(OPENS_ON_DE, '$1')
    .replace(IN_RANGE, '$1')
    .replace(IN_ORDINAL, '$1')
    .replace(IN_PART, '$1')
    .replace(IN_BOOK, '$1')
    .replace(IN_NUMBERED, '$1'), isHeading);
}
