// Whether a line asks anything of anyone. A teacher's notice mixes work with talk: praise, cheer, thanks,
// care, remarks on the day. Rules for each phrase miss the next teacher's wording, so this reads the other
// way round: a line is talk when it carries no sign of work at all, neither a thing to do, make, bring, wear,
// sign or pay, nor a piece of material or a title, a lesson, a test or an event, a subject, nor any number (a
// page, a time, a day, a unit) or count. Only lines of Chinese are judged; anything else is kept, and so is a
// line in doubt, as the review shows it unticked. Words that are signs in one compound and talk in another
// ("表" in 表格 and 表现, "认" in 认字 and 认真) are read with what follows them.
const SIGNS = [
  // what is done: the verbs of schoolwork and of home tasks
  '完成', '订正', '改', '预习', '复习', '背', '抄', '写', '读', '念', '做', '练', '默', '听', '看', '画', '涂', '描', '查', '交', '算',
  '记(?!得)', '整理', '准备', '收集', '搜集', '观察', '思考', '讨论', '制作', '种', '养', '洗', '扫', '叠', '帮', '说', '讲',
  '问(?!题)', '答', '演', '唱', '跳', '拍', '录', '打卡', '上传', '提交', '(?<!同)学(?!校|期|生)', '教', '量', '称', '找', '剪', '贴', '折',
  '搭', '采访', '调查', '访', '跑', '拼', '摘', '填', '选', '比(?!较)', '认(?!真)', '试', '用', '玩', '分享', '展示', '积累',
  '巩固', '熟', '掌握', '锻炼', '家务', '劳动', '聊', '翻译', '参加', '出席', '游泳', '下水', '早睡', '卫生', '饮食',
  '收(?!到)', '打扫', '采', '欣赏', '感受', '体会', '体验', '拥抱', '了解', '探究', '探索', '研究', '发现', '弹', '奏', '吹',
  '温习', '功课', '尝', '模仿', '想象', '联想', '复述', '背诵', '表演', '观看', '收看', '收听', '浏览', '搜', '上网',
  // what is brought, worn, signed or paid, and who sees to it
  '带', '穿', '戴', '签', '回执', '表(?!现|扬)', '缴', '费(?!心)', '钱', '元(?!旦)', '报名', '督促', '监督', '检查', '陪(?!伴)', '确认',
  '请', '电话', '红领巾', '胶', '剪刀', '水杯', '跳绳', '校服', '园服',
  // material and its parts, and a title in its brackets
  '本', '卷', '书', '题', '页', '课(?!堂)', '单元', '作文', '日记', '笔记', '作业', '任务', '练习', '卡', '报', '单词', '词', '字',
  '句', '段', '篇', '诗', '章', '(?<!春)节(?!日)', '图', '册', '纸', '笔', '尺', '材料', '用品', '工具', '文具', '故事', '歌', '舞',
  '实验', '知识', '内容', '资料', '视频', '音频', '照片', '手工', '作品', '《', '理综', '文综',
  // tests, events and the school day
  '考', '测', '家长会', '运动会', '班会', '开会', '会议', '活动', '赛', '体检', '接种', '疫苗', '放学', '开学', '放假', '上学',
  '到校', '集合', '返校', '离校', '入园', '离园', '升旗', '仪式', '春游', '秋游', '研学', '参观', '演出', '排练', '午餐', '午休',
  '食堂', '接(?!龙|再)', '送', '校车', '值日', '座位', '调课', '停', '上课', '网课', '直播', '链接', '小程序', '钉钉', '教室',
  '操场', '提前', '准时', '迟到', '作息', '时间', '开始', '自习', '起床', '出发', '结束', '饭', '吃',
  // weather, health and safety, as a notice passes them on
  '降温', '雨', '雪', '冷', '衣', '伞', '安全', '防', '病', '发烧', '药', '口罩', '消毒', '请假', '视力', '牙',
  '流感', '感冒', '传染', '疾病', '保暖', '体温', '咳嗽', '就医', '隔离', '风', '高温', '雾', '火', '电', '交通', '车',
  // what the school asks of parents by way of forms and counts
  '登记', '统计', '上报', '问卷', '投票', '打印', '领取', '发放',
  // what parents are asked to do with their child
  '沟通', '交流', '关注', '关心',
  // subjects by name
  '语文', '数学', '英语', '物理', '化学', '生物', '历史', '地理', '政治', '道法', '科学', '音乐', '美术', '体育', '信息', '书法',
  '心理', '拼音'
];
const SIGN = new RegExp(SIGNS.join('|') +
  // "数一数", "聊聊", "想一想": a verb said twice is something to do ("谢谢", "好好" are not)
  '|([\\u3400-\\u9fff])一\\1|([聊看想说读写画找试问猜玩比算数量摸闻尝听做讲练])\\2' +
  // "一盒", "两张", "三个": things counted, and the hour of a day ("七点")
  '|[一两二三四五六七八九十几半]\\s*(?:个|张|份|套|支|盒|本|瓶|袋|件|条|双|把|根|块|片|粒|包|幅|首|遍|次|点)');

