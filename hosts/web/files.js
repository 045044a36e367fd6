'use strict';
// The host's file system manager. Three roots, each confined below its folder:
//   "wxfile://usr/NAME"   the user folder, "wechat/usr/NAME" below the data directory (as the native stand-in);
//   "wxfile://data/NAME"  the program's data directory itself (the module's own files: content, logs, state);
//   "wxfile://package"    the package archive the run was started with, read-only.
// A name that could leave its folder is refused as "permission denied"; so is a change to the package.
// Errors are the host's texts ("no such file or directory", ...). Besides the whole-file calls (and
// readdirWithTypesSync: the entries with their kinds, for a program's directory reads) there are the
// descriptor calls (openSync, readSync, writeSync, fstatSync, ftruncateSync, fsyncSync, closeSync;
// syncFileSystemSync: the flush of the whole file system that holds the file; flushLaterSync and
// flushWaitSync: flushes in the background, for a program without threads) on descriptors this manager
// opened, and no others.
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { Flusher } = require('./flusher');

const kUserDataPath = 'wxfile://usr';
const kDataPath = 'wxfile://data';
const kPackagePath = 'wxfile://package';

class HostFileError extends Error {}

// The host's open flags (as Node's) and what they allow.
const kFlags = new Map([
  ['r', { write: false }], ['r+', { write: true }], ['w', { write: true }], ['wx', { write: true }],
  ['w+', { write: true }], ['wx+', { write: true }], ['a', { write: true }], ['ax', { write: true }],
  ['a+', { write: true }], ['ax+', { write: true }],
]);

function hostStats(st) {
  return {
    mode: st.mode, size: st.size, lastAccessedTime: Math.floor(st.atimeMs / 1000),
    lastModifiedTime: Math.floor(st.mtimeMs / 1000), lastModifiedTimeMs: st.mtimeMs,
    isFile: () => st.isFile(), isDirectory: () => st.isDirectory(),
  };
}

class Files {
  constructor(dataDir, packageFile = '') {
    this.dataDir = dataDir || '';
    this.root = dataDir ? path.join(dataDir, 'wechat', 'usr') : '';
    this.cache = dataDir ? path.join(dataDir, 'wechat', 'cache') : '';
    this.packageFile = packageFile || '';
    this.fds = new Map();  // descriptor -> {fd, file, write}
    this.flusher = new Flusher(this.dataDir ? path.resolve(this.dataDir) : '');
  }

  // {file, readOnly} of a host path; throws HostFileError when it is not one of the roots' paths.
  resolve(hostPath) {
    if (typeof hostPath !== 'string') throw new HostFileError('permission denied');
    if (hostPath === kPackagePath) {
      if (!this.packageFile) throw new HostFileError('permission denied');
      return { file: this.packageFile, readOnly: true };
    }
    for (const [prefix, root] of [[kUserDataPath, this.root], [kDataPath, this.dataDir]]) {
      if (hostPath !== prefix && !hostPath.startsWith(`${prefix}/`)) continue;
      if (!root) break;
      if (hostPath === prefix) return { file: root, readOnly: false };
      const name = hostPath.slice(prefix.length + 1);
      const pieces = name.split('/');
      if (name.includes('\\') || name.includes('\0') || name.startsWith('/') ||
          pieces.some((p) => p === '..' || p === '.')) break;
      return { file: path.join(root, ...pieces.filter((p) => p !== '')), readOnly: false };
    }
    throw new HostFileError('permission denied');
  }

  // The real path of a host path, to read.
  local(hostPath) {
    return this.resolve(hostPath).file;
  }

  // The real path of a host path, to change.
  writable(hostPath) {
    const r = this.resolve(hostPath);
    if (r.readOnly) throw new HostFileError('permission denied');
    return r.file;
  }

  static reason(e) {
    if (e instanceof HostFileError) return e.message;
    switch (e.code) {
      case 'ENOENT': return 'no such file or directory';
      case 'EEXIST': return 'file already exists';
      case 'ENOTDIR': return 'not a directory';
      case 'EISDIR': return 'illegal operation on a directory';
      case 'ENOTEMPTY': return 'directory not empty';
      case 'ENOSPC': return 'the maximum size of the file storage limit is exceeded';
      case 'EACCES': case 'EPERM': return 'permission denied';
      case 'EBADF': return 'bad file descriptor';
      default: return e.message;
    }
  }

  readFile(hostPath, encoding) {
    const data = fs.readFileSync(this.local(hostPath));
    return encoding ? data.toString(encoding === 'utf-8' ? 'utf8' : encoding) : data;
  }

  writeFile(hostPath, data, encoding) {
    const file = this.writable(hostPath);
    const bytes = typeof data === 'string' ? Buffer.from(data, encoding === 'utf-8' || !encoding ? 'utf8' : encoding) : Buffer.from(data);
    fs.writeFileSync(file, bytes);
  }

  access(hostPath) {
    fs.accessSync(this.local(hostPath));
  }

