// "粘贴拆分" by an OpenAI-compatible chat endpoint named in config.json, with the user's active key.
import { cutText, isPlainObject } from './text.js';
import { MAX_SPLIT_ITEMS, readAIItems } from './splitter.js';
import { todayKey } from './dates.js';
import { config } from './state.js';

export const MAX_AI_CHARS = 8000;

// The key to use: the user's chosen one, or the built-in one when that is chosen. A chosen key that is
// gone gives none: the rules split rather than another key.
export function activeKey() {
  if (!config.activeKeyId) {
    const b = config.ai.builtinKey.trim();
    return b ? { name: '内置密钥', key: b } : null;
  }
  const k = config.keys.find((x) => x.id === config.activeKeyId && x.key.trim());
  return k ? { name: k.name || '自定义密钥', key: k.key.trim() } : null;
}

// A key only ever travels encrypted, except to this machine itself.
export function endpointAllowed(url) {
  try {
    const u = new URL(url);
    return u.protocol === 'https:' || (u.protocol === 'http:' && /^(127\.0\.0\.1|localhost|\[::1\])$/.test(u.hostname));
  } catch (e) { return false; }
}

let fileConfig = null;
export function loadFileConfig() {
  if (!window.fetch) return;
  fileConfig = fetch('config.json', { cache: 'no-store' }).then((r) => (r.ok ? r.json() : null)).then((c) => {
    const ai = c && isPlainObject(c.ai) ? c.ai : {};
    if (typeof ai.endpoint === 'string' && endpointAllowed(ai.endpoint)) config.ai.endpoint = ai.endpoint;
    if (typeof ai.model === 'string') config.ai.model = ai.model;
    if (typeof ai.builtinKey === 'string') config.ai.builtinKey = ai.builtinKey;
    if (typeof ai.timeoutMs === 'number' && ai.timeoutMs >= 1000 && ai.timeoutMs <= 120000) config.ai.timeoutMs = ai.timeoutMs;
    if (typeof ai.maxTokens === 'number' && ai.maxTokens >= 100) config.ai.maxTokens = Math.min(ai.maxTokens, 8000);
  }).catch(() => { /* no config beside the page (a plain file): the rules still split */ });
}
export function withFileConfig(then) {
  if (fileConfig) fileConfig.then(then); else then();
}

export function aiSplit(text, key) {
  const controller = window.AbortController ? new AbortController() : null;
  const timer = setTimeout(() => { if (controller) controller.abort(); }, config.ai.timeoutMs);
  const subjects = config.subjects;
  const other = subjects.indexOf('其他') >= 0 ? '其他' : subjects[subjects.length - 1];
  const body = {
    model: config.ai.model || 'gpt-4o-mini', temperature: 0, max_tokens: config.ai.maxTokens, stream: false,
    messages: [
      { role: 'system', content: '你是作业整理助手。把老师发的作业通知拆分成一条条作业。只输出 JSON，不要任何解释，格式为 ' +
        '{"items":[{"subject":"科目","text":"作业内容"}]}。科目只能从这个列表中选：' + subjects.join('、') +
        '；判断不出科目时用“' + other + '”。' +
        '作业内容保留原文要点，不要编造，不要包含科目名前缀。' },
      { role: 'user', content: cutText(text, MAX_AI_CHARS) }
    ]
  };
  return fetch(config.ai.endpoint, {
    method: 'POST', credentials: 'omit', referrerPolicy: 'no-referrer',
    headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer ' + key },
    body: JSON.stringify(body), signal: controller ? controller.signal : undefined
  }).then((r) => {
    if (!r.ok) throw new Error('HTTP ' + r.status);
    return r.json();
  }).then((j) => {
    clearTimeout(timer);
    const content = j && j.choices && j.choices[0] && j.choices[0].message && j.choices[0].message.content;
    const items = readAIItems(content, subjects, todayKey()).slice(0, MAX_SPLIT_ITEMS);
    if (!items.length) throw new Error('答复格式不对');
    return items;
  }, (e) => {
    clearTimeout(timer);
    throw new Error(e && e.name === 'AbortError' ? '超时' : (e && /^HTTP /.test(e.message) ? e.message : '网络不可用'));
  });
}