// A short line with no mark of talk ("月亮", "彩泥") may be what the line before it was about, broken off: kept
// (a day alone, "今晚" split off before the subjects, is no such thing)
const TALK = /们|大家|各位|您|你|我|辛苦|谢|棒|乖|哦|呀|啦|吧|呢|哈|嘛|加油|开心|快乐|健康|平安|欣慰|祝|愿|希望|期待|[！!～~]/;
// Numbers that count pupils or name a class or the day ("5位同学", "3班", "第3天") are no page or time of work
// ("跳绳30个" counts the work, and stays)
const PEOPLE_NUMBERS = /\d{1,3}\s*(?:位|名|个)(?=同学|小朋友|孩子|学生|家长|宝贝)|\d{1,3}\s*(?:位|名|人)(?=[，,。！!]|$)|\d{1,2}\s*班|第\s*\d{1,3}\s*(?:天|次|名)/g;
export function noSignOfWork(text) {
  const t = String(text).trim().replace(PEOPLE_NUMBERS, '');
  if ([...t.replace(/[^\u3400-\u9fff]/g, '')].length < 6 && !TALK.test(t) && !/^(?:今天|今晚|今日|明天|晚上|早上|上午|下午)的?$/.test(t)) return false;
  // a label before a colon inside the line is set out as content is, whatever it says
  if (!/[\u3400-\u9fff]/.test(t) || /[0-9０-９A-Za-z]/.test(t) || /[：:]\s*\S/.test(t)) return false;
  return !SIGN.test(t);
}

// Words voice typing leaves in: "嗯", "呃", "对了", "然后呢", "那个" before what is to be done, "呢" after 作业 ("今天的
// 作业呢 语文是…"). They say nothing, and they keep the words after them from being read as a heading or a list.
// "那个" before a thing ("那个本子") is kept, as is a filler that is all there is on the line ("嗯嗯" answers).
const TASK_START = '[读写背做抄听练预复订完默看画把]';
export function withoutFillers(text) {
  return text
    .replace(new RegExp('(^|[ ，,。；;：:])(?:嗯+|呃+|对了|然后呢|(?:那个|好的?)(?=各位|同学们|家长们|大家|宝贝们)|那个(?=\\s|' + TASK_START + '))[，, ]*(?=[\\u3400-\\u9fff])', 'gm'), '$1')
    .replace(new RegExp('(?<=是)那个(?=' + TASK_START + ')', 'g'), '')
    .replace(/(?<=作业|任务)呢(?=[ ，,]|就是|是)/g, '');
}

// A line of stamps only: the day, its weekday, the week, the weather, a time, and before a time who sent it, as a
// heading or a copied chat puts them over a message ("2025年3月5日 周三 晴", "第5周 周三", "张三 19:42",
// "Mr Li 19:42"). It asks nothing. A name counts only before a time, and only one with no sign of work in it
// ("晚自习 19:00", "起床 6:30" are a timetable's); a day with a time and no name is kept ("周五 19:00" under a
// meeting's heading is when it is).
const STAMP = new RegExp('^(?:(?:\\d{4}\\s*年\\s*)?(?:春季|秋季|第[一二]|上|下)?学期(?:第[\\d一二三四五六七八九十]{1,3}周)?|\\d{4}(?:\\s*[-—~至]\\s*\\d{4})?\\s*学年(?:度)?|(?:\\d{4}\\s*年\\s*)?\\d{1,2}\\s*月\\s*\\d{1,2}\\s*[日号]|\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}|\\d{1,2}[/.]\\d{1,2}|' +
  '(?:周|星期|礼拜)[一二三四五六日天]|第[\\d一二三四五六七八九十]{1,3}周|(?:week|wk)\\.?\\s*\\d{1,2}|' +
  '(?:mon|tues|wednes|thurs|fri|satur|sun)day|(?:mon|tue|wed|thu|fri|sat|sun)\\.?)$', 'i');
