'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Flusher } = require('../flusher');

// A file below `dir` with some bytes, open for writing: [fd, path].
function written(dir, name, bytes) {
  const file = path.join(dir, name);
  const fd = fs.openSync(file, 'w');
  fs.writeSync(fd, Buffer.alloc(bytes, 1));
  return [fd, file];
}

const closed = (fd) => { try { fs.fstatSync(fd); return false; } catch (e) { return e.code === 'EBADF'; } };

test('handed-over files are flushed and closed, small ones by flushes of their file system', (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-flush-'));
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-flush-out-'));
  t.after(() => { fs.rmSync(root, { recursive: true, force: true }); fs.rmSync(outside, { recursive: true, force: true }); });
  const flusher = new Flusher(root);
  t.after(() => flusher.stop());
  const files = [written(root, 'a', 10), written(root, 'b', 20), written(root, 'large', 300000), written(outside, 'c', 5)];
  for (const [i, [fd, file]] of files.entries()) flusher.later(fd, file, `f${i}`, i !== 2);
  assert.deepStrictEqual(flusher.wait(), []);
  for (const [fd] of files) assert.ok(closed(fd), `descriptor ${fd} closed`);
  // A second round goes through the same flushes again.
  const more = [written(root, 'd', 1), written(root, 'e', 1)];
  for (const [fd, file] of more) flusher.later(fd, file, path.basename(file), true);
  assert.deepStrictEqual(flusher.wait(), []);
});

test('a flush of the file system that fails is reported under the file\'s name', (t) => {
  const parent = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-flush-'));
  t.after(() => fs.rmSync(parent, { recursive: true, force: true }));
  const root = path.join(parent, 'data');
  fs.mkdirSync(root);
  const flusher = new Flusher(root);
  t.after(() => flusher.stop());
  const [fd, file] = written(root, 'gone', 10);
  // The data directory goes away under the flusher: its file system can no longer be named by it.
  fs.rmSync(root, { recursive: true, force: true });
  flusher.later(fd, file, 'gone.txt', true);
  assert.deepStrictEqual(flusher.wait(), [{ code: 'EIO', name: 'gone.txt' }]);
});