  unlink(hostPath) {
    const file = this.writable(hostPath);
    if (fs.statSync(file).isDirectory()) throw new HostFileError('operation not permitted, unlink');
    fs.unlinkSync(file);
  }

  mkdir(hostPath, recursive) {
    fs.mkdirSync(this.writable(hostPath), { recursive: !!recursive });
  }

  rmdir(hostPath, recursive) {
    const dir = this.writable(hostPath);
    if (recursive) fs.rmSync(dir, { recursive: true });
    else fs.rmdirSync(dir);
  }

  readdir(hostPath) {
    return fs.readdirSync(this.local(hostPath));
  }

  // The entries with their kinds ({name, isDirectory}), as a directory read gives them without a look at
  // each.
  readdirWithTypes(hostPath) {
    return fs.readdirSync(this.local(hostPath), { withFileTypes: true }).map((d) => ({ name: d.name, isDirectory: d.isDirectory() }));
  }

  stat(hostPath) {
    return hostStats(fs.statSync(this.local(hostPath)));
  }

  rename(oldPath, newPath) {
    fs.renameSync(this.writable(oldPath), this.writable(newPath));
  }

  truncate(hostPath, length) {
    fs.truncateSync(this.writable(hostPath), length);
  }

  // ---- descriptors ----
  open(hostPath, flag = 'r') {
    const mode = kFlags.get(flag);
    if (!mode) throw new HostFileError(`invalid flag ${flag}`);
    const file = mode.write ? this.writable(hostPath) : this.local(hostPath);
    const fd = fs.openSync(file, flag);
    const id = String(fd);
    this.fds.set(id, { fd, file, write: mode.write });
    return id;
  }

  entry(fd) {
    const e = this.fds.get(String(fd));
    if (!e) throw new HostFileError('bad file descriptor');
    return e;
  }

  close(fd) {
    const e = this.entry(fd);
    this.fds.delete(String(fd));
    fs.closeSync(e.fd);
  }

  // Reads into `arrayBuffer` (an ArrayBuffer or a view of one) at `offset`; position null: from the
  // descriptor's own place.
  read(fd, arrayBuffer, offset = 0, length, position = null) {
    const e = this.entry(fd);
    const view = ArrayBuffer.isView(arrayBuffer) ? arrayBuffer : new Uint8Array(arrayBuffer);
    const n = length === undefined ? view.byteLength - offset : length;
    return fs.readSync(e.fd, view, offset, n, position);
  }

  write(fd, data, offset = 0, length, position = null) {
    const e = this.entry(fd);
    if (!e.write) throw new HostFileError('bad file descriptor');
    if (typeof data === 'string') return fs.writeSync(e.fd, data, position);
    const view = ArrayBuffer.isView(data) ? data : new Uint8Array(data);
    const n = length === undefined ? view.byteLength - offset : length;
    return fs.writeSync(e.fd, view, offset, n, position);
  }

  fstat(fd) {
    return hostStats(fs.fstatSync(this.entry(fd).fd));
  }

  ftruncate(fd, length) {
    const e = this.entry(fd);
    if (!e.write) throw new HostFileError('bad file descriptor');
    fs.ftruncateSync(e.fd, length);
  }

  fsync(fd) {
    fs.fsyncSync(this.entry(fd).fd);
  }

  // One commit of the file system for many files written (a file's own fsync each costs a journal commit
  // each). Node has no call for it; coreutils' sync -f makes it. Without that program, the file itself.
  syncFileSystem(fd) {
    const e = this.entry(fd);
    const run = childProcess.spawnSync('sync', ['-f', e.file], { stdio: 'ignore' });
    if (run.error) {
      fs.fsyncSync(e.fd);
      return;
    }
    if (run.status !== 0) throw new HostFileError('input/output error');
  }

  // Hands the descriptor over to be flushed, then closed, in the background: each on its own, or
  // (`fileSystem`) a small file covered with the others by one flush of their file system. `name` is what a
  // failure is told under.
  flushLater(fd, name, fileSystem) {
    const e = this.entry(fd);
    this.fds.delete(String(fd));
    this.flusher.later(e.fd, e.file, name, fileSystem);
  }

  // Blocks until every flush handed over is done: the first failure since the last wait ({code, name} with
  // Node's error code), or null.
  flushWait() {
    const failures = this.flusher.wait();
    return failures.length ? failures[0] : null;
  }

  // Descriptors left open when the host goes away or starts over (after the flushes handed over).
  closeAll() {
    this.flusher.wait();
    this.flusher.stop();
    for (const e of this.fds.values()) {
      try { fs.closeSync(e.fd); } catch (err) { /* already gone */ }
    }
    this.fds.clear();
  }

  cleanCache() {
    if (this.cache) fs.rmSync(this.cache, { recursive: true, force: true });
  }
}

module.exports = { Files, HostFileError, kUserDataPath, kDataPath, kPackagePath };