const TIME = /^\d{1,2}:\d{2}(?::\d{2})?$/;
const WEATHER = /^(?:晴|阴|多云|小雨|中雨|大雨|阵雨|雷阵雨|雨|小雪|雪|雾|霾|晴转多云|多云转晴|阴转晴|晴天|阴天|雨天|雪天)$/;
const TITLED = /^(?:mr|mrs|ms|miss|dr)\.?$/i;
// "【三（2）班】", "高一(3)班": the class the day is written for
const CLASS = /^[【\[]?(?:[初高][一二三]|[一二三四五六七八九](?:年级)?)?[（(]?\d{1,2}[)）]?班[】\]]?$/;
// 'sender' for a chat's name and time, 'day' for a heading's day, null for anything else
export function stampLine(line) {
  const tokens = String(line).trim().replace(/(week|wk)\.?\s+(?=\d)/gi, '$1').replace(/(班[】\]])(?=\S)/g, '$1 ').split(/\s+/)
    .map((t) => CLASS.test(t) ? t : t.replace(/^[（(【\[]+|[)）】\],，]+$/g, ''));
  if (tokens.length > 6) return null;
  let stamps = 0, times = 0, name = 0;
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i];
    if (TIME.test(t)) { times++; continue; }
    if (STAMP.test(t)) { stamps++; continue; }
    if (WEATHER.test(t) || CLASS.test(t)) continue;
    // the sender before the time, or after it ("2025/3/5 18:20 王老师")
    if (!name && (i === 0 || i === tokens.length - 1) && /^[\u3400-\u9fff]{2,8}$/.test(t) && !SIGN.test(t)) { name++; continue; }
    if (i === 0 && TITLED.test(t) && /^[A-Z][a-z]{1,12}$/.test(tokens[1] || '')) { name = 2; i++; continue; }
    return null;
  }
  if (name) return times > 0 ? 'sender' : null;
  return stamps > 0 && !times ? 'day' : null;      // a day and a time with no sender may be when something happens
}

// "今天上午开了家长会", "孩子们今天做了很多好事": what happened today, told as done, asks nothing; a clause asking
// anything ("请…", "要…", "明天…", "回家…"), naming work to come, or telling what a lesson was about ("今天数学课讲了函数",
// which a parent may want to go over) keeps the line, as does a plain statement of what the week is ("本周是读书周")
const PAST_OPENING = /^(?:今天|今日|今早|今天上午|今天下午|上午|下午|刚才|本周|这周|(?:孩子们|同学们|宝贝们|我们|大家|全班)(?:今天)?)/;
const ASKS = /请|要|需|记得|务必|别忘|回家|在家|课后|明天|明早|明晚|后天|下周|周[一二三四五六日天]|星期|交|前|背|抄|预习|复习|订正|完成(?!了)|练习|作业|读|写|课|学(?!校)|讲|教|语文|数学|英语|物理|化学|生物|历史|地理|政治|科学|道法|音乐|美术|体育/;
// "今天是我们班的读书日": what day it is, an event's name, is said of today and asks nothing by itself
const DAY_IS = /^今天是[^，,。；;！!]{0,6}的?[\u3400-\u9fff]{2,6}(?:日|节)$/;
// ("今天是学雷锋纪念日🌟" alone, its decoration aside, the same: a day's name, no work)
export function isPastNews(text) {
  const all = String(text).trim().replace(/(?:[\ud800-\udfff]|[\u2190-\u2bff\ufe0f\u200d\s])+$/, '');
  if (!/[\u3400-\u9fff]/.test(all) || /[A-Za-z]/.test(all)) return false;
  const said = all.split(/[，,。；;！!～~]\s*/).filter((c) => /[\u3400-\u9fff]/.test(c));
  if (said.length === 1 && DAY_IS.test(said[0])) return true;
  const clauses = said.filter((c) => !DAY_IS.test(c)), t = clauses.join('，');
  return clauses.length > 0 && clauses.length <= 3 && PAST_OPENING.test(clauses[0]) && !ASKS.test(t) &&
    clauses.every((c) => /[\u3400-\u9fff]了|很|都|特别|非常|满分|全对/.test(c));
}

// What the chat app or the phone adds, and the marks that end or source a message: "王老师撤回了一条消息",
// "[该消息已撤回]", "发自我的iPhone", "以上内容来自班级小管家", "——转自家长群", "点击查看详情", "（完）". A source that is no
// app or group ("来自家长的一封信") may be what is read.
const APP_LINE = /^(?:[\u3400-\u9fffA-Za-z]{0,8}撤回了一条消息|\[?该消息已撤回\]?|(?:发自|来自)我的[\u3400-\u9fffA-Za-z ]{1,16}|sent from my [a-z ]{1,16}|(?:[—–-]{1,2}\s*)?(?:以上内容)?(?:来自|转自|摘自|转发自)[^，,。；;！!\s]{0,10}(?:群|小管家|小程序|公众号|钉钉|微信|班级圈|晓黑板|平台|app)|点击(?:查看)?(?:详情|原文|全文|更多)|[（(]?(?:完|全文完|end)[)）]?)$/i;
export function isAppLine(line) { return APP_LINE.test(String(line).trim()); }
