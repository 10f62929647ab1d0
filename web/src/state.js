// What the page holds while it runs: the items, the shell's configuration, and how the user is looking.
import { Board } from './model.js';
import { DEFAULT_SUBJECTS } from './splitter.js';

export const VIEWS = [
  { id: 'today', label: '今天' }, { id: 'tomorrow', label: '明天' },
  { id: 'week', label: '本周' }, { id: 'all', label: '全部' }
];

export const board = new Board();

// From the shell's configuration script and config.json beside the page.
export const config = {
  subjects: DEFAULT_SUBJECTS.slice(), keys: [], activeKeyId: '', theme: '',
  ai: { endpoint: '', model: '', builtinKey: '', timeoutMs: 20000, maxTokens: 2000 }
};

// How the user is looking at the board: none of it is an item, most of it is kept in the prefs.
export const look = {
  view: 'all', subject: DEFAULT_SUBJECTS[0], query: '', filterSubject: '', fullscreen: false,
  lastToday: '', shown: []
};
