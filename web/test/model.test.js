import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Board, readItems } from '../src/model.js';

const settle = () => new Promise((r) => setTimeout(r, 0));

test('stored entries that are not items are kept aside, ids made unique', () => {
  const { items, foreign } = readItems([
    { id: 'a', text: '背诵', subject: '语文', due: '2025-03-06', done: true, created: 5, extra: 1 },
    { id: 'a', text: '抄写' }, 'junk', { text: '  ' }, { id: 7, text: 12, due: 'soon' }
  ]);
  assert.deepEqual(foreign, ['junk', { text: '  ' }]);
  assert.equal(items.length, 3);
  assert.equal(items[0].extra, 1, 'members the page does not know are kept');
  assert.notEqual(items[1].id, 'a');
  assert.equal(items[1].subject, '其他');
  assert.deepEqual([items[2].id, items[2].text, items[2].due, items[2].dueUnreadable], ['7', '12', null, 'soon']);
});

test('changes made in one go are one undo step; later ones are steps of their own', async () => {
  const b = new Board();
  b.add('语文', '背诵', null);
  b.add('数学', '练习册', null);
  await settle();
  const [x, y] = b.items;
  b.toggle(x.id);
  await settle();
  b.remove([x.id, y.id]);
  assert.equal(b.items.length, 0);
  assert.equal(b.history.label(b.history.top), '撤销删除 2 项');

  b.undo();
  assert.deepEqual(b.items.map((it) => [it.text, it.done]), [['背诵', true], ['练习册', false]], 'back in their places');
  b.undo();
  assert.equal(b.items[0].done, false);
  b.undo();
  assert.equal(b.items.length, 0, 'the two adds go back together');
  assert.equal(b.undo(), null, 'nothing left to undo');
});

test('undoing an older step leaves later changes alone, and a step undoes once', async () => {
  const b = new Board();
  const it = b.add('语文', '背诵', null);
  await settle();
  const edit = b.edit(it.id, { text: '背诵全文' });
  await settle();
  b.add('数学', '口算', null);
  await settle();
  assert.equal(b.edit(it.id, { text: '背诵全文' }), null, 'no change, no step');
  assert.ok(b.undo(edit));
  assert.deepEqual(b.items.map((x) => x.text), ['背诵', '口算']);
  assert.equal(b.undo(edit), null);
});

test('stored items merge with what was done before they came', () => {
  const b = new Board();
  b.items = [{ id: 'a', text: '本地改过', subject: '语文', due: null, done: false, created: 1 },
    { id: 'n', text: '新加', subject: '数学', due: null, done: false, created: 2 }];
  b.touchedIds.add('a');
  b.deletedIds.add('gone');
  b.merge([{ id: 'a', text: '旧的' }, { id: 'gone', text: '删了' }, { id: 'c', text: '存着的' }, 42]);
  assert.deepEqual(b.items.map((x) => x.text), ['本地改过', '存着的', '新加']);
  assert.deepEqual(b.foreign, [42]);
});

test('a renamed subject takes its items along, in the undo history too', async () => {
  const b = new Board();
  b.add('物理', '实验报告', null);
  b.add('化学', '方程式', null);
  await settle();
  const gone = b.add('物理', '预习', null);
  await settle();
  b.remove([gone.id]);
  assert.equal(b.renameSubject('物理', '科学'), 1);
  assert.deepEqual(b.items.map((x) => x.subject), ['科学', '化学']);
  b.undo();
  assert.deepEqual(b.items.map((x) => x.subject), ['科学', '化学', '科学'], 'what comes back has the new name');
});
