'use strict';
// The host's key/value storage: one JSON file below the data directory ("wechat/storage.json", as the
// native stand-in keeps it), replaced atomically on every change; 1 MB per item and 10 MB in all.
const fs = require('fs');
const path = require('path');

const kItemLimit = 1024 * 1024;
const kTotalLimit = 10 * 1024 * 1024;

function writeAtomically(file, text) {
  const temp = `${file}.tmp`;
  const fd = fs.openSync(temp, 'w');
  try {
    fs.writeSync(fd, text);
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
  fs.renameSync(temp, file);
}

class Storage {
  constructor(dataDir) {
    this.file = dataDir ? path.join(dataDir, 'wechat', 'storage.json') : '';
    this.items = new Map();
    if (!this.file) return;
    try {
      const doc = JSON.parse(fs.readFileSync(this.file, 'utf8'));
      if (doc && typeof doc === 'object' && !Array.isArray(doc))
        for (const [k, v] of Object.entries(doc)) if (typeof v === 'string') this.items.set(k, v);
    } catch (e) {
      // Missing or damaged: start empty (a damaged file is replaced on the next change).
    }
  }

  size(items) {
    let total = 0;
    for (const [k, v] of items) total += Buffer.byteLength(k) + Buffer.byteLength(v);
    return total;
  }

  // "" when stored, else why not.
  set(key, data) {
    if (typeof key !== 'string' || key === '') return 'invalid key';
    const text = typeof data === 'string' ? data : JSON.stringify(data);
    if (Buffer.byteLength(key) + Buffer.byteLength(text) > kItemLimit) return 'entry size limit reached';
    const next = new Map(this.items);
    next.set(key, text);
    if (this.size(next) > kTotalLimit) return 'storage limit reached';
    return this.commit(next);
  }

  get(key) {
    return this.items.has(key) ? this.items.get(key) : undefined;
  }

  remove(key) {
    if (!this.items.has(key)) return '';
    const next = new Map(this.items);
    next.delete(key);
    return this.commit(next);
  }

  clear() {
    return this.commit(new Map());
  }

  keys() {
    return [...this.items.keys()];
  }

  commit(next) {
    if (this.file) {
      try {
        fs.mkdirSync(path.dirname(this.file), { recursive: true });
        writeAtomically(this.file, JSON.stringify(Object.fromEntries(next)));
      } catch (e) {
        return e.code === 'ENOSPC' ? 'storage limit reached' : `write failed: ${e.message}`;
      }
    }
    this.items = next;
    return '';
  }
}

module.exports = { Storage, writeAtomically, kItemLimit, kTotalLimit };
