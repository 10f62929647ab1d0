// Splits a teacher's notice into homework items by subject, by rules alone (the AI's answer, when there is
// one, is read here too). Pure: the subjects and today are handed in.
import { cutText, isPlainObject, wellFormed } from './text.js';
import { guessDue, parseDay, todayKey } from './dates.js';
import { isAppLine, isPastNews, noSignOfWork, stampLine, withoutFillers } from './chatter.js';
import { CLASS_EN_OPENING, classOpening, datedHeadingName, isClassAlone, isClassHeading, isHeadingTail, isParentSender, isQuestionToTeacher, isSafetyRule, isSchoolMatter, newsBeforeWork, remarkKind, withoutClosingClass, withoutNumberedClass } from './asides.js';
import { joinBrokenLines } from './breaks.js';

export const MAX_SPLIT_CHARS = 20000;
export const MAX_SPLIT_ITEMS = 200;
export const DEFAULT_SUBJECTS = ['语文', '数学', '英语', '物理', '化学', '生物', '历史', '地理', '政治', '其他'];

// Names that mean one subject. A name the user lists is used as it is; otherwise the first name of its group
// the user lists; otherwise the item goes to "其他" with the name kept in front. One-character and English
// names count only before a separator, so "数" in "数一数" or "Art" in "Article" start nothing.
const SUBJECT_GROUPS = [
  ['语文', '语', 'Chinese', '拼音'], ['数学', '数', 'Maths', 'Math', 'Mathematics'], ['英语', '英', 'English', 'Eng'],
  ['物理', '物', '理', 'Physics', 'Phys'], ['化学', '化', 'Chemistry', 'Chem'], ['生物', '生', 'Biology', 'Bio'],
  ['历史', '史', '历', 'History', 'Hist'], ['地理', '地', 'Geography', 'Geog', 'Geo'], ['政治', '道法', '道德与法治', '思想政治', '思品', '思政', '品德', '政', 'Politics'],
  ['科学', '科', 'Science', 'Sci'], ['音乐', '音', 'Music'], ['美术', '美', 'Art'], ['体育', '体', 'PE', 'P.E.'],
  ['信息', '信息技术', '信', 'IT'], ['书法', '写字'], ['劳动', '劳技'], ['综合实践'], ['心理'], ['其他', '其它']
];
const SUBJECT_NAMES = new Set([].concat(...SUBJECT_GROUPS));
// Labels that head a line without naming a subject.
const NOT_SUBJECT = /^((?:[必选][做作背读写练]|拓展|提高|基础|附加|挑战)题?|要求|注意|备注|提示|说明|另外|时间|截止|提交|完成|温馨提示|特别提醒|提醒|友情提示|补充|附|作业|今日作业|今天作业|家庭作业|各位家长|家长们|同学们|作文|日记|周记|背诵|预习|复习|听写|默写|口算|练习|订正|抄写|朗读|听力|写作|生字|词语|摘抄|积累|内容|范围|格式|字数|题目|重点|目标|任务|答案|通知|作业[一二三四五六七八九十]{1,2}|第[一二三四五六七八九十]{1,2}(?:[项题部]|部分|大题|板块)?)$/;
// A subject name running into one of these is part of the wording: "数学书P56", "语文课本".
// ("数学的作业本" too: a name before 的 describes; "数学的课时练…" said by voice, and "的话", introduce the work)
const NAME_PART = /^(?:的(?!话|课时|练习|试卷|卷子|学案|导学案)|书|课本|课文|课外|作业本|练习册|练习本|本子|试卷|试题|小报|手抄报|报|笔记|错题|同步|学案|导学案|讲义|基础训练|补充习题|配套|园地|课时|周练|单词|卡片|练习卷|老师|课代表|单元|测试|测验|考试|月考|周测|周考|期中|期末|成绩|实验|网课|直播|课|本(?![周月学期节次单]))/;
// Notes that are not homework: things to bring or wear ("Please remind students to bring their PE kit"), school news.
const NOTE = /^(?:PS\s*[：:.]|P\.S\.)|温馨提示|友情提示|特别提醒|^提醒|^注意[：:]|^(?:注|备注)[：:]|^另[：:，,]|带(?:好|齐|上)?[^，。；,;]{0,12}(?:用品|工具|材料|彩笔|水彩|颜料|直尺|圆规|尺子|三角尺|三角板|量角器|计算器|文具|红领巾|校服|跳绳|水杯|词典|字典|剪刀|胶水|彩纸|卡纸|画纸|种子|服|鞋|帽|口罩)|(?:提醒|记得|请)[^，。；,;]{0,6}带(?:好|齐|上|来)(?:哦|呀|啊)?[。！!～~]*$|(?:要|请|记得|需要)带(?:好|上|齐)?(?=[一两\d\u3400-\u9fff])|穿[^，。；,;]{0,8}(?:服|鞋)|带[^，。；,;]{0,16}(?:来|到)(?:学校|校)|红领巾|家长会|放学|开学|放假|体育课|升旗|降温|有雨|下雨|添衣|加衣|(?:带|拿)(?:好)?(?:雨伞|雨具|雨衣|伞)|(?:未|没|没有|忘)(?:交|完成|带|写)[^，。；,;]{0,6}的(?:同学|孩子)|^(?:[Pp]lease\s+(?:remember\s+to\s+|remind\s+[a-z ]{1,24}?\s+to\s+)?|[Rr]emember\s+to\s+)?(?:[Bb]ring|[Ww]ear)\b|^(?:[Dd]on['’]?t|[Dd]o not) forget (?:your|to bring|to wear)\b/;
// ("还有6位同学没交": the same, counted)
const BEHIND = /(?:未|没|没有|忘)(?:交|完成|带|写)[^，,。；;]{0,6}的(?:同学|孩子)|^(?:还有|有)[\d一二两三四五六七八九十]{1,3}\s*(?:位|名|个)?(?:同学|孩子|学生|人)(?:还|仍)?(?:没|未|没有)(?:交|完成|带|写|订正)/;
const BEHIND_OPENING = new RegExp('^\\s*' + BEHIND.source);
const HOME_ASK = /(?:回家|在家|课后)后?(?:请|要|和|跟|给|让)/;
// "科目 作业内容 上交时间": the header row of a table pasted from a sheet
const TABLE_HEADER = /^(?:科目|学科|作业内容|作业|内容|上交时间|截止时间|完成时间|时间|要求|备注|序号)(?:\s+(?:科目|学科|作业内容|作业|内容|上交时间|截止时间|完成时间|时间|要求|备注|序号))+$/;
const TIMES_OF_DAY = /^(?:放学|到校|上学|上课|接送|午休|作息|离校|入园|离园)时间\s*[：:]/;
const BRING_OPENING = /^(?:明天|明早|后天|下周[一二三四五六日天]|周[一二三四五六日天])?(?:要|请|记得|需要)?(?:带|携带)(?:好|上|齐)?(?!着|领|孩子|宝贝|动|读|回)(?=[\u3400-\u9fffA-Za-z])/;
const BRING_COUNTED = /^(?:明天|明早|后天|下周[一二三四五六日天]|周[一二三四五六日天])?(?:要|请|记得|需要)?带(?:好|上|齐)?[一两三四五六七八九十\d]/;
// "Please check your child's planner": said to parents of their child too
const FOR_PARENTS = /家长|签字|签名|督促|\bparents?\b|\bsign(?:ed|ature)?\b|\byour (?:child|children|son|daughter)\b/i;
const ENGLISH_GREETING = /^(?:dear|hi|hello|good (?:morning|afternoon|evening))(?:,? (?:(?:(?:grade|class|year) [0-9a-z]{1,3}(?:[-.][0-9a-z]{1,3})?|[pysg]\d{1,2}[a-z]?) (?=parents|students|families))?(?:(?:parents|students|families|pupils|carers|guardians)(?:(?: and |\s*[/&]\s*)(?:parents|students|families|pupils|carers|guardians))?|all|everyone|class(?: [0-9A-Za-z]{1,3}(?:[-.][0-9A-Za-z]{1,3})?)?|(?:year|grade|form) ?[0-9]{1,2}[a-z]?|boys and girls))?$/i;
const GREETING = /^(?:(?:[【\[]?(?:[初高]?[一二三四五六七八九]?\s*[（(]?\d{1,2}[)）]?\s*班的?|[一二三四五六七八九]年级(?:全体)?|[大中小][一二三四五六七八九十]班的?)[】\]]?\s*)?(?:各位|亲爱的)?(?:家长|同学|老师|孩子|宝贝|小朋友)(?:们|朋友们)?[，, ]?(?:大家)?(?:早上|上午|中午|下午|晚上)?(?:好|你们好|您好)?(?:[，, ]?请?注意|[，, ]?打扰(?:一下|了|大家了))?|大家(?:早上|上午|中午|下午|晚上)?好|(?:早上|上午|中午|下午|晚上)好|您好|致(?:各位|全体)?(?:家长|同学)们?(?:朋友们)?)$/;
// "Hello parents! Tomorrow is…": the same before an English message
const ENGLISH_GREETING_LEAD = new RegExp('^(' + ENGLISH_GREETING.source.slice(1, -1) + ')(?:[,!.:]|\\s*(?:[\\ud83c-\\ud83e][\\udc00-\\udfff]|[\\u2600-\\u27bf]\\ufe0f?)+)\\s*(?=\\S)', 'i');
// "家长们晚上好 今天…": a space after it too, as voice typing leaves it
// Said by voice the address runs into the day's homework with no mark: "各位同学今天化学作业是…" (what the
// children did today is said to them: "宝贝们今天在幼儿园学习了…" keeps its address)
const GREETING_LEAD = new RegExp('^(' + GREETING.source.slice(1, -1) + ')(?:[：:，,！!]|\\s|(?=(?:今天|今晚|今日)的?[\\u3400-\\u9fff]{0,4}作业))\\s*(?=\\S)');
// "【必做】", "选做：" alone: a part of the work, not a subject.
const SECTION = /^(?:[必选][做作背读写练](?:题|部分|作业)?|(?:基础|提高|拓展|挑战)(?:部分|作业))$/;
// "防溺水安全提醒", "家校通知", "周末事项": a kind of notice, a class's too, heads the notes under it.
const NOTICE_KIND = /^(?:(?:[初高][一二三]|[一二三四五六七八九]年级|[一二三四五六七八九])?\s*[（(]?\d{1,2}[)）]?\s*班\s*)?[\u3400-\u9fff]{1,8}(?:提示|提醒|通知|公告|须知|事项|安排)$/;
// What the class did today is news, no work: "今天我们学习了《雷雨》", "This week we are learning Unit 3".
const LESSON_NEWS = /^(?:(?:今天|今日|本节课|这节课|这周|本周)(?:我们|孩子们|同学们)?(?:学习|学|讲|复习)了[^，,。；;！!？?]{1,20}|(?:this week|today),? (?:we|our class|the class|(?:year|grade|class) \d{1,2}[a-z]?) (?:are|is|have been|has been)? ?(?:learning|studying|learned|learnt|have learned|studied|exploring|looking at)\b[^.!?,，;；]{0,60}|(?![^.!?]*\b(?:bring|please|make|wear|read|write|finish|complete|prepare)\b)(?:next week|this week|tomorrow),? we (?:will|are going to|shall) (?:start|begin) (?:our|a|the) new (?:topic|unit|book)(?:,?\s*(?:on |about |called )?[A-Z][A-Za-z ]{0,24})?)[.!]?$/i;
// "温馨提示", "高三(1)班通知", "下周安排": headings of the notes that follow ("三（2）班下周计划" for a class too).
const NOTES_HEADING = /^(?:[初高][一二三]|[一二三四五六七八九]年级|[一二三四五六七八九](?=\s*[（(]?\d))?\s*(?:[（(]?\d{1,2}[)）]?\s*班)?\s*(?:(?:温馨|友情|特别|重要|紧急|安全|假期|放假|开学|返校|考试|活动)?(?:提示|提醒|通知|公告|须知)|注意事项|其他事项|备注|(?:下周|本周|这周|周末|近期|假期)(?:活动)?(?:安排|计划))$/;
// What a reply request asks to be sent: "收到", "1", or a template in quotes ("孩子姓名+收到"), after a colon too
// ("请家长接龙回复：孩子姓名+已阅").
// "收到请回复：初二(3)班 张三家长已收到": the template written out, ending on what it says
const REPLY_WITH = '(?:[：:]\\s*[^，,。；;！!\\n]{1,20}?(?:已收到|收到|已阅|已读|已签字?)|(?:[：:]\\s*)?(?:[“"「][^”"」\\n]{0,16}[”"」]|收到|已阅|\\d|(?:孩子|学生)的?(?:姓名|名字)(?:\\+?(?:收到|已[\\u3400-\\u9fff]{1,3}))?)?)';
// What closes a message rather than asking for work: thanks, "辛苦了", requests to reply or sign up
// ("收到请回复", "收到的家长请回复“收到”"). Taken off the end of a line, after a separator or alone; a
// tilde ends a phrase as a full stop does ("好好休息～明天见！").
const SIGN_OFF = new RegExp('(?:^|[。.！!，,；;~～\\s])(?:' + [
  '(?:谢谢|感谢|感恩)(?:大家|各位家长|各位|您|家长们?|孩子们|同学们|宝贝们)?(?:一直以来|长期以来|这段时间)?的?(?:(?:配合|支持|理解|关注|付出|努力)(?:[与和及、](?:配合|支持|理解|关注|付出|努力))?)?',
  // "感谢各位家长百忙之中抽空参加": thanks to the parents for what they did
  '(?:谢谢|感谢|感恩)(?:各位家长|家长们|各位|大家|老师们)[^，,。；;！!]{0,14}(?:参加|参与|付出|帮助|配合|支持|陪伴)',
  // "好消息🎉我们班在运动会上获得了团体第一名": the class's news of a prize
  '(?:好消息|喜报|恭喜)[^。；;！!]{0,6}(?:我们班|本班|我班|孩子们|同学们)[^。；;！!]{0,20}(?:获得|荣获|取得|拿到|获)[^，,。；;！!]{0,16}',
  // "已交的家长请忽略", "请各位家长知悉": the notice's own footnotes name no work
  '[^，,。；;！!\\s]{0,6}(?:已|不|没有?)[^，,。；;！!]{0,6}的(?:家长|同学)?们?(?:请|可以|可)?(?:忽略|不填|不用填|无需填写|不用回复|无需回复)(?:此(?:条|消息|信息))?',
  '请?(?:各位)?(?:家长|同学)们?(?:知悉|周知|悉知)|特此通知',
  '(?:不用|无需|不必|无须|不需要)(?:回复|接龙|回)(?:哦|了|啦)?',
  '(?:晚安|早安|午安)(?:宝贝们|孩子们|同学们|大家|各位)?',
  // "祝大家新年快乐，平安健康！": the good wishes after a greeting of the season
  '(?:祝(?:大家|各位|孩子们|同学们|您|你们)?)?(?:身体健康|平安健康|健康平安|万事如意|阖家幸福|阖家欢乐|学习进步|天天开心|心想事成|一切顺利|平安喜乐)',
  // "…谢谢！——李老师": the signature at the end of the message's last line
  '(?:—{2}|-{2})\\s*[^，,。；;！!—-]{0,10}(?:老师|班主任|组)',
  // "明天月考加油": cheering for a test names no work
  '(?:(?:明天|明日|下周[一二三四五六日天]?|周[一二三四五六日天])?的?(?:(?:期中|期末|单元)?考试|月考|期中|期末|中考|高考|会考|竞赛|比赛|运动会|测试|测验|小测))?(?:明天|以后|下周)?(?:继续|一起|大家|同学们|孩子们|宝贝们)?加油(?:哦|喔|呀|啊|吧|鸭)?',
  // "距离期中考试还有10天"
  '(?:距离?|离)[^，,。；;！!]{1,8}(?:还有|仅剩|只剩|剩)\\d{1,3}天',
  '[^，,。；;！!\\s]{0,10}倒计时[：:]?\\d{1,3}天',
  // Offers of help and remarks on the evening's load name no work: "有问题可以私聊我", "今晚的作业有点多，大家抓紧时间哦".
  '(?:孩子|同学)?(?:作业|学习)?(?:有|如有)(?:任何)?(?:问题|疑问|困难|特殊情况|其他情况)的?[，,]?(?:可以|请|欢迎)?(?:随时)?(?:私聊|私信|联系|找)(?:我|老师)?(?:哦|哈|吧)?',
  // "有问题及时问老师"
  '(?:有|如有)(?:任何)?(?:问题|疑问)[，,]?(?:请|可以)?(?:及时|随时)?(?:问|请教)(?:我|老师)(?:哦|吧)?',
  // "有不会的题明天来办公室问我"
  '(?:有|如有)?不会的?(?:题目?|地方)?[，,]?[^，,。；;！!]{0,10}(?:问我|问老师|找我|找老师)(?:哦|吧|哈)?',
  // "不会的明天课上讲": what is not understood is explained in class
  '(?:有|如有)?不会的?(?:题目?|地方)?[，,]?(?:明天|下节课|周[一二三四五六日天])?(?:课上|上课时?|统一)(?:讲|讲解|讲评)(?:哦|吧|哈)?',
  '(?:大家|同学们|孩子们)?抓紧时间(?:哦|哈|呀|啊|吧)?',
  // "为他们点赞": cheering the pupils named
  '(?:为|给)(?:他们|她们|你们|孩子们|他|她|大家)(?:点赞|鼓掌|加油)(?:哦|吧)?',
  // "…，整体不错": how the class did, said of all of it
  '整体(?:还)?(?:不错|很好|良好|较好)(?:哦|呀)?',
  // "迟交扣分": what happens to work handed in late
  '(?:迟交|晚交|不交|未交|逾期)的?(?:同学)?(?:将|要)?(?:扣分|不收|不予批改)',
  // "注意书写工整哦": how to write it, said of all the work
  '(?:请|要)?(?:注意)?(?:书写|字迹|卷面)(?:要)?(?:工整|规范|美观|清楚|整洁)(?:哦|呀|啊)?',
  '请?(?:同学们|大家|各位家长|家长们)?(?:相互|互相)转告(?:一下)?',
  '请?(?:按|按照)(?:以上|上面|此|这个)?格式(?:接龙)?(?:回复|接龙)(?:一下)?',
  // "坚持就是胜利💪": cheering a run of days on
  '(?:(?:冲刺阶段|最后阶段)[，,]?)?(?:大家|同学们|孩子们)?(?:(?:继续|一起)坚持|坚持(?:就是胜利|到底|下去|住))(?:哦|呀|啊|吧)?|坚持(?:哦|呀|啊|吧)',
  // "请同学们合理安排复习时间": planning one's own time, of any kind, names no work; after news or work on its line it is
  // part of what the line says
  '请?(?:同学们|孩子们|大家)?合理安排(?:好)?(?:时间|作息)|(?<=^)请?(?:同学们|孩子们|大家|各位同学)?(?:要)?合理(?:地)?安排(?:好)?(?:[\\u3400-\\u9fff]{1,4}的?)?(?:时间|作息)',
  // "今晚预计1.5小时完成": how long it takes names no work
  '(?:今晚|今天|今日)?(?:的?作业)?(?:预计|大约|大概|约)(?:需要|用时)?[\\d.一两三四五六七八九十半]{1,4}个?(?:小时|分钟)(?:左右)?(?:能|可以)?完成',
  // "好 就这些": said by voice, the day named or not
  '(?:好的?[，,]?\\s*)?(?:(?:今天|今晚|今日)(?:的?作业)?)?就(?:这些|这么多)(?:了|啦|哦)?',
  // "今天的作业就布置到这里", "作业布置完毕": the list is over
  '(?:(?:今天|今晚|今日)的?)?(?:作业)?就?(?:布置|发|说)?(?:到这里|完毕|完了|结束)(?:了|啦|吧)?|(?:好的?[，,]?\\s*)?就这样(?:吧|啦|了)?',
  // "大家太厉害啦": praise of all of them
  '(?:大家|你们|孩子们|同学们|宝贝们)?(?:太|真|真是|很|非常|特别)(?:厉害|棒|优秀|了不起|能干)(?:啦|了|哦|呀)?',
  '(?:今天|今晚|今日|本周|这周|周末)?的?作业(?:内容)?(?:就这些|就这么多|(?:有点|有些|比较|稍微|较|不)?(?:多|少)|(?:很|比较|挺|非常|特别)?(?:简单|轻松)|量(?:不大|不多|较少|很少|比较少|较大|有点大))(?:哦|哈|呀|啊|了)?',
  // "今天数学作业较多，其他科目作业适当减少": one subject's load, and the others' lightened for it
  '(?:今天|今晚|今日)的?[\\u3400-\\u9fff]{2,4}作业(?:有点|有些|比较|较)(?:多|少)',
  '(?:其他|其余)(?:科目|各科|学科)?的?作业(?:适当|相应)?(?:减少|减量|少一些)',
  // Asking for work to be done on time, or parents to see to it, names no work: "请同学们按时完成".
  // …and "不要抄答案" after it; after a piece of work it is part of that work ("订正，不要看答案")
  '请?(?:同学们|孩子们|大家|各位同学)?(?:按时|认真|独立|抓紧(?:时间)?|尽快|及时)(?:完成|书写)(?:[^，,。；;！!]{0,4}作业)?(?:[，,]\\s*不(?:要|许|准|能)(?:抄|抄袭|看|对)答案)?',
  '请?(?:各位)?家长(?:们)?多?(?:督促|监督)(?:一下|孩子(?:完成作业)?)?',
  // "辛苦家长提前准备～" too
  '辛苦(?:了|啦)?(?:各位)?(?:家长|大家)?(?:们)?(?:督促|监督|配合|费心|陪伴|提前准备|准备)?(?:一下)?(?:了|啦)?',
  '(?:各位)?(?:家长|大家|老师)(?:们)?辛苦(?:了|啦)',
  '请?(?:各位)?家长(?:们)?多?(?:费心|操心)(?:了|啦)?',
  '请?(?:各位)?家长(?:们)?提前(?:做好)?准备(?:一下|好)?',
  // Farewells and care: "周一见", "明天见", "注意安全", "早点休息".
  '(?:(?:明天|下周[一二三四五六日天]?|周[一二三四五六日天]|星期[一二三四五六日天]|下次|回头)见|再见|拜拜)(?:哦|啦|喽|咯)?(?:宝贝们|孩子们|同学们|大家)?',
  // ("外出注意安全", "节假日期间注意安全，遵守交通规则")
  '请?(?:周末|假期|路上|出行|外出|节假日|放假|寒假|暑假)?(?:期间|里)?(?:请|要)?注意(?:出行|交通|假期|用电|用火|用气|防火|消防|饮食|食品|人身|防溺水|游泳|居家)?安全|(?:要|请)?遵守交通规则',
  // "按时作息": keeping the day's hours over a holiday ("早睡早起" alone is a little one's task of the day)
  '(?:周末|假期|寒假|暑假|放假|节假日)?(?:期间|里)?(?:请|要)?(?:按时|规律|合理|正常)作息',
  '(?:祝|愿)(?:大家|各位|孩子们|同学们|你们)?度过(?:一个)?(?:愉快|快乐|充实|美好|平安)的?(?:假期|周末|寒假|暑假|春节|节日|长假)|过个好年',
  // "早点休息，别熬夜", "注意身体": care for the child's rest and health
  '(?:请|要)?(?:不要|别|不许|切勿|千万别)(?:太晚睡|熬夜|熬太晚|睡太晚|开夜车)(?:了|哦|啊|呀|哈)?|(?:要|请)?(?:注意|保重)(?:身体|休息)(?:哦|呀)?|(?:要|请)?劳逸结合(?:哦|呀)?',
  // "考前不要紧张，调整好心态", "早点睡，养足精神": calm and rest before a test, and the reward of effort
  '(?:考前|考试时?)?(?:不要?紧张|放平心态|放松心情|放轻松|调整好?(?:心态|状态))(?:哦|呀)?|(?:以(?:最好|最佳)的?状态)?迎接(?:考试|中考|高考|月考|期中|期末|挑战)',
  '(?:今晚)?养足精神(?:哦|呀)?|(?:努力|付出)(?:就|总|一定)会有(?:收获|回报)(?:的)?|(?:要|请)?注意(?:用眼卫生|保护视力)',
  // "祝孩子们考出好成绩", "预祝大家期中考试顺利": wishes before a test, on a line of their own (after the work on its
  // line they are the work's)
  '(?<=^)(?:预?祝|愿)(?:大家|各位|孩子们|同学们|你们|宝贝们|每位同学|每个孩子)?[^，,。；;！!]{0,10}?(?:(?:都能|都|能)?(?:考出|取得|考)(?:好|理想|优异|满意)的?成绩|考出(?:水平|风采|自己的水平)|考上(?:理想|心仪|满意)的?(?:高中|大学|学校)|发挥出?(?:色|最佳水平|最好水平|正常水平|自己的水平)|(?:考试|月考|期中|期末|中考|高考|测试|比赛)(?:一切)?顺利|金榜题名|旗开得胜|马到成功)',
  // "中考必胜！金榜题名！", "你们是最棒的": cheers said to the class alone
  '(?:中考|高考|考试|月考|期中|期末|联考)(?:必胜|顺利|大捷)(?:哦|呀)?|金榜题名|旗开得胜|马到成功|(?:你们|大家|孩子们|同学们)都?是最棒的(?:哦|呀)?',
  // "最后一百天，拼了！": cheering the last days before an exam on
  '(?:(?:最后|还剩|只剩|仅剩)[一二两三四五六七八九十百\\d]{1,4}天[，,]?\\s*)?(?:大家|同学们|孩子们)?(?:一起)?(?:拼了|拼吧|冲鸭|冲冲冲|冲啊|冲吧)(?:哦|啊)?',
  '(?:祝(?:大家|各位|孩子们|同学们)?)?(?:周末|假期|节日|寒假|暑假|春节|新年|国庆|中秋|五一|元旦)(?:愉快|快乐)',
  // A word on how the class went: "孩子们课堂上很积极"
  '(?:今天|今日)?(?:[\\u3400-\\u9fff]{1,4}课上?)?(?:孩子们|同学们|大家|宝贝们)[^，,。；;！!]{0,8}(?:很|非常|特别|都很|都)(?:积极|认真|专注|努力|棒|出色)(?:哦|呀|啊)?',
  // "大家早点完成早点睡～"
  '(?:今晚|今天)?请?(?:同学们|孩子们|宝贝们|大家)?(?:(?:早点|早些|尽快)?(?:做完|写完|完成)后?)?(?:早点|早些|好好)(?:休息|睡觉|睡)(?:哦|吧|呀)?',
  '(?:让|请)(?:孩子们?|宝贝们?|同学们)(?:回家后?)?(?:早点|早些|好好)(?:休息|睡觉|放松)(?:一下)?(?:哦|吧|呀)?',
  // "…早点睡觉，明天精神饱满来上学": how they are to come tomorrow
  '(?:明天|明早)?(?:精神饱满|精神抖擞|元气满满|神采奕奕)地?(?:来|去)?(?:上学|到校|返校|上课|学校)(?:哦|吧|呀)?',
  // "照片已上传到班级相册，请大家查看", "孩子们在春游中玩得很开心": the day's pictures and how it went
  '(?:照片|视频|相片)(?:已|都)?(?:上传|发)(?:到|在)[^，,。；;！!]{1,8}[，,]?(?:请|欢迎)?(?:大家|家长们?|各位家长)?(?:查看|观看|下载|保存)?',
  '(?:孩子们|同学们|宝贝们|大家)[^，,。；;！!]{0,10}(?:玩得|过得)(?:很|非常|特别|都很)?(?:开心|愉快|尽兴)(?:哦|呀)?',
  // A child's award and a word to keep it up: "被评为“礼仪之星”", "请继续鼓励"
  '[^，,。；;！!]{0,12}被评为[“"「]?[^，,。；;！!”"」]{1,8}[”"」]?',
  // "今天5位同学获得了“书写小明星”称号": a title given to pupils, in its quotes
  '[^，,。；;！!]{0,16}(?:获得|荣获|获评|评上)了?[“"「][^，,。；;！!”"」]{1,10}[”"」](?:称号|荣誉|奖状?)?',
  // "这个单元孩子们掌握得不错，继续保持": how well it was learnt, and to keep it up
  '[^，,。；;！!]{0,16}(?:掌握|学|完成|表现|做|写|分享|讲|演|唱|读|适应|发挥)得(?:很|非常|都|还|比较|特别)?(?:不错|很好|好|棒|扎实|出色|精彩|快)(?:哦|呀)?',
  '(?:继续保持|再接再厉|继续努力)(?:哦|呀|吧)?',
  '请?(?:家长)?(?:继续|多多|多)(?:鼓励|表扬)(?:孩子|一下|他|她)?(?:哦|呀)?',
  // Praise of the day: "今天孩子们在学校表现都很棒"
  '[^，,。；;！!]{0,12}表现(?:都|得)?(?:很|非常|特别|真|超级|超)?(?:棒|好|出色|优秀)(?:哦|呀|啊)?',
  '(?:(?:收到|看到)的?(?:家长|同学)?们?[，,]?)?请?(?:及时)?(?:接龙)?(?:回复|接龙|回个|回一下)(?:一下)?' + REPLY_WITH,
  '(?:收到|看到)(?:请|后)?(?:接龙)?(?:回复|接龙)' + REPLY_WITH,
  // "以上，收到回复": what is left once the request is taken off
  '以上(?:就是|是)?(?:今天|今晚|今日)?的?(?:全部)?(?:作业|内容)?',
  '请?(?:各位)?(?:家长|同学)们?(?:看到|收到)后?请?(?:回复|接龙)(?:一下)?' + REPLY_WITH,
  '请?(?:各位)?(?:家长|同学)们?(?:及时)?(?:在群里)?接龙(?:回复)?(?:一下)?' + REPLY_WITH
].join('|') + ')[！!。.~～]*$');
// The same in English, after the end of a sentence or alone, with the teacher's name: "Thanks, Ms Li", "Best wishes,".
const ENGLISH_SIGN_OFF = /(?:^|[.!,，。！]\s*)(?:(?:many )?thanks?(?: you)?(?: so much)?(?: for your (?:continued |ongoing |kind )?(?:support|help|cooperation|understanding|patience))?|best wishes|warm wishes|(?:if you have )?any questions,? (?:please )?(?:(?:do not|don't) hesitate to |feel free to )?(?:email|message|contact|ask|reach out to) (?:me|us)|warmly|(?:kind |best |warm |warmest )?regards|best|cheers|see you|good ?night|rest well(?: and see you (?:tomorrow|on [a-z]+day|next week))?|get (?:a good night'?s sleep|some rest|plenty of rest)(?: before (?:the|your) (?:exams?|tests?))?|(?:don'?t|do not) stay up (?:too )?late|stay safe(?: over the (?:holidays?|break|weekend))?|please plan your (?:revision )?time (?:carefully|well|wisely)|wishing (?:everyone|you all|you|all of you) (?:the best|good luck|success)(?: (?:in|on|with) (?:the|your) [a-z ]{0,16}?(?:exams?|tests?))?|you can do it|you'?ve got this|keep up the (?:great|good|fantastic|excellent|hard) work|believe in yourselves?|you(?:'re| are) (?:all )?(?:amazing|brilliant|the best|superstars|stars)|(?:good|best of) luck(?: (?:in|on|with|for) (?:your|the|tomorrow's|next week's|this week's|friday's|monday's)? ?[a-z ]{0,16}?(?:exams?|tests?|quiz(?:zes)?|mocks?|assessments?))?(?: tomorrow)?(?:,? (?:everyone|all|class))?|please (?:finish|complete|hand (?:it|them) in) (?:it |them |your homework )?on time|have a (?:(?:nice|good|great|lovely|wonderful|safe|happy|restful|relaxing|fun)(?:,? and |, | ))?(?:nice|good|great|lovely|wonderful|safe|happy|restful|relaxing|fun) (?:evening|night|weekend|day|week|holiday|break|half[- ]term|summer))(?:[,，]?\s*(?:(?:mr|mrs|ms|miss|dr)\.? ?)?[a-z]+(?: [a-z]+)?)?[!.,，。！~]*$/i;
// A line that only signs the notice: "——班主任 王老师", "——二（1）班", "——化学组", "Miss Zhang", "—Mr. Wang", "班主任 李老师",
// "Ms. Okafor, MYP Coordinator".
// "Year 6 Teacher", "Class Teacher", "Head of Year 9": an English teacher's role under her name signs too
// "by 王老师", "（数学组）" the same
const SIGNATURE = /^(?:by\s+(?:[\u3400-\u9fff]{1,4}|(?:mr|mrs|ms|miss|dr)\.?\s*[a-z]+)|[（(]\s*[^（()）\s]{0,8}(?:老师|班主任|组)\s*[)）]|(?:(?:year|grade|class|form)\s*\d{1,2}[a-z]?\s+)?(?:class |form |homeroom |subject )?(?:teacher|tutor|coordinator)|head of (?:year|grade|department)(?:\s*\d{1,2})?|(?:—{2}|-{2})\s*[^，,。；;]{0,12}(?:老师|班主任|班|组)[^，,。；;]{0,6}|(?:班主任|[\u3400-\u9fff]{2,4}老师)\s+[\u3400-\u9fff]{1,2}老师|(?:[—–-]{1,2}\s*)?(?:mr|mrs|ms|miss|dr)\.?\s*[a-z]+(?:\s+[a-z]+)?(?:\s*\([a-z ]{1,20}\)|\s*,\s*[a-z][a-z ]{1,30})?)$/i;
// "语文老师：李敏", "班主任：王芳", "化学课代表：张三": a teacher's or a representative's title and a name of two or three characters with no work in it.
const TITLED_NAME = /^(?:[\u3400-\u9fff]{0,4}(?:老师|课代表|科代表)|班主任)\s*[：:]\s*([\u3400-\u9fff]{2,3})$/;
// "数学老师", "王老师" alone on the last lines: a subject's or a surname's teacher signs; "交给老师" is work.
const BARE_TEACHER = /^([\u3400-\u9fff]{1,4})老师$|^班主任$/;
// "李老师 18:32", "王老师（数学） 3月5日 18:35": the name and time a forwarded chat puts over each message.
// ("王老师（语文）19:42": after the brackets the time may follow with no space)
const CHAT_HEADER = /^[\u3400-\u9fffA-Za-z]{0,6}(?:老师|班主任|课代表|科代表|学习委员|班长|妈妈|爸爸|家长|奶奶|爷爷|外婆|外公|姥姥|姥爷)(?:\s*[（(]([^（()）]{1,6})[)）]\s*|\s+)(?:\d{1,2}月\d{1,2}日\s*|\d{4}[-/.]\d{1,2}[-/.]\d{1,2}\s+)?\d{1,2}:\d{2}(?::\d{2})?$/;
// "Year 12 Chemistry here", "Physics department here"; "This is your Year 9 Maths teacher", "It's Ms Kaur, your Chemistry teacher"
const EN_CLASS = '(?:(?:year|grade|class|form)\\s*\\d{1,2}[a-z]?\\s+)?';
// ("Mr Lee (Physics) here", "It's your English teacher here" too)
const SUBJECT_HERE = new RegExp('^(?:(?:it\'s|it is|this is)\\s+)?(?:(?:mr|mrs|ms|miss|dr)\\.?\\s+[a-z]+\\s*\\(' + EN_CLASS + '([A-Za-z]{2,11})\\)|(?:your\\s+)?' + EN_CLASS +
  '([A-Za-z]{2,11})(?:\\s+(?:teacher|tutor|department|dept|team))?)\\s+here$', 'i');
const SUBJECT_TEACHER_EN = new RegExp('^(?:this is|it\'s|it is)\\s+(?:(?:mr|mrs|ms|miss|dr)\\.?\\s+[a-z]+,?\\s+)?(?:your\\s+)?' + EN_CLASS +
  '([A-Za-z]{2,11})\\s+(?:teacher|tutor)$', 'i');
const EN_CHAT_HEADER = /^(?:((?:mr|mrs|ms|miss|dr)\.?\s+[A-Za-z]+)|([A-Za-z]+(?:['’]s)?\s+(?:mum|mom|dad|mother|father|parent|grandma|grandpa)))(?:\s*\(([A-Za-z ]{2,20})\))?\s+\d{1,2}[:.]\d{2}(?:\s*[ap]\.?m\.?)?$/i;
// What a class app puts over a posted message: who posted it and when, the teacher's subject in brackets or before a
// bar ("发布人：王老师（数学） 发布时间：03-05 18:30", "王老师 发布于 18:30", "数学 | 王老师 | 03-05 18:30",
// "From: Ms Li (English)", "Posted by Mr Wang, 5 March"). Group 1 or 2 is the subject's name when one is given.
const POSTED_WHEN = '[\\d\\s年月日号:：./-]{1,24}(?:\\s*(?:周|星期)[一二三四五六日天])?(?:\\s*(?:上午|下午|晚上)?\\s*\\d{1,2}[:：]\\d{2})?';
const POSTER = '(?:[\\u3400-\\u9fff]{1,4}老师|班主任|[\\u3400-\\u9fff]{2,4})';
const POSTED = new RegExp('^(?:(?:发布人|发布者|发送人|布置人|发布老师)\\s*[：:]\\s*' + POSTER + '(?:\\s*[（(]([\\u3400-\\u9fff]{1,4})[)）])?(?:\\s+(?:发布|发送|布置)(?:时间|日期)\\s*[：:]\\s*' + POSTED_WHEN + ')?' +
  '|(?:发布|发送|布置)(?:时间|日期)\\s*[：:]\\s*' + POSTED_WHEN + '|' + POSTER + '(?:\\s*[（(]([\\u3400-\\u9fff]{1,4})[)）])?\\s*(?:发布|发表|发送)于\\s*' + POSTED_WHEN + ')$');
const POSTED_BAR = new RegExp('^([\\u3400-\\u9fffA-Za-z]{1,8})\\s*[|｜]\\s*' + POSTER + '\\s*[|｜]\\s*' + POSTED_WHEN + '$');
const POSTED_EN = /^(?:from|posted by|sent by)\s*[:：]?\s*(?:mr|mrs|ms|miss|dr)\.?\s+[a-z]+(?:\s*\(([a-z ]{2,20})\))?(?:,?\s+(?:\d{1,2}\s+[a-z]{3,9}|[a-z]{3,9}\s+\d{1,2}|\d{1,2}[./]\d{1,2})(?:,?\s+\d{1,2}[:.]\d{2}(?:\s*[ap]m)?)?)?$/i;
// "数学 刘老师": a subject's name and its teacher's
const SUBJECT_TEACHER = /^(\S{1,4})\s+[\u3400-\u9fff]{1,2}老师$/;
// "李老师 3月5日": a teacher signing with the day
// ("李老师 2025.3.5", "王老师留", "班主任 敬上", "二（3）班 王老师", "From: Ms Wang" the same)
const SIGNED_ON = /^(?:[\u3400-\u9fff]{1,2}老师\s+(?:\d{1,2}月\d{1,2}[日号]|(?:\d{4}[./-])?\d{1,2}[./-]\d{1,2})|(?:班主任|[\u3400-\u9fff]{1,4}老师)\s*(?:敬上|留|字|谨上)|(?:[初高][一二三]|[一二三四五六七八九](?:年级)?)?\s*[（(]?\d{1,2}[)）]?\s*班\s*(?:班主任\s*)?[\u3400-\u9fff]{1,2}老师|from\s*[:：]\s*(?:mr|mrs|ms|miss|dr)\.?\s*[a-z]+(?:\s+[a-z]+)?)$/i;
// "英语老师 王丽": a subject's teacher signing with her name (a verb after the role is an instruction: "数学老师 抽查")
const ROLE_NAMED = /^(?:班主任|[\u3400-\u9fff]{2,4}老师)\s+([\u3400-\u9fff]{2,3})$/;
function isSignature(line) {
  if (CHAT_HEADER.test(line) || SIGNED_ON.test(line)) return true;
  const roleNamed = ROLE_NAMED.exec(line);
  if (roleNamed && !WORK.test(roleNamed[1]) && !TEST.test(roleNamed[1])) return true;
  const subjectTeacher = SUBJECT_TEACHER.exec(line);
  if (subjectTeacher && SUBJECT_NAMES.has(subjectTeacher[1])) return true;
  const titled = TITLED_NAME.exec(line), bare = BARE_TEACHER.exec(line);
  return SIGNATURE.test(line) || (!!titled && !WORK.test(titled[1])) ||
    (!!bare && (!bare[1] || SUBJECT_NAMES.has(bare[1]) || (bare[1].length === 1 && !WORK.test(bare[1]))));
}
// The chat apps' own sticker codes, as they paste them. After a line's words they are decoration, whatever the
// line says ("明天带红领巾[玫瑰]"); a bracket of the teacher's own ("[必做]") is text.
const STICKERS = ('微笑 撇嘴 色 发呆 得意 流泪 害羞 闭嘴 睡 大哭 尴尬 发怒 调皮 呲牙 惊讶 难过 酷 冷汗 抓狂 吐 偷笑 愉快 ' +
  '可爱 白眼 傲慢 饥饿 困 惊恐 流汗 憨笑 悠闲 大兵 奋斗 咒骂 疑问 嘘 晕 疯了 衰 骷髅 敲打 再见 擦汗 抠鼻 鼓掌 糗大了 ' +
  '坏笑 左哼哼 右哼哼 哈欠 鄙视 委屈 快哭了 阴险 亲亲 吓 可怜 菜刀 西瓜 啤酒 咖啡 饭 猪头 玫瑰 凋谢 嘴唇 爱心 心碎 ' +
  '蛋糕 闪电 炸弹 太阳 月亮 礼物 拥抱 强 弱 握手 胜利 抱拳 勾引 拳头 差劲 爱你 NO OK 爱情 飞吻 跳跳 发抖 怄火 ' +
  '转圈 磕头 回头 投降 激动 献吻 嘿哈 捂脸 奸笑 机智 皱眉 耶 吃瓜 加油 汗 天啊 Emm 社会社会 旺柴 好的 打脸 哇 ' +
  '翻白眼 666 让我看看 叹气 苦涩 裂开 合十 红包 福 烟花 爆竹 庆祝 破涕为笑 笑脸 脸红 无语 点赞 赞 鲜花 心').split(' ');
const STICKER_SET = new Set(STICKERS);
// What a copied chat puts in place of what it cannot paste: "[图片]", "[语音]".
const PLACEHOLDERS = new Set('图片 视频 语音 文件 链接 动画表情 表情 位置 小程序'.split(' '));
// Decoration after a sign-off: emoji, sticker codes as chat apps paste them ("[抱拳]"), tildes.
const DECOR_CHAR = /[\s~～\u2190-\u21ff\u2600-\u27bf\u2b00-\u2bff\u25a0-\u25ff\ufe0f\u200d]/;
const BRACKETED = /^[\u3400-\u9fffA-Za-z]{1,6}$/;
// Where a run of decoration closing text starts; only stickers when onlyStickers. Read from the end by a loop:
// a pattern anchored at the end would retry at every character of a long run.
function decorStart(text, onlyStickers) {
  let i = text.length, kept = i;
  while (i > 0) {
    const c = text.charAt(i - 1);
    if (/\s/.test(c)) { i--; continue; }
    if (c === ']') {
      const open = text.lastIndexOf('[', i - 2);
      const inner = open >= 0 && i - 2 - open < 8 ? text.slice(open + 1, i - 1) : '';
      if (onlyStickers ? STICKER_SET.has(inner) : BRACKETED.test(inner)) { i = open; kept = i; continue; }
      break;
    }
    if (onlyStickers) break;
    if (DECOR_CHAR.test(c)) { i--; kept = i; continue; }
    if (/[\udc00-\udfff]/.test(c) && i > 1 && /[\ud83c-\ud83e]/.test(text.charAt(i - 2))) { i -= 2; kept = i; continue; }
    break;
  }
  return onlyStickers ? kept : i;
}
// Sticker codes opening a line greet or decorate ("[太阳]早上好！…"); a line of them alone says nothing, nor does one
// of a chat's placeholders ("[图片]").
function withoutLeadingStickers(text) {
  let i = 0;
  for (;;) {
    while (i < text.length && /\s/.test(text.charAt(i))) i++;
    const close = text.charAt(i) === '[' ? text.indexOf(']', i) : -1;
    const inner = close < 0 || close - i > 8 ? '' : text.slice(i + 1, close);
    if (!STICKER_SET.has(inner) && !PLACEHOLDERS.has(inner)) return text.slice(i);
    i = close + 1;
  }
}
// Sign-offs are short: their patterns read the end of the text only, so that a line of many in a row costs no
// more than reading it once. A mark before the window keeps its first character from passing for the line's start.
const SIGN_OFF_WINDOW = 160;
// "…背单词明天听写好的谢谢": typed by voice, thanks run on into the work with no mark; thanks said to someone
// ("对老师说谢谢") are the work
// ("…学案第十页就这些" the same, and "…订正一下，就这些早点睡" with the rest wished after it)
const RUN_ON_THANKS = /(?<=[\u3400-\u9fff，,])(?:(?<![说道声句，,])(?:好的)?(?:谢谢|感谢)(?:大家|各位家长|各位|您|家长们?|老师)?(?:的?(?:配合|支持|理解))?|就(?:这些|这么多|这样)(?:了|啦|吧)?)(?:[，,]?(?:大家|同学们|孩子们|宝贝们)?(?:早点|早些)(?:休息|睡觉|睡)(?:哦|吧|呀|啦)?)?[！!。.~～]*$/;
function cutSignOff(text) {
  const from = Math.max(0, text.length - SIGN_OFF_WINDOW);
  const tail = (from ? '\u0001' : '') + text.slice(from);
  const closing = SIGN_OFF.test(tail) ? SIGN_OFF : ENGLISH_SIGN_OFF.test(tail) ? ENGLISH_SIGN_OFF : RUN_ON_THANKS.test(tail) ? RUN_ON_THANKS : null;
  return closing ? text.slice(0, from) + tail.replace(closing, '').replace('\u0001', '') : null;
}
// A line without its closing chatter; a line with none keeps its own emoji ("读书笔记一篇✍️").
function withoutSignOff(line) {
  let text = line;
  const unstuck = line.slice(0, decorStart(line, true));
  if (unstuck !== line && hasWords(unstuck)) text = unstuck;
  for (;;) {
    // Separators left by a sign-off taken off are cut here by a loop: a pattern that took a run of them
    // would retry at every one of a long run.
    const bare = stripEnd(text.slice(0, decorStart(text, false)), /[。.！!，,；;、\s]/);
    const cut = cutSignOff(bare);
    if (cut === null) return text;
    text = cut;
  }
}
// What parents answer, when a notice is copied with the replies under it: "收到👌", "好的老师", "收到，谢谢老师".
// "今日无作业，明天正常上课": once there is no work, school as usual is nothing to do; closing a notice
// ("停课一天，下周一正常上课") it is part of it
const AS_USUAL = /^(?:明天|明日|下周[一二三四五六日天]?|周[一二三四五六日天])(?:照常|正常)(?:上课|上学|到校)$/;
const REPLY = /^(?:收到|好的|好|嗯嗯?|明白|知道了|已完成|已阅|已读|已签字?|ok|okay)(?:了|啦|呢)?(?:[，,！!。～~ ]*(?:谢谢|辛苦了|[\u3400-\u9fff]?老师))*$/i;
// "小雨妈妈：收到", "浩然爸爸：收到[OK]": a parent's reply copied from the chat with its sender
const PARENT_REPLY = new RegExp('^[\\u3400-\\u9fffA-Za-z]{0,8}(?:妈妈|爸爸|家长|奶奶|爷爷|外婆|外公|姥姥|姥爷)\\s*[：:]\\s*' + REPLY.source.slice(1), 'i');
// A line naming pupils, for praise or a roll ("今天听写全对的同学：王一诺、李子涵"): news for the group, no work.
const PUPIL_ROLL = /^[^：:]{0,20}(?:同学|小朋友|孩子|名单|之星|小能手|标兵)们?(?:是|有)?[：:]\s*[\u3400-\u9fff]{2,4}(?:\s*[、，, ]\s*[\u3400-\u9fff]{2,4})+(?:等(?:同学)?)?$/;
// A subject marked as having nothing today: "生物：无", "语文：无作业".
// "运动会当天不布置作业": the day may be named by what happens on it
// "语文作业就不布置了": the same said after the name
const NOTHING = /^(?:无|没有|暂无|休息|(?:就|先|暂|今天|今晚)?(?:不布置|不留)了?|(?:今天|今日|今晚|明天|周末|[^，,。；;]{0,8}(?:当天|那天|期间))?(?:无|没有|不布置|不留)(?:书面)?作业(?:哦|喔|啦|哈|了|呀)?|(?:其他|其它|其余|别的)的?(?:科目|学科|各科|科)(?:都|均)?(?:无|没有|不布置|不留)(?:书面)?(?:作业)?(?:哦|啦|了)?|(?:none|nothing|no homework)(?: today| tonight)?)$/i;
// "我是数学老师，今天数学作业：…", "我是新来的英语老师李老师": who is speaking says nothing of the work
// ("我是小老师，给家人讲一道题" is a part the pupil plays)
const SELF_INTRO = /^(?:大家好[，,！! ]*)?我是(?:[^，,。；;！!]{0,6}的)?(?:班主任|(?![小大好])[\u3400-\u9fff]{1,4}?老师)(?:[\u3400-\u9fff]{1,3}老师)?(?:[，,。！!]\s*|$)/;
// "今天的作业是写一篇日记", and after a heading ("数学：今天的作业是…"): the words that introduce the work
// ("今天作业很简单就是…", said by voice, too)
const INTRO = /^(?:今天|今日|今晚)的?(?:家庭)?作业(?:很简单|比较简单|不多|很少)?[，,]?(?:就是|是|为)(?![：:])\s*(?=\S)/;
// "【语文】今天的作业：读课文": after a subject's heading, "作业：" only says what follows
const HEADED_INTRO = /^(?:(?:今天|今日|今晚)的?)?(?:家庭)?作业(?:是|为)?\s*[：:]\s*(?=\S)/;
// "今天没有书面作业，请孩子们回家读绘本", "今天没有语文作业，数学：…", "这周的作业比较少，…": the clause saying there
// is none, or little, is no part of what follows.
// ("今天英语无书面作业，背诵Unit 4单词": the subject named before the 无, the same, the day after it too)
const NO_WORK_NAMES = '(?:' + [...SUBJECT_NAMES].filter((n) => n.length > 1 && !/^[A-Za-z]/.test(n)).join('|') + ')';
const NO_WORK_CLAUSE = new RegExp('^(?:今天|今日|今晚)?(?:' + NO_WORK_NAMES + '(?:作业|今天|今晚)?)?(?:没有|无|不布置|不留|没布置|没有布置)' + NO_WORK_NAMES + '?(?:书面|笔头)?作业[，,。！!]\\s*(?=\\S)|^(?:今天|今晚|今日|这周|本周)?的?作业(?:有点|有些|比较|稍微|较)?(?:多|少)(?:哦|啦)?[，,。！!]\\s*(?=\\S)|^[Nn]o homework(?: today| tonight)?[.!,]\\s*(?=\\S)');
const MISSING_WORK = new RegExp('^(?:今天|昨天|今日|上周|周[一二三四五六日天])?的?' + NO_WORK_NAMES + '?(?:作业|试卷|练习册|作文|背诵|听写|订正)(?:还有|仍有|有)\\s*(?:\\d{1,3}|[一二两三四五六七八九十几]{1,3})\\s*(?:位|名|个)?(?:同学|人|孩子|小朋友)(?:没有?|未|还没有?)(?:交|上交|提交|完成|过关|背|订正)');
const WEEK_SPAN = /^((?:下下|下|本|这)(?:周|星期))\s*[（(]\s*\d{1,2}\s*[./月]\s*\d{1,2}\s*[日号]?\s*[-~～至到—–]{1,2}\s*(?:\d{1,2}\s*[./月]\s*)?\d{1,2}\s*[日号]?\s*[)）]\s*/;
const EN_LEAD_FOR = /^(?:(?:[Aa]|[Jj]ust a|[Oo]ne)\s+)?(?:(?:quick|short|friendly|gentle|Quick|Short|Friendly|Gentle)\s+)?(?:[Rr]eminders?|[Nn]otes?|[Uu]pdate|[Hh]omework|[Tt]asks?)\s+(?:for|on|about|in)\s+((?:[A-Z][A-Za-z]{1,15})(?:(?:\s*,\s*|\s+(?:and|&)\s+|\s*,\s*and\s+)[A-Z][A-Za-z]{1,15}){1,4})\s*:$/;
// "今天英语无书面作业。", "今晚数学不布置作业": a line saying a subject it names has nothing is no item, as "英语：无" is
const NAMED_NOTHING = new RegExp('^(?:今天|今日|今晚|明天|周末)?的?' + NO_WORK_NAMES + '(?:作业)?(?:就|也|都)?(?:无|没有|不布置|不留|没布置)(?:书面|笔头)?(?:作业)?(?:了|哦|啦|呀)?$');
// "今天考试，没有作业": the day's event given as the reason there is none asks nothing either
// (tomorrow's event is news that stays: "明天学校开展活动，今晚不布置作业")
const NOTHING_BECAUSE = /^((?:今天|今日)[^，,。；;]{1,8})[，,]\s*(?:今天|今晚)?就?(?:没有|无|不布置|不留)(?:书面)?作业(?:哦|喔|啦|了|呀)?$/;
// "今天学校开展了春季运动会，孩子们都玩得很开心，今天不布置书面作业": today's news, then no work, asks nothing; work
// in it ("今天复习第三章，没有作业") or a day to come ("明天学校开展活动，…") is kept
function newsThenNothing(core) {
  const clauses = core.split(/[，,。；;！!]\s*/).filter((c) => hasWords(c));
  if (clauses.length < 2 || clauses.length > 5 || !NOTHING.test(clauses[clauses.length - 1])) return false;
  return clauses.slice(0, -1).every((c) => !WORK.test(c) && !TEST.test(c) && !/明天|明早|明晚|后天|下周|周[一二三四五六日天]|星期|\d/.test(c));
}
function saysNothing(text) {
  const core = stripEnd(stripStart(text, NOT_WORD), NOT_WORD);
  if (newsThenNothing(core)) return true;
  const because = NOTHING_BECAUSE.exec(core);
  return NOTHING.test(core) || NOTHING.test(core.replace(DAY_PREFIX, '')) || NAMED_NOTHING.test(core) ||     // "周日 休息", "周三：无"
    (!!because && !WORK.test(because[1]) && !/[：:]/.test(because[1]));
}
// A line that only introduces the notice: "各位家长好，今天的作业如下", "初二（3）班 3月5日作业", "高三作业", "Homework for Monday".
// A day as a heading writes it: "3月5日", "3.5", "（周三）".
// Each run of spaces has one place in it, so that a long line that is no heading fails at once.
const HEADING_DAY = '\\s*(?:[（(]\\s*)?(?:(?:\\d{4}\\s*年\\s*)?\\d{1,2}\\s*月\\s*\\d{1,2}\\s*[日号]|(?:\\d{4}[./])?\\d{1,2}[./]\\d{1,2}|(?:周|星期)[一二三四五六日天])(?:\\s*[)）])?';
const PREAMBLE = new RegExp('^(?:.{0,20}[，,！! ])?.{0,16}?(?:今天|今日|今晚|周末|本周|家庭|课后|假期|寒假|暑假|长假|节假日|五一|国庆|清明|端午|中秋|元旦|春节|劳动节|月|日|号|星期|周[一二三四五六日天]|班(?!级)|年级|[初高][一二三]|以下|下面|\\d{1,2}[./]\\d{1,2})' +
  '[^，,。；;]{0,6}(?:作业|任务|功课|打卡)(?:如下|布置|安排|清单|汇总|一览|内容|提醒|通知|有|是|为|来啦|来了|来喽|来咯)?(?:(?:只有|就|共|一共|这么|这)?(?:[一二两三四五六七八九十\\d]{1,2}|几)[项个样])?(?:很简单|比较简单|很少|不多|比较少)?(?:' + HEADING_DAY + ')*$' +
  '|^(?:.{0,20}[，,！! ])?.{0,12}(?:作业)?如下$|^.{0,12}作业(?:内容)?(?:已经?(?:发|上传|放|布置)(?:到|在)|见|在)(?:班级)?(?:下图|图片|截图|附件|群文件|群里|下方|下面|群相册|钉钉|小程序|班级圈|班级群|群)(?:[，,]请(?:家长|大家)?(?:及时)?(?:查看|查收))?$|^(?:今日|今天|家庭)?作业(?:布置|安排|清单)?(?:[】\\]]?(?:' + HEADING_DAY + ')+)?$' +
  // a day alone: "【2025.3.5 周三】"
  '|^(?:' + HEADING_DAY + ')+$' +
  // a class and its day with no other word: "高三(6)班 3月5日"
  '|^(?:[初高][一二三]|[一二三四五六七八九]年级)?\\s*[（(]?\\d{1,2}[)）]?\\s*班(?:' + HEADING_DAY + ')*$' +
  // "高二选考班", "大二班": a class named by its kind or a kindergarten's year
  '|^(?:(?:[初高][一二三]|[一二三四五六七八九]年级)[\\u3400-\\u9fff]{1,4}|[大中小][一二三四五六七八九十])班(?:' + HEADING_DAY + ')*$' +
  // "Homework for Monday", "Hi parents, homework for tonight" (with work after a colon, "Homework: read p.5", only
  // what comes before the colon is)
  // "Here is this week's homework."
  '|^(?:here (?:is|are)|here\'s|below (?:is|are)|this is)\\s+(?:(?:this|next) week\'s|today\'s|tonight\'s|the|your|our)?\\s*(?:homework|tasks)(?:\\s+for\\s+[a-z ]{1,20})?(?:\\s*[.:!]?)$' +
  '|^(?:(?:hi|hello|dear|good (?:morning|afternoon|evening))\\b[^:：]{0,30}?[,，!！]\\s*)?(?:(?:today|tonight)\'?s\\s+|(?:year|grade|class|form)\\s*\\d{1,2}[a-z]?\\s+)?homework\\b(?![^:：]*[:：]\\s*\\S)', 'i');
// What may follow a subject heading's name without being work: its day, its teacher or its class ("语文（周三）：",
// "英语作业 (Wednesday)", "数学（刘老师）：", "数学（陈）：", "Science (Year 5):").
// "Wed 5 Mar" too
// (a month in English, for the day after the word for homework: "英语作业 Mar 5")
const HEAD_DAY = '(?:(?:mon|tues?|wed|thu(?:rs?)?|fri|sat|sun)\\.?\\s+\\d{1,2}\\s+(?:jan|feb|mar|apr|may|jun|jul|aug|sept?|oct|nov|dec)[a-z]*\\.?|(?:\\d{4}\\s*年\\s*)?\\d{1,2}\\s*月\\s*\\d{1,2}\\s*[日号]|\\d{1,2}[./]\\d{1,2}|(?:周|星期)[一二三四五六日天]|(?:mon|tues|wednes|thurs|fri|satur|sun)day)';
const HEAD_NOTE = '(?:\\s*[（(]\\s*(?:(?:year|grade|class|form)\\s*\\d{1,2}[a-z]?|(?:今晚|今天|明天|明早|晚上)?\\d{1,2}(?:[:：]\\d{2}|点)(?:前|之前)[^（()）]{0,8}|(?:mon|tue|tues|wed|thu|thur|thurs|fri|sat|sun)\\.?|' + HEAD_DAY + '(?:\\s*[-~～至到—]\\s*(?:' + HEAD_DAY + '|\\d{1,2}\\s*[日号]))?|(?:约|预计)?\\d{1,3}\\s*(?:分钟|min)|due\\s+(?:(?:mon|tues|wednes|thurs|fri|satur|sun)day|tomorrow)|[^（()）]{0,6}老师|(?![一二三四五六七八九十上下])[\\u3400-\\u9fff]|(?:明天|后天|(?:下|本)?周[一二三四五六日天]|\\d{1,2}月\\d{1,2}[日号])(?:前)?(?:交|上交|提交|检查|完成))\\s*[)）])?';
// "English homework 3月5日：": a day spelt out with no brackets before the heading's colon (not "英语 1.2：", an exercise)
// "Mar 5", "5th March": a day the English way, as a heading writes the day its work was set ("英语作业 Mar 5")
const MONTH_DAY = '(?:(?:jan|feb|mar|apr|may|jun|jul|aug|sept?|oct|nov|dec)[a-z]{0,6}\\.?\\s+\\d{1,2}(?:st|nd|rd|th)?|\\d{1,2}(?:st|nd|rd|th)?\\s+(?:jan|feb|mar|apr|may|jun|jul|aug|sept?|oct|nov|dec)[a-z]{0,6}\\.?)(?![\\da-z])';
const SPELT_DAY = '(?:(?:\\d{4}\\s*年\\s*)?\\d{1,2}\\s*月\\s*\\d{1,2}\\s*[日号]|(?:周|星期)[一二三四五六日天])';
// After a subject's name, what makes a heading of it: "语文作业如下", "English homework (Wednesday".
const TITLE_TAIL = new RegExp('^\\s*的?(?:今日|今天|今晚|家庭|周末|课后|本周|这周)?的?(?:作业|任务|homework|部分|板块)?(?:如下|布置|安排|清单)?(?:\\s*[（(]?\\s*' + HEAD_DAY + '\\s*[)）]?)?$', 'i');
// A heading that says when its work is handed in: "星期四要交的作业：".
// "周五（3月7日）前需完成：" heads its list the same way.
// "以下作业下周一统一交：" too: the list below, and when it goes in together
// ("以下周末作业下周一到校交给组长：": the kind of work, where it goes in and to whom, the same)
const HAND_IN_HEADING = /^(?:(?:以下|下面|下列)的?(?:周末|假期|今晚|今天|今日|本周)?的?(?:作业|各项|内容)?(?:都|均|请|需)?)?(?:明天|后天|(?:下|本|这)?(?:周|星期)[一二三四五六日天]|\d{1,2}\s*月\s*\d{1,2}\s*[日号])(?:\s*[（(][^（()）]{1,10}[)）])?(?:前|之前)?(?:到校|返校|上课前|早读前?)?(?:要|需要|需)?(?:统一|一起|一并)?(?:交|上交|提交|完成|检查)(?:给(?:小?组长|课代表|科代表|班长|老师))?(?:的(?:作业|任务)(?:如下|有)?)?$/;
const LEAD_IN = /[，,](?:(?:回家|课后)?请(?:孩子|同学们|同学|大家)们?(?:完成)?|请?(?:各位)?(?:家长)?们?(?:督促|提醒)(?:孩子|学生)们?(?:认真|按时|及时)?完成|(?:回家|课后)?请?(?:完成)?(?:以下|如下)?作业(?:如下|是|有|为)?)[：:]$/;
// "3.10交": a day written M.D only right before what is done on it
const DATE_WORD = '(?:大后天|后天|今天|今晚|今日|明天|明早|明晚|明日|(?:下下|下|本|这)?(?:周|星期|礼拜)[一二三四五六日天]|\\d{1,2}\\s*月\\s*\\d{1,2}\\s*[日号]|\\d{1,2}\\s*[日号]|' +
  '(?<![\\d.])\\d{1,2}[./]\\d{1,2}(?=\\s*(?:前|之前|以前|交|上交|提交|收|检查|截止|完成)))';
// A due phrase on its own belongs to the item before it: "周四检查", "明天交", "周五前交", "（下周一默写）".
// "（周日晚上前完成）": a time of the day may come before 前
// "明天课前组长检查": who checks it may come before the check
// ("明天课上讲评" under the last piece of work: the day it is gone over in class, the same)
const DUE_ONLY = new RegExp('^[（(【\\[]?\\s*' + DATE_WORD + '(?:前|之前|以前)?(?:(?:早上|上午|中午|下午|晚上)(?:前|之前|以前)|第[一二三四五六七八\\d]节课?前|[早晚]自习前?|(?:晚上?|早上)?(?:返校|到校)时?(?=交|上交|收)|上课前|(?:[\\u3400-\\u9fff]{2})?课前|早读前?|早上|上午|中午|下午|晚上|放学前|课上|课堂上)?' +
  '(?:(?:由)?(?:小?组长|课代表|科代表|班长|老师|家长)(?:统一)?(?=检查|抽查|抽背|听写|默写|收))?' +
  '(?:交|上交|提交|收|检查|抽查|抽背|默写|听写|小测|测验|讲评|评讲|讲解|背诵|完成|截止)?(?:背诵|默写|听写)?\\s*[）)】\\]]?[。.！!]*$');
// Leading punctuation and symbol bullets (⭐ ✅ ▶ …); brackets and quotes stay, they are part of the text.
// "…3.英语读课文 都是明天交": said of all of them, the phrase is no part of the last
// "…英语听力训练一套，明天都要交": 都 after the day says the same
const LIST_DUE = new RegExp('(?:[\\s，,]\\s*|(?=都是|均是|一律))(都是|都|均|一律|全部)?(' + DATE_WORD + '(?:前|之前|以前)?(?:上课前|课前|早读|早上)?(?:都|均|全部|一律)?我?(?:要|需要|需|会)?(?:交|上交|提交|收|检查|抽查|完成|截止))[。.！!]*\\s*$');
// "…, Science: label the plant, due tomorrow": the same in English (the empty group stands where 都 would)
const ENGLISH_LIST_DUE = /(?:[\s，,]\s*)()((?:due|hand (?:it|them|everything) in|to be handed in)\s+(?:on\s+|by\s+)?(?:tomorrow|(?:next\s+)?(?:mon|tues|wednes|thurs|fri|satur|sun)day))[.!]*\s*$/i;
const BULLET = /^(?:[\s。，,！!？?；;\u2190-\u21ff\u2600-\u27bf\u2b00-\u2bff\u25a0-\u25ff\ufe0f\u200d]|[\ud83c-\ud83e][\udc00-\udfff])+/;
// A sentence that only says when the work is handed in: "明天早读前交到组长处".
const DUE_SENTENCE = new RegExp('^' + DATE_WORD + '(?:前|之前|以前)?(?:第[一二三四五六七八\\d]节课?前|[早晚]自习前?|上课前|课前|早读前?|早上|上午|中午|下午|晚上|放学前)?' +
  '(?:\\d{1,2}[:：]\\d{2})?(?:前|之前|以前)?(?:在[^，,。；;！!]{1,8}?)?(?:交|上交|提交|收)(?:到|给)?[^，,。；;！!]{0,8}$');
// Only when and where, nothing handed in named: "今晚22:00前在钉钉提交", "明早交到课代表处".
const HAND_IN_AT = new RegExp('^' + DATE_WORD + '(?:前|之前|以前)?(?:第[一二三四五六七八\\d]节课?前|[早晚]自习前?|上课前|课前|早读前?|早上|上午|中午|下午|晚上|放学前)?' +
  '(?:\\d{1,2}[:：]\\d{2})?(?:前|之前|以前)?(?:在[^，,。；;！!]{1,8}?)?(?:交|上交|提交|收)(?:(?:到|给|至)[^，,。；;！!]{1,8})?$');
// "返校后统一交", "以上作业开学后交": all of it goes in when school starts again, a day the notice does not name
// ("开学报到时统一交给课代表": the day they report back the same)
const ON_RETURN = /^(?:(?:以上|上述|所有|全部)的?(?:作业|各项|内容)?(?:都|均)?(?:在)?)?(?:返校|开学|收假|假期结束)(?:报到|报道|到校|返校)?(?:后|时|当天|第一天)?(?:由(?:各科|各学科)?(?:课代表|科代表|小?组长|班长|老师))?(?:统一|一起|一并|集中)?(?:交|上交|提交|检查|收)(?:齐)?(?:给|到)?(?:[\u3400-\u9fff]{0,6})$/;
// "请课代表明早收作业": who collects the work, and when
const COLLECTED = new RegExp('^请?(?:各科|[\\u3400-\\u9fff]{2,4}?)?(?:课代表|科代表|小?组长|班长)[^，,。；;]{0,4}?' + DATE_WORD + '[^，,。；;]{0,6}?(?:统一)?(?:收|收齐|收取|检查)(?:作业|作业本)?$');
// A due line that says everything goes in together: "下周一早上统一交".
const TOGETHER_DUE = new RegExp('^' + DATE_WORD + '[^，,。；;]{0,8}(?:(?:统一|一起|一并|集中)(?:交|上交|提交|收|检查)|收齐)[^，,。；;]{0,8}$');
// "下周安排：", "下周作业": a heading of next week's, whose bare weekdays ("周三下午运动会") are that week's
const NEXT_WEEK = /^(?:[【\[]\s*)?(?:下周|下个?星期|下个?礼拜)(?![一二三四五六日天])/;
// "本周英语作业：\n周三：…": under a heading of this week's, a bare weekday is this week's, today's too
const THIS_WEEK = /^(?:[【\[]\s*)?(?:本周|这周|本星期|这个?星期)(?![一二三四五六日天])/;
// "六年级下周安排：", "高二（3）班本周作业：": the class it is for comes first, the week it names still counts
const WEEK_FOR = /^(?:[【\[]\s*)?(?:(?:[初高][一二三](?:年级)?|[一二三四五六七八九]年级|[一二三四五六七八九](?=\s*[（(]?\d))?\s*(?:[（(]?\d{1,2}[)）]?\s*班)?(?:全体)?)\s*/;
function weekNamed(heading) {
  const h = heading.replace(WEEK_FOR, '');
  return NEXT_WEEK.test(h) ? '下' : THIS_WEEK.test(h) ? '本' : '';
}
const BARE_WEEKDAY = /(?<![下本这上每])((?:周|星期|礼拜)(?=[一二三四五六日天]))/g;
// "明天小测：化学方程式": a label that starts with a day names when, not a subject.
const DATED_LABEL = new RegExp('^' + DATE_WORD);
// "明天上课检查": a day and the check made on it
const CHECKED_ON = new RegExp(DATE_WORD + '[^，,。；;]{0,4}?(?:抽查|检查|抽背|默写|听写|交|收)');
const DATE_IN = new RegExp(DATE_WORD);
// "3月10日（周一）：", "周五（3月7日）：": a label's day may say its weekday or its date after it
const LABEL_DAY = DATE_WORD + '(?:\\s*[（(](?:(?:周|星期)[一二三四五六日天]|\\d{1,2}\\s*月\\s*\\d{1,2}\\s*[日号])[)）])?';
const DAY_LABEL = new RegExp('^' + LABEL_DAY + '\\s*[：:]');
const DAY_PREFIX = new RegExp('^' + LABEL_DAY + '(?:上午|下午|晚上)?\\s*[：:]?\\s*(?=\\S)');
const DAY_ONLY = new RegExp('^\\s*(?:' + LABEL_DAY + ')\\s*$');
const DAY_SPACED = new RegExp('^(?:' + LABEL_DAY + ')(?:上午|下午|晚上)?\\s+(?=\\S)');
// "以上作业明天早上交给组长，组长收齐后交给课代表": who hands it on after is part of saying when
const ALL_DUE = new RegExp('^(?:(?:以上|上述|所有|全部|这些)的?(?:作业|各项|内容)[^，,。；;]{0,20}' +
  '(?:[，,][^，,。；;]{0,12}(?:收齐|统一|交给|交到|上交)[^，,。；;]{0,10})?' +
  // "都是明天交", "以上明天交"
  '|(?:都是|都|均|一律|以上|上述)' + DATE_WORD + '(?:前|之前)?(?:交|上交|提交|收|检查)' +
  // "各科作业请按时完成，明早7:20前交到课代表处"
  '|(?:以上|上述|所有|全部|这些|各科)的?(?:作业|各项|内容)(?:请|要|需)?(?:按时|认真|及时|独立)?完成[，,]\\s*' + DUE_SENTENCE.source.slice(1, -1) + ')$');
// "作业明天早读前交给各科课代表": the work, unnamed, and when it goes in
// "周一交作业" and "明天课代表收齐交给各科老师" the same
const WORK_DUE = new RegExp('^(?:(?:各科|今天的?|今晚的?|今日的?)?作业' + DUE_SENTENCE.source.slice(1, -1) +
  '|' + DATE_WORD + '(?:前|之前|以前)?(?:早读|早上|上午)?(?:前|之前)?(?:统一)?(?:交|上交|提交)(?:作业|作业本)' +
  '|' + DATE_WORD + '(?:早读|早上|上午)?(?:由)?(?:各科)?(?:课代表|科代表|小?组长|班长)(?:统一)?(?:收|收齐|收取|检查)(?:作业|作业本)?(?:[，,]?后?(?:交给|交到)[^，,。；;]{1,8})?)$');
// "今晚8点前完成哦", "晚上9点前在小程序提交": a time of day by which to finish, alone after the work, is when all of it
// is done; an evening named by no day is this one ("以上今晚8:30前完成哦", "所有作业请在明早7点前提交": said of all of it, the same)
const FINISH_BY = new RegExp('^(?:(?:以上|上述|所有|全部|这些)的?(?:作业|各项|内容|任务)?|(?:各科|今天的?|今晚的?|今日的?)?作业)?(?:都|均|全部)?(?:请|要|需要?|记得|务必)?(?:大家|同学们|孩子们|宝贝们)?(?:都|均)?(?:请|要|需要?|记得|务必)?(?:在|于)?(?:' + DATE_WORD + '(?:上课前|早读前?|早上|上午|中午|下午|晚上)?|晚上|下午)\\d{1,2}(?:[:：]\\d{2}|点(?:半|\\d{1,2}分?)?)(?:前|之前|以前)(?:在[^，,。；;！!]{1,8}?)?(?:全部|都)?(?:拍照|拍视频)?(?:完成|提交|上交|交|上传|打卡)(?:作业)?(?:打卡|照片|视频|截图)?(?:哦|喔|哈|呀|啊|吧)?$');
// "Due: tomorrow morning.", "All due on Friday": the same in English
// "Homework is due on Monday." too
// ("All due by 8:30 tonight" too: an hour before the day)
const ENGLISH_ALL_DUE = /^(?:(?:all|everything|(?:all )?(?:the |this |tonight'?s |this week'?s )?homework|it all|all of it) (?:is |are )?)?(?:due|hand (?:it|them|everything) in)\s*[:：]?\s*(?:by |on |before )?(?:\d{1,2}(?:[:.]\d{2})?\s*(?:am|pm)?\s+)?(?:tomorrow|tonight|(?:mon|tues|wednes|thurs|fri|satur|sun)day)(?: (?:morning|afternoon|evening|night))?$/i;
// "Just a quick reminder about tonight's homework.", "Please see tonight's homework below.": a sentence about the homework
// that names no work, no number and no day it is due introduces it
const ENGLISH_ABOUT_HOMEWORK = /^(?:(?:just )?(?:a )?(?:quick |friendly |short )?(?:reminder|note|update)s? (?:about|on|of|for) |please (?:see|find|check) (?:below |attached )?|(?:below|here) (?:is|are) )(?:the |your |this week'?s |tonight'?s |today'?s |our )?(?:homework|tasks)(?: for (?:tonight|today|this week))?(?: below| attached)?[.!:]?$/i;
// "A quick update for this week.": the same, of the week's news
const ENGLISH_UPDATE = /^(?:just )?(?:a )?(?:quick |short |brief )?update (?:for|on) (?:this|the) week[.!:]?$/i;
// "A quick update before next week's Sports Day:", "A quick reminder for Economics and Biology:": a line announcing
// what follows, alone before its colon, is no work of its own (with words after the colon it is what it says; one
// naming a day, "Reminders for Friday:", dates the lines under it)
const ENGLISH_UPDATE_HEADING = /^(?![^:]*\b(?:(?:mon|tues|wednes|thurs|fri|satur|sun)day|tomorrow|tonight|today|jan|feb|mar|apr|may|jun|jul|aug|sept?|oct|nov|dec)[a-z]*\b)(?![^:]*\d)(?:just )?(?:a |some )?(?:quick |short |brief |friendly |few )?(?:update|reminder|note)s? (?:before|ahead of|for|about|on|regarding) [a-z0-9'’ ,&-]{1,60}:$/i;
// "Hope you had a great day 😊", "Well done everyone!", "We are so proud of you": talk in English, with no work in it
const ENGLISH_TALK = /^(?:what an? [a-z]+ (?:week|day|term|trip)|(?:the children|the class|everyone|we all|the kids) (?:loved|enjoyed|had (?:a |so much )?(?:great|lovely|wonderful|fantastic|fun)\b)[^.!?]{0,50}|(?:i |we )?hope (?:you|everyone|all of you|your)\b[^.!?]{0,50}|(?:enjoy|have fun)(?: (?:the|your) [a-z ]{1,20})?|happy (?:mon|tues|wednes|thurs|fri|satur|sun)day(?: (?:everyone|all))?|(?:well done|great (?:job|work)|good job|fantastic|amazing|brilliant)(?: (?:everyone|all|class|today|again))*|(?:we are|i am|i'm|we're) (?:so |very |really )?(?:proud|happy|pleased|delighted) (?:of|with) (?:you|everyone|all|the class|our (?:class|children|students|pupils))\b[^.!?]{0,30})[.!]*$/i;
// "What a busy week! The children loved our trip to the farm.": every sentence of it talk
function englishTalk(core) {
  if (ENGLISH_WORK.test(core) || /[\u3400-\u9fff]/.test(core)) return false;
  const sentences = core.split(/(?<=[.!?])\s+/).map((t) => t.trim()).filter((t) => t);
  return sentences.length > 0 && sentences.length <= 3 && sentences.every((t) => ENGLISH_TALK.test(t) || LESSON_NEWS.test(t.replace(/[.!]+$/, '')));
}
// A line with work in it is never taken for an introduction ("完成今天的作业" is an item), unless it
// points at what follows ("请督促孩子完成以下作业").
const WORK = /完成|订正|预习|复习|背|抄|写|读|做|练|默|听|看|画|改|查|交|口算|计算|作文|报告/;
const ENGLISH_NOT_SUBJECT = /^(?:Homework|Tonight|Today|Tomorrow|Weekend|Tips?|Reminders?|Remember|Optional|Extra|Bonus|Challenge|Notes?|Notice|Due|Deadline|Important|Attention|Please|Time|Date|Place|Venue|Where|When|Bring|Wear|Also|Tasks?|Required|Compulsory|Materials?|Subject|Topic|Title|Answers?|Questions?|Example|Contact|Email|Phone|Location|Cost|Fee|Dear|Hello|Teacher|Class|Grade|Year|Week|Unit|Page|Total|Mon|Tue|Wed|Thu|Fri|Sat|Sun|(?:Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day)$/;
const ENGLISH_WORK = /\b(?:read|write|writing|finish|complete|copy|recite|review|revise|practi[cs]e|prepare|hand in|learn|listen|worksheet|workbook|essay|test|quiz|dictation|report)\b/i;
// "下周一数学单元测验": a test of a subject is that subject's, as its work is
// …and so is an online lesson of it ("今晚7:00 语文网课")
const TEST = /测验|考试|测试|小测|检测|月考|周测|网课|直播课|讲评/;
// "周三：英语口语展示", "周四：语文演讲比赛": what the class does in a subject's lesson on a day of a plan, that the pupil
// prepares for ("周三：英语老师请假", "周四：数学课调到下午" only say how the day runs)
const CLASS_ACTIVITY = /展示|演讲|汇报|比赛|竞赛|朗诵|表演|实验|考核|辩论|答辩|口语|presentation|speaking|performance|experiment|practical/i;
// A clause saying there is no work ("…，今晚不布置作业") introduces none.
// "…已经上传到班级群相册，请查看": asking to look where the work was posted is no work either.
// "高二（3）班月考复习安排", "初一年级第一次月考安排", "一（3）班家长开放日通知📣", "高三（2）班家长群消息：": a class's
// or a grade's plan, notice or message, by its title alone, heads what follows and is no item. One naming a subject
// heads that subject's lines; one asking something ("…请家长签字的通知") or naming the work is left to the rules for those.
const CLASS_NOTICE = /^[\u3400-\u9fff\d（()）]{0,16}?(?:安排|通知|消息|公告|计划|须知|告知书)$/;
function classNotice(core, subjects, other) {
  const at = classOpening(core), rest = core.slice(at).trim();
  return at > 0 && CLASS_NOTICE.test(rest) && !/[请交带签]|作业|任务|打卡/.test(rest) && !subjects.some((s) => s.length > 1 && s !== other && rest.indexOf(s) >= 0);
}
const SUBJECT_PLAN = /^(?:(?:下周|本周|这周|下个?星期|本星期)\s*(?:[（(][\d.\/月日号\s~～至到—–-]{3,16}[）)])?|[（(][\d.\/月日号\s~～至到—–-]{3,16}[）)])\s*([\u3400-\u9fff]{2,4}?)(?:背诵|默写|听写|检查|抽查|复习|练习|打卡|阅读)*(?:检查)?(?:安排|计划|任务表|日程)$/;
function subjectPlan(core, subjects, other) {
  const p = SUBJECT_PLAN.exec(core), named = p && subjects.indexOf(p[1]) >= 0 && p[1];
  return named && named !== other ? named : null;
}
function isPreamble(text) {
  // "跳绳，每日打卡", "每天跳绳10分钟，在班级小管家打卡": a check-in said after the work on its line is how it is handed in,
  // no heading (an address before it, "同学们，今日打卡", still heads)
  const checkIn = /^(.+?)[，,]\s*[^，,]{0,12}打卡[。！!～~]*$/.exec(text);
  if (checkIn && !GREETING.test(stripEnd(checkIn[1], NOT_WORD))) return false;
  // "以下是今天的作业，请家长们查收～": asked to look at it, as "，请查看" is
  const asked = text.replace(/[，,]\s*请(?:各位)?(?:家长们?|大家|同学们?)?(?:及时)?(?:注意)?(?:查看|查收)[哦～~]*$/, '');
  // ("每天跳绳10分钟，在班级小管家打卡": where the check-in is made says how to do the work, it heads none)
  return (PREAMBLE.test(text) || PREAMBLE.test(asked)) && (!WORK.test(asked) || /以下|如下|下面/.test(text)) && !/(?:不布置|不留|没有|没布置|无)(?:书面|笔头)?作业/.test(text) &&
    !/在[^，,。；;]{1,10}打卡$/.test(text);
}
const LEAD_MARK = /^(?:[-*•·●○◆■▪]\s*|[Qq]\d{1,2}\s*[.．:：)）]\s*|[—–](?![—–])\s*|\d{1,2}\s*[.、．)）](?!\d)\s*|[（(]\s*\d{1,2}\s*[)）]\s*|[①-⑳]\s*|[一二三四五六七八九十]{1,3}\s*(?:[、．]|\.(?![\d.]))\s*|第[一二三四五六七八九十]{1,3}\s*[、．，,]\s*|第[一二三四五六七八九十]{1,3}项\s*[：:、．]\s*|\d\ufe0f?\u20e3\s*|[（(]\s*[一二三四五六七八九十]{1,3}\s*[)）]\s*|[A-F][.．)）]\s+|[一二三四五六七八九]是(?=\S))/;

// What opens a piece of work after "数学是…", "数学作业是…" said by voice: a task's verb or its material
// ("…家长计时英语是跟读第二单元的歌谣": reading after a recording or aloud, the same)
const TASK_AFTER = '(?:[做写背读抄听练预复订完默把整准熟查改算找画看口]|跟读|朗读|认读|课时|练习|试卷|卷子|课本|学案|导学案|《)';
// What joins subjects' names in one heading: "历史、地理", "Maths and English"
const JOINED = '(?:\\s*[、，,和及与/&]\\s*|\\s+and\\s+)';
function escRe(s) { return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); }
function isLatin(s) { return /^[A-Za-z.]+$/.test(s); }
function subjectMatcher(subjects) {
  let lookup = {}, names = [];
  function add(name, subject) {
    let k = name.toLowerCase();
    if (Object.prototype.hasOwnProperty.call(lookup, k)) return;
    lookup[k] = subject;
    names.push(name);
  }
  subjects.forEach(function (s) { add(s, s); });
  SUBJECT_GROUPS.forEach(function (g) {
    let target = null;
    for (let i = 0; i < g.length && !target; i++) if (subjects.indexOf(g[i]) >= 0) target = g[i];
    g.forEach(function (n) { add(n, target); });     // null: a school subject the user has not listed
  });
  names.sort(function (a, b) { return b.length - a.length; });
  let all = names.map(escRe).join('|');
  let han = names.filter(function (n) { return n.length >= 2 && !isLatin(n); }).map(escRe).join('|');
  let short = names.filter(function (n) { return n.length < 2 && !isLatin(n); }).map(escRe).join('|');
  // "数学作业是练习册第10页", "今天语文作业是背诵": a day before the name only with 作业 after it
  // …and said by voice with no mark, before a space or what is to be done: "今天语文 背诵…", "今晚的作业语文把生字组词"
  const hanHead = (guard) => han ? '|(?:(?:今天|今日|今晚)的?(?=(?:' + han + ')作业)|(?:今天|今日|今晚)的?(?:家庭)?作业(?:是|有)?(?=(?:' + han + ')(?:就是|是|为)?' + TASK_AFTER + ')|(?:今天|今日|今晚)(?=(?:' + han + ')\\s))?(' + han + ')' + guard + '(?:作业(?:就是|是|为)?|(?:就是|是|为|的话|的(?=课时|练习|试卷|卷子|学案|导学案))(?=' + TASK_AFTER + '))?(?:\\s+|(?=\\S))' : '';
  // "【高二(3)班 化学】", "【语文·张老师】": a class before the name in a bracketed heading, its teacher after it
  const klass = '(?:(?:[初高][一二三]|[一二三四五六七八九]年级)\\s*(?:[（(]?\\d{1,2}[)）]?\\s*班)?\\s*|[（(]?\\d{1,2}[)）]?\\s*班\\s*)?';
  const headPattern = (hanGuard, inside) => '(?:[【\\[〔]\\s*' + klass + '(' + all + ')\\s*(?:作业|打卡|任务)?(?:\\s*[·・•]\\s*[^】\\]〕]{1,8})?\\s*[】\\]〕]\\s*[：:]?\\s*' +
    '|(?:(?:今天|今日|今晚|本周|周末)的?(?:只有|就只有|只)?|(?:today|tonight)\'?s\\s+|(?:[初高][一二三]|[一二三四五六七八九]年级)(?:\\s*[（(]?\\d{1,2}[)）]?\\s*班)?)?(' + all + ')\\s*(?:(?:今日|今天|今晚|家庭|周末|课后|分层|小组|打卡)?的?作业|小?练习|(?:打卡)?小?任务|(?:homework|hw)(?:\\s+(?:for|of)\\s+[A-Za-z][A-Za-z0-9 -]{0,19}|\\s+due\\s+[A-Za-z]{3,12})?)?' +
      // "English Homework 3.5", "数学作业 2025.3.5": after the word for homework, a day written M.D is the heading's own
      '(?:(?<=作业|homework|hw)\\s*(?:(?:\\d{4}[./])?\\d{1,2}[./]\\d{1,2}(?![\\d./])|' + MONTH_DAY + '))?' + HEAD_NOTE + '(?:\\s*' + SPELT_DAY + '(?=\\s*[：:]))?\\s*(?:[：:]\\s*|(?:[–—－]{1,2}|-{1,2}(?![A-Za-z]))\\s*|[/／](?!\\s*(?:' + all + '))\\s*' + (inside ? '|(?<=作业|练习|任务|homework|hw)$' : '|$') + ')' +
    hanHead(hanGuard) + (short ? '|(' + short + ')\\s+(?=\\S)' : '') + ')';
  const pattern = headPattern('');
  // Inside a line a name running into its lesson, teacher or test ("，语文课要讲节气", "，数学考试用") starts nothing,
  // nor one ending it ("label 5 places in English") unless it says it heads work ("英语作业 English Homework").
  // …nor one whose 作业 is a sentence's subject ("，今晚的数学作业可以明天在学校补"), nor another name of a subject naming
  // a part of the work ("，拼音部分让孩子独立完成": 拼音 is a part of 语文's; "物理部分做1-8题" and "拼音部分：" still head)
  const aliases = names.filter((n) => n.length >= 2 && !isLatin(n) && subjects.indexOf(n) < 0).map(escRe).join('|');
  const partOfWork = aliases ? '|(?<=' + aliases + ')(?:部分|板块)(?!\\s*[：:])' : '';
  const inlinePattern = headPattern('(?!课(?![本文外时])|老师|课代表|考试|测验|测试|小测|网课|直播' + partOfWork + '|作业(?![是为如就：:\\s做写背读抄听练预复订完默]))', true);
  // "背古诗数学作业做口算": typed by voice with no mark at all, a name and 作业 before what is to be done start its work
  // ("…三遍数学作业是口算一页", "…第三节然后化学作业是学案第十页" too: what is done may open on its material)
  // ("今天作业语文背课文数学做口算英语读单词": once a name opened the line's work, a name running into what is to be done
  // starts the next subject's; a name the work is done in or on stays: "每天坚持英语听力", "学了语文读书方法", "订正数学做错的题")
  // ("…第四十页明天交英语就是听读…", "…课文明天早读检查物理是练习册…": a due phrase closes one subject's work, and a name
  // with 是 after it opens the next; "明天交英语作业本" hands in that subject's book)
  const runOn = han ? '|(?<=[\\u3400-\\u9fff])(?<!今天|今日|今晚|的|做|写|交|检查|完成|订正)(?=(?:' + han + ')(?:作业(?:就是|是|为)?|就是|是|为)' + TASK_AFTER + ')' +
    '|(?<=[\\u3400-\\u9fff]' + DATE_WORD + '(?:早读|早自习|上课前|课前|课上)?(?:前|之前)?(?:交|上交|检查|抽查|默写|听写))(?=(?:' + han + ')(?:作业(?:就是|是|为)|就是|是|为)' + TASK_AFTER + ')' +
    '|(?<=(?:^|[\\s，,：:])(?:(?:今天|今日|今晚)的?(?:作业)?)?(?:' + han + ')[^\\s\\n，,；;。：:]{2,40})(?<!的|了|做|写|读|背|抄|听|交|上|学|和|与|及|或|把|给|为|用|在|坚持|检查|完成|预习|复习)' +
    '(?=(?:' + han + ')(?:把|做(?![过错完好了])|读(?![过了])|背(?![过了])|写(?![过错完了])|抄|听(?![力过了])|预习|复习|订正|完成|默写|熟读))' : '';
  let other = subjects.indexOf('其他') >= 0 ? '其他' : (subjects.indexOf('其它') >= 0 ? '其它' : subjects[subjects.length - 1]);
  return {
    head: new RegExp('^' + pattern, 'i'),
    // "语、数、英作业": a heading naming several subjects, whose own lines follow
    listHeading: new RegExp('^(?:' + all + ')(?:\\s*[、，,和及与/]\\s*(?:' + all + '))+\\s*的?(?:作业|homework)(?:如下)?$', 'i'),
    // "Year 9 Science & Maths", "语文、数学": subjects' names alone, a class's before them, head the lines that name each
    namesOnly: new RegExp('^(?:(?:year|grade|class|form)\\s*\\d{1,2}[a-z]?\\s+|(?:[初高][一二三]|[一二三四五六七八九]年级)\\s*(?:[（(]?\\d{1,2}[)）]?\\s*班)?\\s*)?(?:' + all + ')(?:' + JOINED + '(?:' + all + '))+$', 'i'),
    // "3月13日上午 数学 下午 物理": each part of the day may have its own
    timetable: new RegExp('^(?:' + HEADING_DAY + ')+(?:\\s*(?:上午|下午|晚上|\\d{1,2}[:：]\\d{2}(?:\\s*[-~～至到—]\\s*\\d{1,2}[:：]\\d{2})?))?\\s*' +
      '((?:' + all + ')(?:' + JOINED + '(?:' + all + '))*)(?:\\s*(?:上午|下午|晚上|\\d{1,2}[:：]\\d{2}(?:\\s*[-~～至到—]\\s*\\d{1,2}[:：]\\d{2})?)\\s*' +
      '(?:' + all + ')(?:' + JOINED + '(?:' + all + '))*)*$', 'i'),
    // "明天早读交语文和英语", "语文、英语明天交": when the named subjects' work goes in
    dueFor: new RegExp('^(?:' + DATE_WORD + '(?:前|之前)?(?:早读|早上|上午|课前|上课前)?(?:前|之前)?(?:交|上交|提交|检查|收)((?:' + all + ')(?:' + JOINED +
      '(?:' + all + '))*)(?:的?作业)?|((?:' + all + ')(?:' + JOINED + '(?:' + all + '))*)(?:的?作业)?(?:都|均)?' + DATE_WORD +
      '(?:前|之前)?(?:早读|早上|上午|课前|上课前)?(?:前|之前)?(?:统一|一起)?(?:交|上交|提交|检查|收))$', 'i'),
    // "高一数学 3月5日": a subject and the day, a heading over the lines that follow
    // "高一(2)班 语文": a class and the subject, the same
    dayHeading: new RegExp('^(?:[初高][一二三]|[一二三四五六七八九]年级)?\\s*(?:(' + all + ')\\s*(?:作业)?(?:' + HEADING_DAY + ')+|' +
      '[（(]?\\d{1,2}[)）]?\\s*班\\s*(' + all + ')\\s*(?:作业)?(?:' + HEADING_DAY + ')*)$', 'i'),
    inline: new RegExp('(^|[\\s；;。，,！!？?|｜]' + runOn + ')(?=' + inlinePattern + ')', 'gi'),
    // "数学试卷一张、英语作文一篇": in a line that opens with a subject, 、 parts subjects too
    inlineList: new RegExp('(^|[\\s；;。，,！!？?、|｜]' + runOn + ')(?=' + inlinePattern + ')', 'gi'),
    // "历史、地理：复习本周所学内容": one piece of work for several subjects
    sharedHead: new RegExp('^((?:' + all + ')(?:' + JOINED + '(?:' + all + '))+)\\s*[：:]\\s*(\\S[\\s\\S]*)$', 'i'),
    // "…单词，然后数学做…": a word that only goes on to the next subject is no part of either's work; "还有数学的三角板"
    // goes on with the same thing
    connective: han ? new RegExp('([，,；;\\s]|(?<=[\\u3400-\\u9fff])(?=然后(?:' + han + ')(?:作业|就?是)))(?:然后|还有|再有|以及)(?=(?:' + han + ')(?!的(?!话)|课|老师|考试))', 'g') : null,
    subjectOf: function (name) { let s = lookup[name.toLowerCase()]; return s === undefined ? null : s; },
    other: other
  };
}
// The words of a line that only says work follows: who, when, "what is to be done", "the following", "things to do tonight"
// ("今天老师给大家布置一个小任务哦：" too)
const LEAD_IN_WORDS = /今天|今晚|今日|明天|晚上|回家|在家|我们|大家|老师|给|布置|留|小|哦|啦|同学们?|孩子们?|家长们?|宝贝们?|小朋友们?|一定|需要|要|请|的|事情?|东西|内容|如下|以下|下面|作业|任务|完成|做|有|是|准备|注意|记得|这些|哪些|主要|包括|具体|安排|清单|[\d一二两三四五六七八九十几]\s*[件项个样]|\b(?:things?|to|do|tonight|today|for|the|please|what|you|your|we|need|needs|will|here|are|is|list|of|tasks?|homework|todo|done|be|this|week|following|remember)\b|[^0-9A-Za-z\u3400-\u9fff]/gi;
// Words of the work that a photo's text, read back line by line, breaks in two ("阅读\n理解", "练习\n册"); a word whose
// halves end and open lines of their own ("作业\n本周…", "3月5日\n记得…", "本周\n记得…") is not among them
const WORK_WORDS = ['阅读理解', '日积月累', '语文园地', '练习册', '课外书', '思维导图', '同步练习', '基础训练', '补充习题', '课时练', '导学案', '知识点', '错题本',
  '课后题', '课后练习', '口算本', '练字本', '生字本', '试卷', '课文', '单词', '短语', '古诗', '作文',
  '听写', '默写', '背诵', '预习', '复习', '订正', '朗读', '抄写', '读后感', '手抄报', '实验报告', '单元检测', '方程式'];
function brokenWord(before, after) {
  return WORK_WORDS.some((w) => {
    for (let k = 1; k < w.length; k++) if (before.endsWith(w.slice(0, k)) && after.startsWith(w.slice(k))) return true;
    return false;
  });
}
// "背诵《学弈》 默写《两小儿辩日》 预习第15课": tasks a space apart, each opening on what is to be done, are a list;
// "抄写 Unit 3 单词" or "必做 练习卷" is one piece of work.
const TASK_VERB = /^(?:背诵|默写|预习|复习|订正|抄写|听写|朗读|熟读|阅读|完成|背会|背熟)(?=\S)/;
function spacedTasks(text) {
  const parts = text.split(' ');
  return parts.length > 1 && parts.length <= 8 && parts.every((p) => TASK_VERB.test(p) && !/[A-Za-z]/.test(p)) ? parts : [text];
}
// Trimming loops rather than /[…]+$/: such a pattern retries at every position of a long run of separators,
// and a pasted notice may hold tens of thousands of them.
function stripEnd(text, oneChar) {
  let i = text.length;
  while (i > 0 && oneChar.test(text.charAt(i - 1))) i--;
  return text.slice(0, i);
}
function stripStart(text, oneChar) {
  let i = 0;
  while (i < text.length && oneChar.test(text.charAt(i))) i++;
  return text.slice(i);
}
// "背课文 | 数学：口算": a bar parts pieces of work as a semicolon does
const SEPARATOR = /[\s，,；;、。：:|｜]/, NOT_WORD = /[^0-9A-Za-z\u3400-\u9fff]/;
const END_SEPARATOR = /[\s，,；;、。：:|｜~～!！]/;      // a closing tilde or ! is a tone of voice ("带好跳绳哦～"), no word
// Faces, hands and hearts closing an item are a tone of voice, as a closing tilde is ("有体育课哦😊"); a thing drawn
// there is part of the work ("读书笔记一篇✍️"), and a flower stays as the teacher put it ("有体育活动🌸"). Read from the
// end by a loop, as the decoration of sign-offs is.
function isFace(cp) {
  return (cp >= 0x1f600 && cp <= 0x1f64f) || (cp >= 0x1f910 && cp <= 0x1f92f) || (cp >= 0x1f970 && cp <= 0x1f97a) ||
    (cp >= 0x1f44a && cp <= 0x1f450) || (cp >= 0x1f493 && cp <= 0x1f49f) || cp === 0x263a || cp === 0x2764 || cp === 0x1f4aa;
}
function withoutFaces(text) {
  let i = text.length, kept = i;
  while (i > 0) {
    const c = text.charCodeAt(i - 1);
    if (c === 0x20 || c === 0xfe0f || c === 0x200d) { i--; continue; }
    const cp = i > 1 ? text.codePointAt(i - 2) : c;
    if (cp > 0xffff && cp >= 0x1f3fb && cp <= 0x1f3ff) { i -= 2; continue; }      // a skin tone goes with its hand
    if (cp > 0xffff && isFace(cp)) { i -= 2; kept = i; continue; }
    if (isFace(c)) { i--; kept = i; continue; }
    break;
  }
  // "(๑•̀ㅂ•́)و✧": a face drawn in brackets, with a sign beyond ASCII and CJK punctuation in it ("（！）" is none)
  const drawn = KAOMOJI.exec(text.slice(0, kept));
  if (drawn && /[^\x00-\x7f\u3000-\u303f\uff00-\uffef]/.test(drawn[1])) kept = drawn.index;
  return hasWords(text.slice(0, kept)) ? text.slice(0, kept) : text;
}
const KAOMOJI = /[(（]([^()（）\u3400-\u9fffA-Za-z0-9\n]{1,12})[)）][^\s\u3400-\u9fffA-Za-z0-9()（）]{0,3}$/;
function tidy(text) {
  return stripEnd(stripEnd(stripStart(text.replace(/[ \t\u3000]+/g, ' '), SEPARATOR), END_SEPARATOR).replace(/([^.])\.$/, '$1'), END_SEPARATOR);
}
function hasWords(text) { return /[0-9A-Za-z\u3400-\u9fff\uf900-\ufaff]|[\ud800-\udbff]/.test(text); }
// Splits a line at its numbering. A number at the start of the line may be any; inside the line only a
// run 1, 2, 3… counts (a lone "1." is as likely a unit as a list), circled numbers always do.
function splitNumbered(line) {
  // "（1）口算（2）出题": a bracketed number shows where it starts, so one going on with a run needs no separator
  let re = /(^|[\s：:；;，,。.!！?？)）】》」”])?(?:(\d{1,2})\s*[.、．)）](?!\d)|[（(]\s*(\d{1,2})\s*[)）]|([一二三四五六七八九十]{1,3})\s*[、．])|([①-⑳])/g;
  let found = [], m;
  while ((m = re.exec(line))) {
    let at = m.index + (m[1] || '').length;
    let kind = m[2] ? 'd' : m[3] ? 'p' : m[4] ? 'c' : 'o';
    let n = m[2] ? +m[2] : m[3] ? +m[3] : m[4] ? '一二三四五六七八九十'.indexOf(m[4]) + 1 : 0;
    if (kind === 'c' && m[4].length > 1) n = 0;
    if (m[1] === undefined && m.index > 0 && kind !== 'o' && kind !== 'p') { re.lastIndex = m.index + 1; continue; }
    found.push({ at: at, kind: kind, n: n, bare: m[1] === undefined && m.index > 0 });
    if (re.lastIndex === m.index) re.lastIndex++;
  }
  let cuts = [], next = {}, lastTwo = {}, start = line.search(/\S/);
  found.forEach(function (f, i) { if (f.n === 2) lastTwo[f.kind] = i; });
  found.forEach(function (f, i) {
    if (f.kind === 'o') { cuts.push(f.at); return; }
    let atStart = f.at <= start;
    let ok = atStart ? true : next[f.kind] !== undefined ? f.n === next[f.kind] && (!f.bare || f.n > 1) : f.n === 1 && !f.bare && lastTwo[f.kind] > i;
    if (ok) { cuts.push(f.at); next[f.kind] = f.n + 1; }
  });
  let pieces = [], from = 0;
  cuts.forEach(function (c) { if (c > from) pieces.push(line.slice(from, c)); from = c; });
  pieces.push(line.slice(from));
  return pieces.map(function (text) { return { text: text, numbered: LEAD_MARK.test(text.trim()) }; });
}
// Splits a teacher's notice into items by subject. Pure: used by the paste sheet and when an AI answer is
// unusable. No word is lost: what fits no subject becomes an item of "其他" marked unsorted; only greetings,
// headings, sign-offs and talk that asks nothing (chatter.js) are left out. Items: {subject, text, due (YYYY-MM-DD or null)}, plus note/unsorted flags.
// "…将于3月14日（周五）开展春季研学活动…\n3. 当天穿校服": a line for "that day" is for the day of the event the notice
// named before it
const EVENT_ON = /将于|将在|举行|举办|开展|组织|进行/;
function onTheDay(items) {
  let eventDue = null;
  items.forEach((it) => {
    if (!it.due && eventDue && /^(?:活动|考试|比赛)?(?:当天|那天|当日)/.test(it.text)) it.due = eventDue;
    else if (it.due && EVENT_ON.test(it.text)) eventDue = it.due;
  });
}
export function splitNotice(text, opts) {
  opts = opts || {};
  const subjects = Array.isArray(opts.subjects) && opts.subjects.length ? opts.subjects : DEFAULT_SUBJECTS;
  const today = typeof opts.today === 'string' && parseDay(opts.today) ? opts.today : todayKey();
  let m = subjectMatcher(subjects);
  let other = m.other;
  let src = withoutFillers(wellFormed(cutText(String(text == null ? '' : text), MAX_SPLIT_CHARS)).replace(/\r\n?/g, '\n').replace(/[\u00a0\u3000\t]/g, ' ')
    .replace(/ {2,}/g, ' '))    // items keep one space of a run, and long runs would make the patterns retry
    // "#语文#": a topic's marks, as a chat writes them, head as brackets do
    .replace(/^#([^#\n]{1,12})#\s*/gm, '【$1】')
    // "**语文**：": bold as a chat app's markdown writes it
    .replace(/\*\*([^*\n]{1,40})\*\*/g, '$1')
    // "⑴订正 ⑵默写": numbers in brackets written as one character read as the bracketed numbers they are
    .replace(/[\u2474-\u2487]/g, (c) => '(' + (c.charCodeAt(0) - 0x2473) + ')')
    // "明天降温，请加衣服。另外，明天下午开家长会…": "另外" after a full stop turns to another matter, as a new line does
    .replace(/。(?=\s*(?:另外|此外)[，,]|\s*另[：:])/g, '。\n')
    // "…练习十一第\n3、4、5题", "每个\n两遍", "习题1、2、\n3、5", "Let's\nlearn": a line ending on a word that wants the
    // number or verb after it was broken in the middle (a photo's text read back), it goes on
    .replace(/(第|每[个篇题词行遍]|\d、) ?\n(?=[ \d一二两三四五六七八九十])/g, '$1')
    .replace(/\b([Ll]et['’]s) ?\n(?=[a-z])/g, '$1 ')
    // "预习课本第42页《\n三角形的内角和》", "第1、2\n、3题": a line ending on an opening bracket or quote, or one opening
    // on a mark that only goes on (、，》), was broken inside one piece of work
    .replace(/([《“「（(]) ?\n/g, '$1').replace(/ ?\n(?=[、，,》”」）)])/g, '')
    // "背诵课文并\n写一段感想", "Read chapter 3 and\nanswer the questions": a line ending on a word that joins it to
    // what follows (并, 和, 把, "and", "the") was broken in the middle; a heading's colon on the next line starts afresh,
    // and so does a number ("带尺子一把", "算出总和" end where they are)
    .replace(/(?<![总求参一两二三四五六七八九十几\d])(和|并|及|与|或|把|将|跟|以及|或者|并且|然后) ?\n(?=[\u3400-\u9fff《“])(?![^\n]{0,6}[：:])/g, '$1')
    .replace(/([A-Za-z0-9,.)] (?:and|or|the|an?|of|to|on|in|for|with|by|from|at|your|their|this|these|about|into)) ?\n(?=[a-z])/g, '$1 ')
    // "then check\nyour answers": a line that opens on a word that only goes on what came before
    .replace(/([a-z]) ?\n(?=(?:your|their|the|them|it|its|his|her)\s+[a-z])/g, '$1 ')
    // "完成第15课的阅读\n理解部分": a line broken inside a word of the work's own
    .replace(/([\u3400-\u9fff]{1,4}) ?\n([\u3400-\u9fff]{1,4})/g, (all, a, b) => brokenWord(a, b) ? a + b : all)
    // "读课文，\n并写出感想": a line ending on a comma goes on in the next, unless that opens a heading or a number
    .replace(/([\u3400-\u9fff》”）)A-Za-z0-9][，,]) ?\n(?=([^\n]*))/g, (all, end, next) =>
      /^[\u3400-\u9fff《“]/.test(next) && !LEAD_MARK.test(next) && !/^[^\n]{0,8}[：:]/.test(next) && !m.head.test(next) ? end : all)
    // "完成第三单元\n练习题1-8题": a unit's or chapter's own questions
    .replace(/(单元|章|节) ?\n(?=练习题|习题|测试题|检测题|课后题|思考题)/g, '$1')
    // "每个\n写3遍": a count's measure before the work it counts
    .replace(/(每[个篇题词行遍]) ?\n(?=[写抄读背默练做])/g, '$1')
    // "每\n个字写2遍", "练习册第30\n页": a measure word opening a line ends the count before it
    .replace(/(每|\d) ?\n(?=[个篇题词行遍次页课章节])/g, '$1')
    // "背诵《古诗三首》中的\n《晓出净慈寺送林子方》": a line ending on 的 wants what it describes ("好的" is a reply, and a line
    // naming its heading before a colon starts afresh)
    .replace(/(?<=[\u3400-\u9fff》”])(?<![好是对嗯])的 ?\n(?=[《“\u3400-\u9fff])(?![^\n]{0,6}[：:])/g, '的')
    // "整理第三章方程\n式，明天默写": a line opening on one character and a comma is the end of the word before
    .replace(/([\u3400-\u9fff])\n(?=(?![另注附又])[\u3400-\u9fff][，,。；;])/g, '$1')
    // "今天作业有三项 第一项 语文读课文三遍 第二项 …": typed by voice, ordinals a space apart number a list, one a line
    // ("…有这么几个 第一个语文读课文 第二个…" the same, a space before each)
    .split('\n').map((l) => /(?:^|\s)第一项\s/.test(l) && /\s第二项\s/.test(l) ? l.replace(/(?:^|\s+)第[一二三四五六七八九十]{1,2}项\s+/g, '\n') :
      /\s第一个\s?\S/.test(l) && /\s第二个\s?\S/.test(l) ? l.replace(/\s+第[一二三四五六七八九十]{1,2}个\s*/g, '\n') : l).join('\n');
  src = joinBrokenLines(src, (line) => m.head.test(line));
  let out = [], cur = null;           // cur: the subject that lines without one belong to
  let headingDue = null;              // a date the heading gives all the work: "周末作业（周一交）"
  let topSections = false;            // 必做/选做 parts above the subjects
  let weekOf = '';                    // under "下周安排：" a bare "周三" is next week's ('下'), under "本周…" this week's ('本')
  function push(subject, body, flags) {
    body = tidy(withoutFaces(body));
    if (!hasWords(body) || out.length >= MAX_SPLIT_ITEMS) return null;
    // "放学时间：周一至周四16:30，周五15:30": the days of a timetable are no due date
    const due = TIMES_OF_DAY.test(body) ? null : guessDue(weekOf ? body.replace(BARE_WEEKDAY, weekOf + '$1') : body, today);
    let it = { subject: subject, text: body, due: due || headingDue };
    if (DAY_LABEL.test(body)) it.dayLabel = true;
    if (flags) for (let f in flags) it[f] = flags[f];
    out.push(it);
    pushedAt = atLine;
    return it;
  }
  // The user's subjects an English line names by their English names, written as names are ("English", not "english").
  const latinNames = [].concat(...SUBJECT_GROUPS).filter((n) => n.length >= 4 && /^[A-Z][a-z]+$/.test(n) && m.subjectOf(n) && m.subjectOf(n) !== other)
    .map((n) => [new RegExp('\\b' + n + '\\b'), m.subjectOf(n)]);
  // Other Chinese names of the user's subjects, as wording may hold them; "写字" and "信息" are words as often as names
  const hanAliases = [].concat(...SUBJECT_GROUPS).filter((n) => n.length >= 2 && /^[\u3400-\u9fff]+$/.test(n) && subjects.indexOf(n) < 0 &&
    !/^(?:写字|信息)$/.test(n) && m.subjectOf(n) && m.subjectOf(n) !== other).map((n) => [n, m.subjectOf(n)]);
  function englishNames(seg) {
    const found = [];
    latinNames.forEach(([re, s]) => { if (found.indexOf(s) < 0 && re.test(seg)) found.push(s); });
    return found;
  }
  function pushWork(body, flags) {
    const parts = cur.prefix ? [body] : spacedTasks(body);
    parts.forEach((part) => {
      const it = push(cur.subject, part, flags);
      if (it && !it.due && cur.due) it.due = cur.due;
    });
  }
  function piece(seg, numbered) {
    seg = seg.replace(BULLET, '');
    let marked = LEAD_MARK.test(seg);
    seg = seg.replace(LEAD_MARK, '').trim();
    // "…表现都很棒👍 语文作业是…": chatter a space before the work on its line is no item, as it is at the line's end
    if (!hasWords(seg) || !hasWords(withoutSignOff(seg))) return;
    let last = out[out.length - 1];
    // "4. 周日晚返校时交" closing a list numbered by subject: when all of it goes in
    if (DUE_ONLY.test(seg) && (marked || numbered) && cur && cur.byNumber && /交|收/.test(seg)) {
      const due = guessDue(seg, today);
      out.forEach((it) => { if (!it.due) it.due = due; });
      return;
    }
    // A due phrase joins the item before it; a numbered test of its own ("3.周五听写") is an item
    if (DUE_ONLY.test(seg) && last && !(marked && /听写|默写|小测|测验|背诵/.test(seg))) {
      let bracket = /^[（(【\[]/.test(seg);
      last.text = tidy(last.text + (bracket ? '' : '，') + stripEnd(seg, /[。.！!]/));
      last.due = guessDue(seg, today) || last.due;
      return;
    }
    // Talk that asks nothing ("孩子们今天特别乖", "感谢各位的辛勤付出") is no item wherever it sits; a numbered line,
    // a thing under a list of things to bring and a rule under a heading of notes ("不去人多的地方") are kept as they
    // were set down
    // …and so is what happened today, told as done ("今天上午开了家长会")
    if (!marked && !numbered && !(cur && (cur.things || (cur.note && /[不别勿禁严莫]/.test(seg)))) && (noSignOfWork(seg) || isPastNews(seg)) && !m.head.test(seg)) return;
    if (/^(?:today|tonight)'?s$/i.test(seg)) return;      // "Tonight's English homework:" split before its name
    if (/^(?:year|grade|class|form)\s*\d{1,2}[a-z]?$/i.test(seg)) return;   // "Grade 5 English:": who the heading is for
    if (isClassAlone(seg)) return;            // "Class 7-3 English homework:", "（初三）": the class the heading is for
    if (!m.head.test(seg) && isPreamble(stripEnd(seg, NOT_WORD)) && !(cur && cur.things) && !FINISH_BY.test(stripEnd(seg, NOT_WORD))) return;   // "同学们今天的作业 数学…": said before the first subject
    // "今天的作业有语文和数学": the subjects that have work, named before it
    const subjectsNamed = /^(?:今天|今日|今晚)?的?作业(?:有|是|为)\s*(\S.*)$/.exec(stripEnd(seg, NOT_WORD));
    if (subjectsNamed && (m.namesOnly.test(subjectsNamed[1]) || (m.subjectOf(subjectsNamed[1]) && m.subjectOf(subjectsNamed[1]) !== other))) return;
    let h = m.head.exec(seg);
    // "数学作业没交的同学，明天补交": the pupils behind on a subject's work are told of it, the name heads nothing
    if (h && BEHIND_OPENING.test(seg.slice(h[0].length)) && !(cur && cur.block && cur.subject === m.subjectOf(h[1] || h[2] || h[3] || h[4]))) {
      push(other, seg, { note: true });
      return;
    }
    if (h) {
      let name = h[1] || h[2] || h[3] || h[4];
      let subject = m.subjectOf(name);
      let rest = seg.slice(h[0].length);
      let after = seg.slice(seg.toLowerCase().indexOf(name.toLowerCase()) + name.length);
      // "美术课：下周二带彩泥": a lesson's name before a colon heads its work
      const lesson = /^课的?(?:通知|提醒|提示)?\s*[：:]\s*/.exec(after);      // "美术课通知：" too
      const wording = !!h[3] && NAME_PART.test(after) && !lesson;
      if (lesson && h[3]) rest = after.slice(lesson[0].length);
      if (wording) rest = seg;                                         // "数学书P56": the name is part of the text
      if (decorStart(rest, false) === 0) rest = '';              // "📚语文📚": decoration around a heading
      if (wording && cur && cur.subject === (subject || other)) { pushWork(seg); return; }   // more of the same subject
      // "语文：\n1.写字本第5页": a numbered line in a block, whose name the user has not listed, is more of that block
      if (wording && !subject && cur && cur.block && (marked || numbered)) { pushWork(cur.prefix + seg); return; }
      if ((wording || (lesson && h[3])) && NOTE.test(seg)) { push(other, seg, { note: true }); return; }   // "美术课需要：彩笔…，请周四带来"
      if (h[3] && !wording && /^[\u3400-\u9fff]{1,4}班\s*(?:的?作业)?\s*[：:]?\s*$/.test(rest)) rest = '';   // "物理选考班（作业）：": the class is the heading's
      if (!wording && LESSON_NEWS.test(stripEnd(tidy(rest), NOT_WORD))) rest = '';      // "【数学】今天学习了两位数加减法": news, the work follows
      if (!wording && h[1] && TITLE_TAIL.test(stripEnd(tidy(rest), NOT_WORD))) rest = '';     // "【初二数学】今日作业": still the heading
      if (!wording && /^(?:部分|板块)\s*[：:]?\s*$/.test(rest.trim())) rest = '';                // "语文部分：": the notice's part for it
      if (!wording) rest = rest.replace(/^\s*(?:部分|板块)\s*[：:]\s*(?=\S)/, '');        // "语文部分：背诵课文" on one line the same
      const klass = h[3] && !wording && /^[\u3400-\u9fff]{0,4}班\s*[：:]\s*/.exec(rest);      // "物理班：课时练…" too
      if (klass) rest = rest.slice(klass[0].length);
      if (!wording && isClassAlone(rest)) rest = '';                                   // "数学（初三）：" alone
      if (!wording && isHeadingTail(rest)) rest = '';                                  // "Year 7 English – this week"
      let restMarked = LEAD_MARK.test(rest);
      rest = rest.replace(BULLET, '').replace(LEAD_MARK, '').replace(NO_WORK_CLAUSE, '').replace(INTRO, '').replace(HEADED_INTRO, '');   // "语文 ✓ 读课文"
      cur = { subject: subject || other, prefix: subject ? '' : name + '：', block: !tidy(rest) || restMarked, inline: !!tidy(rest), at: atLine,
        byNumber: (marked || numbered) && !wording && !!tidy(rest), wording: wording };
      // "English homework for tomorrow:", "Maths homework due Friday:", "生物作业（明天交）：": the heading's day is
      // when its work is due
      const forDay = /\b(?:for\s+tomorrow|due\s+[a-z]+)\b/i.exec(h[0]), noted = /[（(]([^（()）]+)[)）]/.exec(h[0]);
      if (forDay) cur.due = guessDue(forDay[0], today);
      else if (noted && DUE_ONLY.test(noted[1]) && /交|前|检查|完成/.test(noted[1])) cur.due = guessDue(noted[1], today);
      else if (noted && FINISH_BY.test(noted[1])) cur.due = guessDue(noted[1], today) || today;      // "数学作业（今晚8点前拍照上传）："
      // "英语：无": nothing of it, and what follows is no more of it
      if (saysNothing(rest)) cur = null;
      // "体育中考训练：…": a name the user has not listed running into its wording stays as written
      else if (tidy(rest)) pushWork((!subject && h[3] && /^[\u3400-\u9fff]/.test(after) && !/^作业/.test(after) && !lesson ? name : cur.prefix) + rest);
      return;
    }
    // "Spelling: practise list 12": one capitalised English word before a colon names a subject the list lacks, as
    // "科学：" does, unless it is one of the words that label any line ("Note:", "Tonight:")
    let label = /^([\u3400-\u9fff]{2,4})\s*[：:]\s*(.*)$/.exec(seg) || /^([A-Z][a-z]{2,14})\s*:\s*(.*[A-Za-z].*)$/.exec(seg);
    if (label && /^[A-Z]/.test(label[1]) && ENGLISH_NOT_SUBJECT.test(label[1])) label = null;
    let inBlock = cur && cur.block && (numbered || marked);
    // Inside a subject's own block a label is a part of its work ("小练笔：写一写…"), not a subject it lacks
    const ownBlock = cur && cur.block && !cur.inline && cur.subject !== other;
    // "明天下午进行英语听力模拟考试": a test of one named subject, on a line of its own, is that subject's whichever
    // subject's work came on the line before; asking to bring things for it ("周四数学月考，请带好2B铅笔") it is a note
    // (one of several subjects' tests, "下周一历史、地理会考", is none of the one-line subject's before it)
    const tested = !inBlock && !ownBlock && !(cur && (cur.note || cur.things)) && !label && !NOTE.test(seg) ? testedSubjects(seg) : [];
    if (tested.length === 1) { push(tested[0], seg); return; }
    if (tested.length > 1 && cur && !cur.block && !marked && !numbered) { push(other, seg, { note: true }); return; }
    // …and what pupils who have not done its work are to do is more of it ("口算没有完成的同学，回家补完")
    const behind = ownBlock && BEHIND.test(seg) && !NOTE.test(seg.replace(BEHIND, ''));
    if (NOTE.test(seg) && !inBlock && !behind) { push(other, seg, { note: true }); return; }
    // Under a heading of notes ("温馨提示：\n地点：各班教室") a label is part of the note, not a subject
    const underNotes = cur && cur.note;
    if (label && !NOT_SUBJECT.test(label[1]) && !PREAMBLE.test(seg) && !inBlock && !ownBlock && !underNotes &&
        !FOR_PARENTS.test(label[1]) && !DATED_LABEL.test(label[1])) {
      // ("- Reading: read your library book\n- Spelling test on Friday": in a list, the next bullet is no more of it,
      // as it is none of a subject's written on its own bullet)
      cur = { subject: other, prefix: label[1] + '：', block: !tidy(label[2]), byNumber: (marked || numbered) && !!tidy(label[2]) };   // a subject the list lacks
      if (tidy(label[2]) && !saysNothing(label[2])) push(other, /^[A-Z]/.test(label[1]) ? cur.prefix + label[2] : seg);
      return;
    }
    // A note to parents is the subject's inside its block; after a list written on the heading's own line
    // ("英语：1.听录音 2.读单词") only a numbered line goes on with it.
    const namedHere = !cur ? subjects.filter((s) => s.length > 1 && s !== other && seg.indexOf(s) >= 0) : [];
    if (!cur && !namedHere.length) englishNames(seg).forEach((s) => namedHere.push(s));
    // On the heading's own line it is that subject's still ("English: …; parents please sign").
    const onHeadingLine = cur && cur.at === atLine;
    if (FOR_PARENTS.test(seg) && !(cur && cur.block && (!cur.inline || numbered || marked)) && !onHeadingLine &&
        !(namedHere.length === 1 && (WORK.test(seg) || ENGLISH_WORK.test(seg)))) {
      push(other, seg, cur ? null : { unsorted: true });
      return;
    }
    // Before any heading, a line of work that names one of the user's subjects in its wording is that
    // subject's: "今晚8点前在小程序提交英语听力打卡". Naming none or several, it waits for the user.
    // An English line may name its subject in English ("English writing: …, hand in on Monday").
    if (!cur) {
      const named = subjects.filter((s) => s.length > 1 && s !== other && seg.indexOf(s) >= 0);
      if (!named.length) englishNames(seg).forEach((s) => { if (named.indexOf(s) < 0) named.push(s); });
      // "读拼音儿歌": another name of one of them ("拼音" is 语文's) names it as well
      if (!named.length) hanAliases.forEach(([n, s]) => { if (seg.indexOf(n) >= 0 && named.indexOf(s) < 0) named.push(s); });
      // "周二：数学函数专题": a day's label, then the name opening what is done that day
      const dayThenName = named.length === 1 && DAY_LABEL.test(seg) && seg.replace(DAY_LABEL, '').trim().indexOf(named[0]) === 0;
      // "Wednesday: English speaking presentation": the same in English, what the class does in that lesson
      const enDay = /^(?:mon|tues|wednes|thurs|fri|satur|sun)day\s*:\s*(\S.*)$/i.exec(seg);
      const enDayThenName = named.length === 1 && !!enDay && englishNames(enDay[1].split(/\s/)[0]).indexOf(named[0]) === 0 && CLASS_ACTIVITY.test(enDay[1]);
      // "明天带一个鸡蛋…，科学课做实验用": before any heading, things counted out to bring are a note, whatever lesson wants them
      if (BRING_COUNTED.test(seg)) push(other, seg, { note: true });
      // "今天数学学习了《认识钟表》，回家请孩子认一认…": what is asked at home is work, whatever its verb
      // ("Maths homework has been set on MyMaths and is due Monday": homework said to be its)
      else if (named.length === 1 && (WORK.test(seg) || TEST.test(seg) || ENGLISH_WORK.test(seg) || dayThenName || HOME_ASK.test(seg) || /\bhomework\b/i.test(seg) || enDayThenName)) push(named[0], seg);
      else push(other, seg, { unsorted: true });
      return;
    }
    // "2. 英语单词抄写 3. 预习语文第7课": after a name that was only wording, a line naming another subject is that one's
    if (cur.wording) {
      const named = subjects.filter((s) => s.length > 1 && s !== other && seg.indexOf(s) >= 0);
      if (named.length === 1 && named[0] !== cur.subject && WORK.test(seg)) { push(named[0], seg); return; }
    }
    // "下周安排：\n周一：数学单元测试": under a plan of days, a day whose work opens on a subject's name is that
    // subject's, as it is before any heading
    if (cur.note && !cur.things && DAY_LABEL.test(seg)) {
      const rest = seg.replace(DAY_LABEL, '').trim(), named = subjects.filter((s) => s.length > 1 && s !== other && rest.indexOf(s) === 0);
      if (named.length === 1 && (WORK.test(rest) || TEST.test(rest) || CLASS_ACTIVITY.test(rest))) { push(named[0], seg); return; }
    }
    // "以上作业请家长检查签字": what is said of all the work above is no one subject's, in a block too
    if (/^(?:以上|上述)的?(?:所有|全部)?(?:作业|各项)|^都(?:要|请|需要?)/.test(seg)) { push(other, seg); return; }   // "都请家长签字" too
    // "3.英语：读单词\n作业写完后拍照发到班级小管家": after work on its heading's line, a line about the work as a whole is
    // no one subject's
    if (!cur.block && cur.inline && !marked && !numbered && /^(?:各科|所有|全部|今天的?|今晚的?)?作业(?:写完|做完|完成)/.test(seg)) {
      push(other, seg, { unsorted: true });
      return;
    }
    // "3、英语 抄写单词 4、阅读打卡": in a list numbered by subject, a number with none is no one subject's
    if (cur.byNumber && (marked || numbered)) { push(other, seg, { unsorted: true }); return; }
    // "Spelling test on Friday!" after a subject's work on its heading's line: a test, fee or school event of no named
    // subject is none of that one's
    if ((cur.inline || cur.prefix) && !cur.block && cur.at !== atLine && !marked && !numbered && isSchoolMatter(seg) && !m.head.test(seg) && !englishNames(seg).length &&
        !subjects.some((s) => s.length > 1 && s !== other && seg.indexOf(s) >= 0) && !hanAliases.some(([n]) => seg.indexOf(n) >= 0)) {
      push(other, seg, { note: true });
      return;
    }
    // "明天带一个空牙膏盒，数学课用", "明天带英语书": things to bring, after one-line subjects, are a note whatever lesson
    // wants them, as counted ones are before any heading ("带着问题读课文" is how to do the work)
    if (cur.inline && !cur.block && cur.at !== atLine && !marked && !numbered && (BRING_COUNTED.test(seg) || BRING_OPENING.test(seg))) {
      push(other, seg, { note: true });
      return;
    }
    // "另外，…" after a one-line subject turns to something else; in a subject's block it is more of that subject
    if (!cur.block && /^(?:另外|此外|另)[，,：:]/.test(seg)) { push(other, seg, { note: true }); return; }
    pushWork(cur.prefix + seg, cur.note ? { note: true } : null);
  }
  // "大家好，我是数学老师。" alone on its line: the subject's teacher speaking heads what she goes on to say
  function selfIntroduced(line) {
    const intro = SELF_INTRO.exec(line);
    if (!intro || hasWords(line.slice(intro[0].length))) return;
    const teacher = /([\u3400-\u9fff]{1,4}?)老师/.exec(intro[0].replace(/^(?:大家好[，,！! ]*)?我是(?:[^，,。；;！!]{0,6}的)?/, ''));
    const subject = teacher && m.subjectOf(teacher[1]);
    if (subject && subject !== other) cur = { subject: subject, prefix: '', block: true, at: atLine };
  }
  // The subjects whose test the line's first clause names; none when that clause tells of pupils behind on it
  function testedSubjects(seg) {
    const clause = seg.split(/[，,。；;！!]/)[0];
    if (!(TEST.test(clause) || /会考|学考|联考|统考|期中|期末|听写|默写|抽背|\b(?:test|quiz|exam|mock|dictation)s?\b/i.test(clause)) || BEHIND.test(clause)) return [];
    // a school subject the user does not list counts among several ("Science and English tests"), whose test it is not
    const groups = SUBJECT_GROUPS.filter((g) => g.some((n) => n.length >= 2 && (isLatin(n) ? new RegExp('\\b' + escRe(n) + '\\b').test(clause) : clause.indexOf(n) >= 0)));
    if (groups.length > 1) return groups.map((g) => g[0]);
    const named = subjects.filter((s) => s.length > 1 && s !== other && clause.indexOf(s) >= 0);
    englishNames(clause).forEach((s) => { if (named.indexOf(s) < 0) named.push(s); });
    hanAliases.forEach(([n, s]) => { if (clause.indexOf(n) >= 0 && named.indexOf(s) < 0) named.push(s); });
    return named;
  }
  // "历史、地理：复习…": one piece of work for several subjects, each one's
  function sharedWork(line, core) {
    const shared = m.sharedHead.exec(line);
    if (!shared || m.listHeading.test(core)) return false;
    shared[1].split(new RegExp(JOINED, 'i')).forEach((name) => {
      if (saysNothing(shared[2])) return;                // "政治、历史：无"
      const subject = m.subjectOf(name);
      push(subject || other, (subject ? '' : name + '：') + shared[2]);
    });
    cur = null;
    return true;
  }
  let lines = src.split('\n'), atLine = -1, lineDue = null, pushedAt = -1;
  // "月考试卷今天已发回，请家长签字。\n今晚作业：…\n以上作业明天交": the work above is what came under the day's heading, not
  // the news before it
  let workFrom = 0;
  let parentSpeaks = false;           // under a parent's name and time in a copied chat
  // Whether the next line with words is work: numbered, or carrying a sign of it (a subject's heading opening it is
  // left to the rules of lead-ins before subjects)
  function workFollows(li) {
    for (let j = li + 1; j < lines.length; j++) {
      const next = lines[j].trim();
      if (!hasWords(next)) continue;
      if (m.head.test(next.replace(LEAD_MARK, ''))) return false;
      return LEAD_MARK.test(next) || !noSignOfWork(next.replace(/[：:]\s*$/, ''));
    }
    return false;
  }
  for (let li = 0; li < lines.length && out.length < MAX_SPLIT_ITEMS; li++) {
    atLine = li;
    lineDue = null;
    // what a parent says in the chat copied with the notice asks, answers or thanks: none of it is the notice's work
    // (a parent passing on the teacher's notice passes on its headings and numbers: from there on it is the notice)
    // "Ms Li (English) 19:42", "Tom's mum 7:50 pm": the same header in an English chat; the teacher's subject heads
    // what she says
    const enSender = EN_CHAT_HEADER.exec(lines[li].trim());
    if (enSender) {
      parentSpeaks = !!enSender[2];
      const said = !parentSpeaks && enSender[3] && m.subjectOf(enSender[3].trim());
      if (said && said !== other) cur = { subject: said, prefix: '', block: true, at: atLine };
      continue;
    }
    if (stampLine(lines[li]) === 'sender') parentSpeaks = isParentSender(lines[li]);
    else if (parentSpeaks && (m.head.test(lines[li].trim()) || LEAD_MARK.test(lines[li].trim()))) parentSpeaks = false;
    if (parentSpeaks) continue;
    if (isQuestionToTeacher(lines[li])) continue;
    // "「王老师：今天作业：…」": a message quoted whole, as a chat quotes one before a reply, is read as the message
    const quoted = /^\s*[「“"]([^「」“”"]{2,}[：:][^「」“”"]+)[」”"]\s*$/.exec(lines[li]);
    if (quoted) lines[li] = quoted[1];
    // "@全体成员", "【转发】": marks before the words say who it is for and where it came from ("转发班主任：" is whose
    // message it is, read as that teacher's own heading: "转发数学老师：" heads 数学's work)
    let line = withoutLeadingStickers(withoutSignOff(lines[li])).trim().replace(/^(?:@[^\s@]{1,12}\s*|[【\[]转发[】\]]\s*|转发[：:]\s*|(?:转发|转自)(?=[\u3400-\u9fff]{0,4}(?:老师|班主任)的?(?:通知|消息)?\s*(?:[：:]|$))|-{2,}\s*[Ff]orwarded [Mm]essage\s*-{2,}\s*$|[Ff]orwarded(?: [Mm]essage| from [^:：\n]{1,30})?\s*[:：]\s*|\[\d{1,2}:\d{2}(?::\d{2})?\]\s*)+/, '');
    // "下周（3.10-3.14）语文背诵检查安排：": the days in brackets after the week only say which week it is
    // (a line of its own keeps them: "下周（3.10-3.14）期中考试")
    if (/(?:[：:]|安排|作业|任务|计划|清单)$/.test(line)) line = line.replace(WEEK_SPAN, '$1');
    // "今晚不布置数学作业，请同学们自己复习": what is asked instead, naming no subject of its own, is that subject's
    const noWork = NO_WORK_CLAUSE.exec(line);
    if (noWork) {
      line = line.slice(noWork[0].length);
      const named = subjects.filter((s) => s.length > 1 && s !== other && noWork[0].indexOf(s) >= 0);
      if (named.length === 1 && !m.head.test(line) && WORK.test(line) && !subjects.some((s) => s.length > 1 && line.indexOf(s) >= 0)) {
        cur = { subject: named[0], prefix: '', block: false };
      }
    }
    // "今天的数学作业还有6位同学没交，请明天补交": who has not handed a subject's work in is news to the class, and no
    // heading of that subject's work (the line is kept whole, for the day they are to hand it in)
    if (MISSING_WORK.test(line)) { push(other, line, { note: true }); continue; }
    // "A quick reminder for Economics and Biology:" over a list: it names the subjects the lines under it give again, and
    // heads none of them (the last name before the colon is no heading of an empty line)
    const leadFor = EN_LEAD_FOR.exec(line);
    if (leadFor && leadFor[1].split(/\s*,\s*(?:and\s+)?|\s+(?:and|&)\s+/).some((n) => m.subjectOf(n)) && LEAD_MARK.test((lines[li + 1] || '').trim())) { cur = null; continue; }
    // "发布人：王老师（数学） 发布时间：…": who posted it on the class app, and when; the subject given heads what follows
    const posted = POSTED.exec(line) || POSTED_BAR.exec(line) || POSTED_EN.exec(line);
    if (posted) {
      const postedSubject = (posted[1] || posted[2]) && m.subjectOf((posted[1] || posted[2]).trim());
      if (postedSubject && postedSubject !== other) cur = { subject: postedSubject, prefix: '', block: true, at: atLine };
      continue;
    }
    // "【转发】班主任：": the class teacher's role alone names who speaks, no subject
    if (/^(?:班主任|年级组|教务处|学校)\s*[：:]$/.test(line)) { cur = null; continue; }
    // "我是数学老师，今天数学作业：…", "我是新来的英语老师李老师": who is speaking says nothing of the work
    selfIntroduced(line);
    line = line.replace(SELF_INTRO, '');
    // "王老师：今天作业：…": who speaks, as a chat copies it, before the message; a subject's teacher heads its work
    const speaker = /^([\u3400-\u9fff])老师[：:]\s*(?=\S)/.exec(line);
    if (speaker && !SUBJECT_NAMES.has(speaker[1]) && !TITLED_NAME.test(line)) line = line.slice(speaker[0].length);
    // "语文老师：今天的作业是…": a subject's teacher speaking heads its work as the subject's name does
    // …and so does its representative's notice ("化学课代表通知：")
    const subjectSpeaker = /^([\u3400-\u9fff]{2,4}?)(?:老师|课代表|科代表)的?(?:温馨|友情|特别|重要)?(?:通知|提醒|提示)?[：:]\s*(?=\S)/.exec(line);
    if (subjectSpeaker && m.subjectOf(subjectSpeaker[1]) && m.subjectOf(subjectSpeaker[1]) !== other &&
        (!TITLED_NAME.test(line) || WORK.test(line.slice(subjectSpeaker[0].length)))) {       // "数学老师：王芳" signs
      line = subjectSpeaker[1] + '：' + line.slice(subjectSpeaker[0].length).replace(INTRO, '').replace(HEADED_INTRO, '');
    }
    // "今晚作业只布置语文：背诵…": the words saying only one subject set work, before its heading
    line = line.replace(/^(?:今天|今晚|今日)?的?作业(?:只有|只布置了?|只留了?)\s*(?=\S)/, (all) => m.head.test(line.slice(all.length)) ? '' : all);
    // "各位同学按时完成，明天课代表收齐…": an exhortation opening the line is no part of what it goes on to say
    const opening = /^([^，,。；;]{2,16})[，,]\s*(?=\S)/.exec(line);
    if (opening && !hasWords(withoutSignOff(opening[1])) && hasWords(withoutSignOff(line.slice(opening[0].length)))) {
      line = line.slice(opening[0].length);
      // "假期注意安全，远离水边": the care goes on in the same words, no work
      if (hasWords(opening[1]) && isSafetyRule(line)) continue;
    }
    // "高一(6)班 本周值日安排…": the class a notice is for, a space before it, is no part of it
    line = line.replace(/^(?:[初高][一二三]|[一二三四五六七八九]年级)\s*[（(]\d{1,2}[)）]\s*班\s+(?=\S)/, '');
    // "１．语文：…": full-width numbering reads as any other
    line = line.replace(/^[０-９]{1,2}(?=\s*[.、．)）])/, (d) => String.fromCharCode(...[...d].map((c) => c.charCodeAt(0) - 0xfee0)));
    // "语 文：" spaced out to line up: one name
    line = line.replace(/^([\u3400-\u9fff]) ([\u3400-\u9fff])(?=\s*[：:])/, (all, a, b) =>
      SUBJECT_NAMES.has(a + b) || subjects.indexOf(a + b) >= 0 ? a + b : all);
    // "Year 9 English": the class before a subject's heading alone is the heading's
    const forClass = CLASS_EN_OPENING.exec(line), classHead = forClass && m.head.exec(line.slice(forClass[0].length));
    if (classHead && !tidy(line.slice(forClass[0].length + classHead[0].length))) line = line.slice(forClass[0].length);
    // "六（1）班数学作业", "高三（7）班今晚：语文…": a class written straight before the heading is the heading's
    const klassAt = classOpening(line);
    if (klassAt && (m.head.test(line.slice(klassAt)) || /^(?:今天|今晚|今日)的?(?:作业)?\s*[：:]/.test(line.slice(klassAt)))) line = line.slice(klassAt);
    // "数学作业（初三）：", "寒假作业清单（八年级）": the class or grade in brackets after a heading is who it is for
    if (hasWords(withoutClosingClass(line))) line = withoutClosingClass(line);
    // "G10 IGCSE class – homework": a class's heading over its subjects' lines, no subject of its own
    if (isClassHeading(line) && !m.head.test(line) && !englishNames(line).length && !subjects.some((s) => s.length > 1 && s !== other && line.indexOf(s) >= 0)) {
      cur = null;
      continue;
    }
    // "English Homework 3.5": a subject's heading and the day it was set head the subject's lines
    const datedName = datedHeadingName(line), datedSubject = datedName && m.subjectOf(datedName);
    if (datedSubject && datedSubject !== other) { cur = { subject: datedSubject, prefix: '', block: true, at: atLine }; continue; }
    // "English homework 📚": decoration after a heading is no work under it
    const undecorated = line.slice(0, decorStart(line, false)).trim(), headAlone = undecorated !== line && m.head.exec(undecorated);
    if (headAlone && !/[[\]]/.test(line.slice(undecorated.length)) && !tidy(undecorated.slice(headAlone[0].length))) line = undecorated;
    let core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    // "王老师（数学）19:42": the teacher's subject in the brackets over a copied message heads what the teacher says
    const chatHeader = CHAT_HEADER.exec(line), chatSubject = chatHeader && chatHeader[1] && m.subjectOf(chatHeader[1].trim());
    if (chatSubject && chatSubject !== other && /老师/.test(line.slice(0, chatHeader[0].indexOf(chatHeader[1])))) {
      cur = { subject: chatSubject, prefix: '', block: true, at: atLine };
      continue;
    }
    // "语文课代表 20:15": a subject's monitor posting heads what she posts as the teacher would
    const monitor = chatHeader && /^([\u3400-\u9fffA-Za-z]{1,6}?)(?:课代表|科代表)/.exec(line), monitorSubject = monitor && m.subjectOf(monitor[1]);
    if (monitorSubject && monitorSubject !== other) { cur = { subject: monitorSubject, prefix: '', block: true, at: atLine }; continue; }
    if (!hasWords(core) || GREETING.test(core) || ENGLISH_GREETING.test(core) || isSignature(line) || PUPIL_ROLL.test(core) || TABLE_HEADER.test(core) ||
        REPLY.test(core) || PARENT_REPLY.test(stripEnd(line.slice(0, decorStart(line, false)), NOT_WORD)) || AS_USUAL.test(core) || isAppLine(line)) continue;
    // "张三 19:42" over a copied message, anywhere; "2025年3月5日 周三 晴" over the notice, where no subject's work or
    // notes are under way (a day there may be when they are)
    const stamp = stampLine(line);
    if (stamp === 'sender' || (stamp === 'day' && !cur)) continue;
    // "各位家长：明天上午体检…": an address before the message is no part of it; a bare "家长，" may be its subject
    const greeted = GREETING_LEAD.exec(line);
    const greetedInEnglish = ENGLISH_GREETING_LEAD.exec(line);
    if (greetedInEnglish) {
      line = line.slice(greetedInEnglish[0].length);
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    } else if (greeted && greeted[1].length >= 3) {
      line = line.slice(greeted[0].length).replace(NO_WORK_CLAUSE, '');
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    }
    // "Hi all, Year 12 Chemistry here.", "This is your Year 9 Maths teacher": the teacher naming the subject heads what
    // she says after it
    const introduced = SUBJECT_HERE.exec(core) || SUBJECT_TEACHER_EN.exec(core), introducedSubject = introduced && m.subjectOf(introduced[1] || introduced[2]);
    if (introducedSubject && introducedSubject !== other) { cur = { subject: introducedSubject, prefix: '', block: true, at: atLine }; continue; }
    if (SELF_INTRO.test(line)) {        // after the address too: "各位家长晚上好，我是数学老师，…"
      selfIntroduced(line);
      line = line.replace(SELF_INTRO, '');
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
      if (!hasWords(core)) continue;
    }
    if (saysNothing(core) || AS_USUAL.test(core)) continue;   // "今晚不布置作业": no work, no item
    // "几件事情提醒一下：" leads into notes; "今晚作业照常：", "请同学们提前复习", "Please email me if you have any questions" are talk
    const remark = remarkKind(core);
    if (remark === 'notes') { cur = { subject: other, prefix: '', block: true, note: true }; continue; }
    if (remark) continue;
    if (!/\d/.test(core) && (ENGLISH_ABOUT_HOMEWORK.test(core) || ENGLISH_UPDATE.test(core) || englishTalk(core))) continue;
    if (ENGLISH_UPDATE_HEADING.test(line.trim())) continue;
    // "（今天考试，作业少）": an aside about the homework in brackets is no work
    if (/^[（(][^（()）]{1,20}[)）]$/.test(line) && /作业/.test(line) && !WORK.test(line)) continue;
    // "今天的作业是写一篇日记": the words that introduce the work
    // "今天数学课讲了分数的初步认识，作业是课本第91页": the lesson named, its subject's work follows
    const afterNews = /^(.{2,30}?(?:讲了|学了|学习了|复习了)[^，,。；;]{0,20})[，,](?:今天的?|回家的?)?作业(?:是|为|[：:])\s*(?=\S)/.exec(line);
    if (afterNews) {
      const named = subjects.filter((s) => s.length > 1 && s !== other && afterNews[1].indexOf(s) >= 0);
      cur = named.length === 1 ? { subject: named[0], prefix: '', block: false } : null;
      line = line.slice(afterNews[0].length);
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    }
    const intro = INTRO.exec(line);
    // under a subject's heading alone on its line, they introduce that subject's work
    if (intro) {
      if (!(cur && cur.block && !cur.inline && cur.subject !== other && pushedAt < cur.at)) cur = null;
      line = line.slice(intro[0].length);
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    }
    // "3月12日 语文、英语": a day and subjects' names alone are a timetable's line (an exam's, a lesson swapped), a
    // note of when, whole; one name alone is that only under a heading of notes ("3月5日 数学" may head its work)
    const timetable = m.timetable.exec(core);
    if (timetable && ((cur && cur.note) || new RegExp(JOINED, 'i').test(timetable[1]))) { push(other, line, { note: true }); continue; }
    if (sharedWork(line, core)) continue;
    // "温馨提示：" alone heads notes that follow, numbered too ("二、温馨提示"); so does any kind of reminder or notice
    // that names no subject and no work ("防溺水安全提醒")
    const unmarked = core.replace(LEAD_MARK, '');
    // "语文老师温馨提醒：": a subject's teacher's reminders are that subject's
    // "化学老师：" alone over a list heads it as the subject's name does (with no colon, last, it signs)
    const teacherNote = /^([\u3400-\u9fff]{1,4}?)(?:老师|课代表|科代表)的?(?:温馨|友情|特别|重要)?(?:提示|提醒|通知)$/.exec(unmarked) ||
      (/[：:]$/.test(line) ? /^([\u3400-\u9fff]{1,4})老师$/.exec(unmarked) : null);
    if (teacherNote && m.subjectOf(teacherNote[1]) && m.subjectOf(teacherNote[1]) !== other) {
      cur = { subject: m.subjectOf(teacherNote[1]), prefix: '', block: true };
      continue;
    }
    // "【高二家长会通知】": in brackets alone a kind of notice heads its notes whatever it names
    const bracketedKind = /^[【\[〔][^】\]〕]{1,16}[】\]〕]$/.test(line) && NOTICE_KIND.test(unmarked) && !/作业|任务/.test(unmarked) && !m.head.test(unmarked);
    const kindNamesNoOne = !/作业|任务|请|家长|孩子|同学/.test(unmarked.replace(/家长会/g, '会'));   // "家长会通知" asks nothing of them
    // "【家长会】": an event named in brackets alone, no subject and no work, heads its notes
    if (/^[【\[〔][^】\]〕]{2,8}[】\]〕]$/.test(line) && !m.head.test(unmarked) && !WORK.test(unmarked) && !/作业|任务|打卡|第[\d一二三四五六七八九十百]{1,4}天/.test(unmarked) &&
        !DATE_IN.test(unmarked) && !isPreamble(unmarked) && !STICKER_SET.has(unmarked) && !PLACEHOLDERS.has(unmarked)) {
      cur = { subject: other, prefix: '', block: true, note: true };
      if (weekNamed(unmarked)) weekOf = weekNamed(unmarked);     // "【下周安排】" as "下周安排：" does
      continue;
    }
    // "阅读打卡第12天📖": a day of a run of check-ins heads that day's tasks, brackets or none
    if (/^[\u3400-\u9fff\d]{0,10}(?:打卡|挑战)\s*(?:第[\d一二三四五六七八九十百]{1,4}天|day\s*\d{1,3})$/i.test(core) && !m.head.test(core)) { cur = null; continue; }
    // "【21天阅读打卡 第5天】": a run of days' check-ins or a challenge, in brackets alone, heads the day's tasks
    if (/^[【\[〔][^】\]〕]{1,20}[】\]〕]$/.test(line) && /打卡|挑战|第[\d一二三四五六七八九十百]{1,4}天/.test(unmarked) && !m.head.test(unmarked)) {
      cur = null;
      continue;
    }
    if (NOTES_HEADING.test(unmarked) || bracketedKind || (NOTICE_KIND.test(unmarked) && kindNamesNoOne && !WORK.test(unmarked) && !DATE_IN.test(unmarked) && !m.head.test(unmarked))) {
      cur = { subject: other, prefix: '', block: true, note: true };
      weekOf = weekNamed(unmarked);
      continue;
    }
    if (classNotice(core, subjects, other)) { cur = null; continue; }
    // "下周（3.10-3.14）语文背诵检查安排：": one subject's plan for a week heads that subject's lines, its bare weekdays in it
    // (with no week named, "英语听写安排：" is left as it was: its name is kept as the subject's item)
    const planOf = subjectPlan(core, subjects, other);
    if (planOf && /[：:]\s*$/.test(line)) { cur = { subject: planOf, prefix: '', block: true, at: atLine }; weekOf = weekNamed(core); continue; }
    // "【必做】", "选做：" alone head a part of the work. Over the subjects (the first before any) each one starts
    // afresh; inside a subject's block they go on with it.
    // "第一部分：必做", "第二部分" alone: a numbered part of the notice heads its section the same way
    const partOf = /^第[一二三四五六七八九十\d]{1,2}(?:部分|板块)\s*[：:]?\s*(\S*)$/.exec(core);
    if (SECTION.test(core) || (partOf && (!partOf[1] || SECTION.test(partOf[1])))) {
      if (!cur || topSections) { topSections = true; cur = null; }
      continue;
    }
    // "今天我们学习了《雷雨》", "This week we are learning Unit 3": what the class did is news, no work
    if (LESSON_NEWS.test(core)) continue;
    const dayHeading = m.dayHeading.exec(core);
    if (dayHeading) {
      const name = dayHeading[1] || dayHeading[2], named = m.subjectOf(name);
      cur = { subject: named || other, prefix: named ? '' : name + '：', block: true };
      continue;
    }
    if (m.listHeading.test(core) || m.namesOnly.test(core)) { cur = null; continue; }
    // "今天语文学习了《荷叶圆圆》，回家请完成：": a line that opens a list of one subject's work heads it; so does a
    // short one naming it ("明早英语晨读："), whose day opening it is that work's
    // ("明天美术课请带：" heads things to bring, below)
    if ((/(?:完成|如下|以下|作业|要求)[：:]$/.test(line) || (/[：:]$/.test(line) && core.length <= 12 && !/带[齐好上]?[：:]$/.test(line))) && !m.head.test(line)) {
      const named = subjects.filter((s) => s.length > 1 && s !== other && line.indexOf(s) >= 0);
      if (named.length === 1) {
        // ("周末作业（物理，周一交）：": its bracket names the subject and the day it is handed in)
        const bracket = /[（(]([^（()）]{1,12})[）)]\s*[：:]$/.exec(line), handIn = bracket && bracketNamesDue(bracket[1]);
        cur = { subject: named[0], prefix: '', block: true, due: DATED_LABEL.test(core) ? guessDue(core, today) : handIn && handIn.subject === named[0] ? handIn.due : null };
        weekOf = weekNamed(core);       // "下周英语听写安排：": its bare weekdays are next week's
        continue;
      }
      // "今天学习了《荷花》，回家请完成：" naming none before any subject: the lesson is news, the lead-in heads no one
      // subject's work (inside a subject's block it goes on with that subject)
      const news = /^([^，,]+)[，,]/.exec(core);
      if (!named.length && !cur && news && LESSON_NEWS.test(news[1])) continue;
    }
    // "今天讲了一元二次方程的解法，作业：", "…，回家请孩子：": a lead-in to the lines that follow, under the heading before it
    if (LEAD_IN.test(line) && !m.head.test(line) && newsBeforeWork(line) === null) continue;
    // "今天数学单元测试卷已发回，请孩子：": the news before it says whose work follows when it names one subject
    const news = newsBeforeWork(line);
    if (news !== null && !m.head.test(line)) {
      const named = subjects.filter((s) => s.length > 1 && s !== other && news.indexOf(s) >= 0);
      if (named.length === 1) cur = { subject: named[0], prefix: '', block: true, at: atLine };
      continue;
    }
    // "英语老师布置的作业：…": the teacher's subject heads what follows
    const setBy = /^([^：:，,]{1,8}?)老师(?:今天|今晚)?(?:布置|留)的?(?:作业|任务)[：:]\s*/.exec(line);
    if (setBy && m.subjectOf(setBy[1])) {
      cur = { subject: m.subjectOf(setBy[1]), prefix: '', block: true };
      line = line.slice(setBy[0].length);
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
      if (!hasWords(core)) continue;
    }
    // "【今日作业】语文：…": a bracketed heading before the first subject on its line
    const tag = /^[【\[]([^】\]]{1,12})[】\]]\s*(?=\S)/.exec(line);
    if (tag && isPreamble(tag[1]) && !m.head.test(line)) {
      cur = null;
      line = line.slice(tag[0].length);
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    }
    // "本周作业提交截止时间：周五晚8点": the deadline of all that follows
    // "【家校本】数学 | 截止时间：03-06 20:00": an app's task heading, the subject before its deadline heading the work
    let deadline = /^([^：:]{0,12}?)(?:截止|截至|上交|提交)(?:时间|日期)[：:]\s*(\S.{0,16})$/.exec(line);
    // "今晚英语听力打卡，截止时间：今晚10点": after a clause of work it is that work's deadline, on its line
    if (deadline && /[，,]/.test(deadline[1])) deadline = null;
    const deadlineDue = deadline && (guessDue(deadline[2], today) ||
      guessDue(deadline[2].replace(/^(\d{1,2})[-/.](\d{1,2})(?!\d)/, (all, mo, d) => +mo + '月' + +d + '日'), today));
    if (deadlineDue) {
      headingDue = deadlineDue;
      const owner = stripEnd(deadline[1].replace(/[【\[][^】\]]{0,10}[】\]]/g, ''), /[\s|｜，,、·]/).trim(), oh = owner && m.head.exec(owner);
      const ownerName = oh && (oh[1] || oh[2] || oh[3] || oh[4]);
      cur = ownerName && !tidy(owner.slice(oh[0].length)) ? { subject: m.subjectOf(ownerName) || other, prefix: m.subjectOf(ownerName) ? '' : ownerName + '：', block: true } : null;
      continue;
    }
    if (HAND_IN_HEADING.test(core) && (/[：:]$/.test(line) || /的(?:作业|任务)/.test(core))) { headingDue = guessDue(core, today); cur = null; continue; }
    // "Reminders for Friday:": an English heading of things for a day dates them ("Homework for Wednesday" is the
    // work set that day); the day it is may follow in brackets ("Reminders for tomorrow (Thursday):")
    if (/^(?:[A-Za-z][A-Za-z' ]{0,30}\s+)?for\s+(?:tomorrow|(?:next\s+)?(?:mon|tues|wednes|thurs|fri|satur|sun)day(?:,?\s+(?:\d{1,2}(?:st|nd|rd|th)?\s+[a-z]{3,9}|[a-z]{3,9}\s+\d{1,2}(?:st|nd|rd|th)?))?)(?:\s*[(（]\s*(?:(?:mon|tues|wednes|thurs|fri|satur|sun)day|\d{1,2}(?:st|nd|rd|th)?\s+[a-z]{3,9}|[a-z]{3,9}\s+\d{1,2}(?:st|nd|rd|th)?|\d{1,2}[./]\d{1,2})\s*[)）]|,\s*(?:mon|tues|wednes|thurs|fri|satur|sun)day)?\s*[:：]$/i.test(line) &&
        !/homework|\bhw\b|tasks?\b/i.test(line) && !m.head.test(line)) {
      headingDue = guessDue(line, today); cur = null; continue;
    }
    // "Due tomorrow:" heads the work it dates; "Homework due Monday:" under a subject's heading dates that subject's
    if (/^(?:(?:homework|hw|tasks?)\s+)?(?:due|hand in)\s+(?:on\s+|by\s+)?(?:tomorrow|(?:next\s+)?(?:mon|tues|wednes|thurs|fri|satur|sun)day)\s*[:：]$/i.test(line) && guessDue(line, today)) {
      if (cur && cur.block && cur.subject !== other && cur.at !== undefined && pushedAt < cur.at) cur.due = guessDue(line, today);
      else { headingDue = guessDue(line, today); cur = null; }
      continue;
    }
    const dated = /^(.*?)\s*[（(]([^（()）]{1,12})[）)][：:]?$/.exec(line);
    // "周末作业（周一交）", "本周作业（下周一统一交）" date its work; a bare "（周三）" is only the heading's own day
    // "Homework (due Friday):" the same in English
    const datedInEnglish = dated && /^(?:due|hand in)\s+(?:on\s+|by\s+)?(?:tomorrow|(?:next\s+)?(?:mon|tues|wednes|thurs|fri|satur|sun)day)$/i.test(dated[2].trim());
    // ("清明小长假作业（4月7日返校交）": a short heading of work that names no subject and no work, as "选考作业" alone is)
    // ("高三（4）班二模前复习任务（下周一交）": the class it is set for, and revision as the kind of work, the same)
    const datedHeading = dated && stripEnd(dated[1], NOT_WORD);
    const ofClass = datedHeading && withoutNumberedClass(datedHeading);
    let plainHeading = ofClass && ofClass.length <= 8 && /(?:作业|任务)$/.test(ofClass) &&
      !WORK.test(ofClass.replace(/(?:复习|备考)(?=(?:作业|任务)$)/, '')) && !m.head.test(ofClass) && !subjects.some((s) => s.length > 1 && ofClass.indexOf(s) >= 0) ||
      // ("Weekend homework (due Monday):" the same in English)
      !!datedHeading && /^(?:(?:weekend|holiday|half[- ]term|tonight'?s|today'?s|this week'?s)\s+)?homework$/i.test(datedHeading);
    // ("高三（4）班二模前复习任务（下周一交）": a class's heading of its work is one too, whatever kind of work it names, when
    // the work follows it)
    const classAt = datedHeading ? classOpening(datedHeading) : 0, classTitle = classAt ? datedHeading.slice(classAt) : '';
    if (classTitle.length <= 10 && /(?:作业|任务)$/.test(classTitle) && !m.head.test(classTitle) && !subjects.some((s) => s.length > 1 && s !== other && classTitle.indexOf(s) >= 0) &&
        lines.slice(li + 1).some((l) => hasWords(l))) plainHeading = true;
    if (dated && (datedInEnglish || TOGETHER_DUE.test(dated[2]) || ON_RETURN.test(dated[2]) || (DUE_ONLY.test(dated[2]) && /交|收|前|检查|默写|听写|截止|完成/.test(dated[2]))) && (isPreamble(datedHeading) || plainHeading)) {
      headingDue = guessDue(dated[2], today);
      cur = null;
      continue;
    }
    // "周末作业（物理，周一交）": the bracket names the subject and then its hand-in day; the lines under it are that
    // subject's, dated (another subject's after them is not)
    const namedDue = dated && (isPreamble(datedHeading) || plainHeading) && bracketNamesDue(dated[2]);
    if (namedDue) {
      cur = { subject: namedDue.subject, prefix: '', block: true, due: namedDue.due };
      continue;
    }
    // "数学作业（明天课前交）：", "高一（2）班英语作业（周五交）": a subject's heading with its hand-in day in brackets heads
    // that subject's lines under it, dated
    const subjectHeading = dated && /^([\u3400-\u9fff]{1,4}?)(?:作业|任务)$/.exec(withoutNumberedClass(datedHeading || ''));
    const headed = subjectHeading && m.subjectOf(subjectHeading[1]);
    if (headed && headed !== other && (DUE_ONLY.test(dated[2]) || TOGETHER_DUE.test(dated[2])) &&
        /交|收|前|检查|截止/.test(dated[2]) && guessDue(dated[2], today)) {
      cur = { subject: headed, prefix: '', block: true, due: guessDue(dated[2], today) };
      continue;
    }
    // "开学第一天请带齐：": what follows are things, "寒假作业" among them
    // "明天带：1.水彩笔 2.A4纸": a numbered list of them on its line too, the day they are brought when for each
    // ("明天上学记得带的东西：" the same)
    const bring = /^([^：:]{0,12}?(?:带齐|带好|带上|带|携带|准备好?)(?:以下物品|以下东西|这些东西|的东西|的物品)?)[：:]\s*/.exec(line);
    // "（明天）美术课请带：": a lesson named before what to bring for it heads the things, not the subject's work
    const forLesson = bring && /^(?:[^：:]{0,6}?)[\u3400-\u9fff]{2,4}课(?:上|时)?(?:请|要|需要|记得)?(?:带齐|带好|带上|带|携带|准备好?)$/.test(bring[1]);
    if (bring && (bring[0].length === line.length || (DATED_LABEL.test(bring[1]) && LEAD_MARK.test(line.slice(bring[0].length)))) && (forLesson || !m.head.test(line))) {
      cur = { subject: other, prefix: '', block: true, note: true, things: true, due: DATED_LABEL.test(bring[1]) ? guessDue(bring[1], today) : null };
      line = line.slice(bring[0].length);
      if (!hasWords(line)) continue;
      core = stripEnd(stripStart(line, NOT_WORD), NOT_WORD);
    }
    // "Homework is due on Monday.": after the work it dates all of it, before any it dates what follows (read before the
    // line can pass for a heading that starts with "Homework")
    if (/^homework\b/i.test(core) && ENGLISH_ALL_DUE.test(core) && guessDue(core, today)) {
      const due = guessDue(core, today);
      if (out.length) out.forEach((it) => { if (!it.due || it.dayLabel) it.due = due; });
      else headingDue = due;
      continue;
    }
    const bare = core.replace(LEAD_MARK, '');        // "一、作业" numbered too
    // ("今晚9点前打卡" after the work is when all of it is done, below, not a heading; before any, with a colon over lines
    // of work it dates them, and alone it is the work)
    const finishBy = FINISH_BY.test(bare);
    if (finishBy && !out.length && /[：:]\s*$/.test(line) && lines.slice(li + 1).some((l) => hasWords(l))) { headingDue = guessDue(bare, today) || today; cur = null; continue; }
    // ("今天作业：" after a list of things to bring ends it: what is brought is never the day's homework by that name)
    const workHeading = /^(?:今天|今晚|今日|家庭|本周|周末)的?(?:家庭)?作业(?:如下)?$/.test(bare) && /[：:]\s*$/.test(line);
    if (isPreamble(bare) && !(cur && cur.things && !workHeading) && !finishBy) {
      weekOf = weekNamed(bare);
      let titled = m.head.exec(bare) || m.head.exec(bare.replace(/^(?:[初高][一二三]|[一二三四五六七八九]年级)\s*(?=\S+】)/, '')), title = titled && (titled[1] || titled[2] || titled[3] || titled[4]);
      // "语文作业如下": a subject's own heading, its items follow
      // "物理选考班作业": the class named after it is the heading's too
      // "【数学】今日作业": the bracket closing the name is no part of what follows it
      if (title && TITLE_TAIL.test(bare.slice(bare.indexOf(title) + title.length).replace(/^[\u3400-\u9fff]{0,4}班(?=的?作业)|^\s*[】\]〕]\s*/, ''))) {
        let named = m.subjectOf(title);
        cur = { subject: named || other, prefix: named ? '' : title + '：', block: true };
      } else {
        if (out.length && out.every((it) => it.subject === other)) workFrom = out.length;
        if (!(cur && cur.block && cur.subject !== other && cur.at !== undefined && pushedAt < cur.at)) cur = null;   // under a subject's header ("王老师（数学）19:42\n今天作业：") it heads that subject's
      }
      continue;
    }
    // "Please make sure your child:", "Reminders for Year 11:" before a numbered list and any subject only leads into it
    if (!cur && /^[A-Za-z][A-Za-z0-9 ,'’]{2,40}:$/.test(line) && !m.head.test(line) && LEAD_MARK.test((lines[li + 1] || '').trim())) continue;
    // "今晚要做的事：", "Things to do tonight:": a short line ending on a colon over lines of work heads them when it
    // says no more than that work follows; under a subject's heading it heads more of that subject's. One that
    // names work of its own ("背诵：", "需要背诵的：", "练习册第5页完成后：") is work still.
    if (/[：:]$/.test(line) && core.length <= 24 && !hasWords(core.replace(LEAD_IN_WORDS, '')) && !m.head.test(line) && workFollows(li)) {
      if (!(cur && cur.block && cur.subject !== other)) cur = null;
      weekOf = weekNamed(core);
      continue;
    }
    // "各科作业及上交时间：": before any subject, a short line about the work that ends on a colon heads what follows
    if (!cur && /[：:]$/.test(line) && core.length <= 16 && /作业|任务|功课/.test(core) && !m.head.test(core) &&
        !subjects.some((s) => s.length > 1 && core.indexOf(s) >= 0)) { weekOf = weekNamed(core); continue; }
    // "期末复习计划（第一周）": a plan, its part in brackets, heads the days that follow it
    // ("初三复习安排" the same: a plan by its other name)
    if (/^[\u3400-\u9fff]{0,8}(?:计划|复习安排|学习安排|作业安排|备考安排)(?:\s*[（(][^（()）]{1,8}[)）]?)?$/.test(core) && !m.head.test(core) &&
        !subjects.some((s) => s.length > 1 && core.indexOf(s) >= 0)) { cur = null; continue; }
    // "选考作业": alone, a short line ending on 作业 that names no subject and no work heads it too
    if (!cur && /(?:作业|任务)$/.test(core) && core.length <= 8 && !WORK.test(core) && !m.head.test(core) &&
        !subjects.some((s) => s.length > 1 && core.indexOf(s) >= 0)) continue;
    let lead = /^([^：:]{1,30})[：:]\s*(\S[\s\S]*)$/.exec(line);      // "今天作业：1.语文… 2.数学…"
    // "后天交：英语手抄报": the day it goes in, for the work on its line
    if (lead && HAND_IN_HEADING.test(stripEnd(lead[1], NOT_WORD))) { lineDue = guessDue(lead[1], today); line = lead[2]; lead = null; }
    // "作业：…" under a subject's own heading is more of that subject
    // "周六：完成数学周末卷": a day alone before work that names no subject heading says when it is done, and stays
    // ("周四：数学练习册P20" too: a name there with no colon of its own is wording, not a heading)
    const restHead = lead && m.head.exec(lead[2]);
    // ("今晚：语 作文修改 数 导学案P12": a day over several subjects' work on its line is when it was set, no label)
    // ("高三（7）班今晚：语文 作文升格；数学 二轮专题（三）": the class it was set for before the day, the same)
    const namesInRest = lead ? lead[2].split(/[\s；;，,、]+/).filter((w) => m.subjectOf(w)).length : 0;
    const setFor = lead && withoutNumberedClass(lead[1]);
    if (lead && DAY_ONLY.test(setFor) && namesInRest > 1 && restHead) { line = lead[2]; lead = null; }
    const dayLabel = lead && DAY_ONLY.test(lead[1]) && !(restHead && /[：:】\]〕]\s*$/.test(restHead[0]));
    // "本周阅读任务：": a kind of task named before its colon heads it, 读 in its name or not (a check-in's name,
    // "今日阅读打卡：", stays with its work)
    const taskLead = lead && /^(?:本周|今日|今天|每日|每天|周末|寒假|暑假)的?[\u3400-\u9fff]{1,4}任务$/.test(stripEnd(lead[1], NOT_WORD));
    // ("周三 数学作业：练习卷": a day before a subject's heading is no preamble of the line, the heading is)
    const namesSubject = lead && subjects.some((s) => s.length > 1 && s !== other && lead[1].indexOf(s) >= 0) && lead[1].search(m.inline) >= 0;
    // …and so does one that only says work follows ("今天老师给大家布置一个小任务哦：回家…")
    const onlyLeadIn = lead && lead[1].length <= 24 && /布置|留了?|安排/.test(lead[1]) && !hasWords(lead[1].replace(LEAD_IN_WORDS, ''));
    if (lead && !dayLabel && !namesSubject && (isPreamble(stripEnd(lead[1], NOT_WORD)) || taskLead || onlyLeadIn) && !m.head.test(line)) {
      if (!(cur && cur.block && /^(?:今日|今天|今晚|晚上|家庭|课后)?的?作业$/.test(stripEnd(lead[1], NOT_WORD)))) cur = null;
      line = lead[2];
      if (sharedWork(line, stripEnd(stripStart(line, NOT_WORD), NOT_WORD))) continue;     // "周末作业：物理、化学：各一套试卷"
    }
    // "以上作业周五前完成", "（选考科目作业，明早交）": every item so far without a date gets this one, and so do those
    // whose date only said when to do them
    const allWork = /^([\u3400-\u9fff]{0,8})作业[，,]\s*(\S.*)$/.exec(core);
    // "今晚22:00前在钉钉提交" after a subject's block: when and where its work goes in
    const dueFor = m.dueFor.exec(core);
    if (dueFor) {
      const named = (dueFor[1] || dueFor[2]).split(new RegExp(JOINED, 'i')).map((n) => m.subjectOf(n)).filter((s) => s);
      const theirs = out.filter((it) => named.indexOf(it.subject) >= 0), due = guessDue(core, today);
      if (theirs.length && due) { theirs.forEach((it) => { if (!it.due || it.dayLabel) it.due = due; }); continue; }
    }
    // unnumbered, with 统一 or 以上 (a numbered "4. 开学第一天交" is a line of the list); handed to each subject's
    // representative ("返校后交给各科课代表") it is said of all of it too
    if (out.length && !LEAD_MARK.test(core) && ON_RETURN.test(core) && /统一|一起|一并|集中|以上|上述|所有|全部|各科|各学科/.test(core)) continue;
    if (ALL_DUE.test(core) || TOGETHER_DUE.test(core) || ENGLISH_ALL_DUE.test(core) || (out.length && FINISH_BY.test(core)) ||
        (cur && cur.block && !cur.inline && cur.subject !== other && HAND_IN_AT.test(core) && !DUE_ONLY.test(core)) ||
        // "…英语：周报\n明早7:10前交到讲台": after several subjects' work each on its heading's line, all of it; "明天早读前交"
        // too once the last subject was marked 无, as there is no work of its own for it to join
        ((!cur || cur.inline) && new Set(out.map((it) => it.subject)).size > 1 && HAND_IN_AT.test(core) && (!DUE_ONLY.test(core) || !cur)) ||
        (out.length && COLLECTED.test(core)) || (out.length && WORK_DUE.test(core)) ||
        (allWork && DUE_ONLY.test(allWork[2]) && /交|收|检查/.test(allWork[2]) && !m.head.test(allWork[1]) &&
         !subjects.some((s) => s.length > 1 && allWork[1].indexOf(s) >= 0))) {
      let all = guessDue(core, today) || (FINISH_BY.test(core) ? today : null);
      // "Maths homework\nDue: Friday\n1. …": said under the heading before its work, it dates the work to come
      if (all && cur && cur.block && cur.at !== undefined && pushedAt < cur.at) { cur.due = all; continue; }
      if (all) { out.forEach(function (it, i) { if (i >= workFrom && (!it.due || it.dayLabel)) it.due = all; }); continue; }
    }
    // "周一 数学 第一章": a plan's line, a day a space before the one subject it names, is that subject's, whole (as
    // "周一：数学单元测试" is); a name with its colon ("周四 数学：练习册P5") heads its work as ever
    const spacedDay = (!cur || cur.subject === other) && DAY_SPACED.exec(line);
    if (spacedDay) {
      const h = m.head.exec(line.slice(spacedDay[0].length)), name = h && (h[1] || h[2] || h[3] || h[4]);
      const rest = h ? line.slice(spacedDay[0].length + h[0].length) : '';
      if (name && !/[：:】\]]/.test(h[0]) && m.subjectOf(name) && m.subjectOf(name) !== other && hasWords(rest) && !m.head.test(rest.trim()) &&
          !rest.split(/\s+/).some((w) => m.head.test(w))) {
        push(m.subjectOf(name), line);
        continue;
      }
    }
    // "【高二(3)班 化学】": a line that is only a bracketed heading is read whole, the space in it is no boundary
    const bracketed = /^[【\[〔]/.test(line) && m.head.exec(line);
    if (bracketed && bracketed[1] && !hasWords(line.slice(bracketed[0].length))) { piece(line, false); continue; }
    // "（两科明天上课检查）": said of the subjects before it in brackets, when all of their work is checked
    if (/^[（(](?:两科|三科|各科|以上|上述)[^（()）]{1,20}[)）]$/.test(line) && CHECKED_ON.test(line) && out.length) {
      const due = guessDue(line, today);
      out.forEach((it) => { if (!it.due) it.due = due; });
      continue;
    }
    // "（不会的题标出来，明天讲）" under an item of the subject: a remark on it, and no date of its own
    const last = out[out.length - 1];
    if (/^[（(][^（()）]{1,30}[)）]$/.test(line) && !hasWords(withoutSignOff(line.slice(1, -1)))) continue;   // "（辛苦啦～）"
    if (/^[（(][^（()）]{1,30}[)）]$/.test(line) && !DUE_ONLY.test(line) && cur && last && last.subject === cur.subject) {
      last.text = tidy(last.text + line);
      continue;
    }
    // "2.预习第四单元\n《小数的意义》": a title alone under a line of work that names none is what that work is on
    if (/^《[^《》]{1,30}》$/.test(line) && last && pushedAt === li - 1 && cur && last.subject === cur.subject && !/《/.test(last.text)) {
      last.text = tidy(last.text + line);
      continue;
    }
    const from = out.length;
    // "语文…；数学…；英语…。明天早读前交到组长处。", "…3、预习第四单元。明天检查。": a closing sentence that only
    // says when dates the line's items and is left out, when the line holds several; one item keeps it in its text.
    let closing = /。\s*([^。]{2,24}?)[。.！!]*\s*$/.exec(line);
    // "…早上7:50到校。没有作业": a closing sentence saying there is no work is no part of the line
    if (closing && saysNothing(closing[1]) && hasWords(line.slice(0, closing.index))) {
      line = line.slice(0, closing.index + 1);
      closing = /。\s*([^。]{2,24}?)[。.！!]*\s*$/.exec(line);
    }
    if (closing && (DUE_SENTENCE.test(closing[1]) || ALL_DUE.test(closing[1]) || DUE_ONLY.test(closing[1]))) {
      // The first try may join a due phrase onto the item before the line: a retry starts from it as it was.
      const before = cur, due = guessDue(closing[1], today), last = from ? Object.assign({}, out[from - 1]) : null;
      splitLine(line.slice(0, closing.index));
      if (out.length - from > 1 && due) {
        out.slice(from).forEach((it) => { if (!it.due) it.due = due; });
        continue;
      }
      out.length = from;
      if (last) out[from - 1] = last;
      cur = before;
    }
    // "…数学作业是练习册第10页。明天要带美术用品。", "…英语读Unit 2。家长签字。": a closing note is its own item
    if (closing && (NOTE.test(closing[1]) || FOR_PARENTS.test(closing[1])) && m.head.test(line.slice(0, closing.index).trim())) {
      splitLine(line.slice(0, closing.index + 1));
      push(other, closing[1], { note: true });
      continue;
    }
    // "1.背诵…；2.…；3.预习第7课。明天听写…": a list whose items close on ； ends at the 。, and what follows is
    // the subject's next piece of work
    if (closing) {
      const pieces = splitNumbered(line.slice(0, closing.index)).filter((p) => p.numbered);
      if (pieces.length > 1 && pieces.slice(0, -1).every((p) => /[；;]\s*$/.test(p.text))) {
        splitLine(line.slice(0, closing.index + 1));
        piece(closing[1], false);
        continue;
      }
    }
    splitLine(line);
  }
  // "语文…，数学…，英语…，明天检查": a line of three or more subjects' work parted by commas alone, whose last part is
  // only the due phrase, closes the whole list with it (two subjects' work and a check may be the second's alone; a
  // note or a word to parents among them counts no subject)
  function commaList(line, tailDue, from) {
    const named = new Set(out.slice(from).map((it) => it.subject).filter((s) => s !== other)).size;
    return !!tailDue && named > 2 && /^\s*[，,]/.test(tailDue[0]) && !/[；;。]/.test(line);
  }
  function bracketNamesDue(inside) {
    const parts = /^\s*([^，,、;；\s]{1,12})\s*[，,、;；]\s*(.+)$/.exec(inside), subject = parts && m.subjectOf(parts[1]);
    if (!subject || subject === other) return null;
    const when = parts[2].trim(), due = guessDue(when, today);
    const dueWords = /^(?:due|hand in)\s+(?:on\s+|by\s+)?(?:tomorrow|(?:next\s+)?(?:mon|tues|wednes|thurs|fri|satur|sun)day)$/i.test(when) ||
      TOGETHER_DUE.test(when) || (DUE_ONLY.test(when) && /交|收|前|检查|默写|听写|截止|完成/.test(when));
    return dueWords && due ? { subject, due } : null;
  }
  function splitLine(line) {
    const pieces = splitNumbered(line), from = out.length;
    let partsDue = null;
    pieces.forEach(function (p) {
      p.text.split(/[；;]/).forEach(function (part, pi) {
        // "语文…；数学…；以上作业明早7:20前交。": a part saying when all of it goes in dates the parts before it
        const whole = stripEnd(stripStart(part, NOT_WORD), NOT_WORD);
        if (out.length > from && pi > 0 && ALL_DUE.test(whole) && guessDue(whole, today)) { partsDue = guessDue(whole, today); return; }
        if (m.connective) part = part.replace(m.connective, '$1');
        let segs = part.replace(m.head.test(part.trim()) ? m.inlineList : m.inline, '$1\u0000').split('\u0000');
        // "2. 数学：…" parts at the space after its number: the name's piece is the numbered one
        let first = true;
        segs.forEach(function (s) {
          piece(s, p.numbered && pi === 0 && first);
          if (hasWords(s.trim().replace(LEAD_MARK, ''))) first = false;
        });
      });
    });
    // "1.语文… 2.数学… 3.英语… 明天交": a bare due phrase closing a one-line list is the whole list's date.
    // "语文抄写、数学口算、英语读课文，明天检查", "物理 课时练P45 化学 学案P30 明早交": so does one closing a line of
    // several subjects' work parted by 、 or by spaces alone
    const subjectsHere = new Set(out.slice(from).map((it) => it.subject)).size;
    // (with 都 or 均 saying it is all of it, commas part the subjects too)
    const tailDue = LIST_DUE.exec(pieces[pieces.length - 1].text) || ENGLISH_LIST_DUE.exec(pieces[pieces.length - 1].text), ofAll = tailDue && (tailDue[1] || /都|均|全部|一律/.test(tailDue[2]));
    const tail = (pieces.filter((p) => p.numbered).length > 1 || (subjectsHere > 1 && (/、/.test(line) || !/[；;，,。]/.test(line) || ofAll || commaList(line, tailDue, from)))) && tailDue;
    const listDue = tail && guessDue(tail[2], today);
    const lastHere = out.length > from && out[out.length - 1];
    if (tail && ofAll && lastHere) {
      const cut = lastHere.text.lastIndexOf((tail[1] || '') + tail[2]);
      if (cut > 0) { lastHere.text = tidy(lastHere.text.slice(0, cut)); lastHere.due = listDue; }
    }
    if (cur && cur.at === atLine && out.length > from) cur.inline = true;   // the heading's items were on its line
    if (listDue || lineDue || partsDue) out.slice(from).forEach((it) => { if (!it.due) it.due = partsDue || listDue || lineDue; });
  }
  onTheDay(out);
  // "Homework:\n1. Read the story…": homework written all in English that names no subject at all is the English
  // lesson's; a note or a word to parents stays where it is, and so does a line naming another subject in its wording
  const english = subjects.indexOf('英语') >= 0 ? '英语' : null;
  if (english && !/[\u3400-\u9fff]/.test(src) && /\bhomework\b/i.test(src) && out.every((it) => it.subject === other)) {
    const otherNames = new RegExp('\\b(?:' + [].concat(...SUBJECT_GROUPS.filter((g) => g.indexOf('英语') < 0))
      .filter((n) => /^[A-Za-z]{3,}$/.test(n)).join('|') + ')\\b', 'i');
    out.forEach((it) => {
      if (it.unsorted && !/\bsign(?:ed|ature)?\b|^(?:dear\s+)?parents?\b/i.test(it.text) && !otherNames.test(it.text)) { it.subject = english; delete it.unsorted; }
    });
  }
  return out;
}

// The items of an AI answer, mapped onto the user's subjects; [] when the answer is not such a list.
export function readAIItems(content, subjects, today) {
  if (typeof content !== 'string') return [];
  let t = content.replace(/```(?:json)?/gi, '').trim();
  let start = t.search(/[\[{]/);
  if (start < 0) return [];
  let parsed;
  try { parsed = JSON.parse(t.slice(start, Math.max(t.lastIndexOf('}'), t.lastIndexOf(']')) + 1)); } catch (e) { return []; }
  let list = Array.isArray(parsed) ? parsed : (isPlainObject(parsed) && Array.isArray(parsed.items) ? parsed.items : []);
  const m = subjectMatcher(subjects), out = [];
  let fallback = m.other;
  for (let i = 0; i < list.length && out.length < MAX_SPLIT_ITEMS; i++) {
    let it = list[i];
    if (!isPlainObject(it)) continue;
    let body = typeof it.text === 'string' ? tidy(it.text) : (typeof it.content === 'string' ? tidy(it.content) : '');
    if (!body) continue;
    let subj = typeof it.subject === 'string' ? it.subject.trim() : '';
    let mapped = subjects.indexOf(subj) >= 0 ? subj : (subj ? m.subjectOf(subj) : null);
    if (!mapped) { mapped = fallback; if (subj) body = subj + '：' + body; }
    out.push({ subject: mapped, text: cutText(body, MAX_SPLIT_CHARS), due: guessDue(body, today) });
  }
  return out;
}
