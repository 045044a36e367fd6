'use strict';
// The host's file system manager: "wxfile://usr/NAME" paths live in "wechat/usr/NAME" below the data
// directory (as with the native stand-in); a name that could leave that folder is refused as
// "permission denied". Errors are the host's texts ("no such file or directory", ...).
const fs = require('fs');
const path = require('path');

const kUserDataPath = 'wxfile://usr';

class HostFileError extends Error {}

class Files {
  constructor(dataDir) {
    this.root = dataDir ? path.join(dataDir, 'wechat', 'usr') : '';
    this.cache = dataDir ? path.join(dataDir, 'wechat', 'cache') : '';
  }

  // The real path of a host path; throws HostFileError when it is not one of the user folder.
  local(hostPath) {
    const prefix = `${kUserDataPath}/`;
    if (!this.root || typeof hostPath !== 'string') throw new HostFileError('permission denied');
    if (hostPath === kUserDataPath) return this.root;
    if (!hostPath.startsWith(prefix)) throw new HostFileError('permission denied');
    const name = hostPath.slice(prefix.length);
    const pieces = name.split('/');
    if (name.includes('\\') || name.includes('\0') || name.startsWith('/') ||
        pieces.some((p) => p === '..' || p === '.')) throw new HostFileError('permission denied');
    return path.join(this.root, ...pieces.filter((p) => p !== ''));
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
      default: return e.message;
    }
  }

  readFile(hostPath, encoding) {
    const data = fs.readFileSync(this.local(hostPath));
    return encoding ? data.toString(encoding === 'utf-8' ? 'utf8' : encoding) : data;
  }

  writeFile(hostPath, data, encoding) {
    const file = this.local(hostPath);
    const bytes = typeof data === 'string' ? Buffer.from(data, encoding === 'utf-8' || !encoding ? 'utf8' : encoding) : Buffer.from(data);
    fs.writeFileSync(file, bytes);
  }

  access(hostPath) {
    fs.accessSync(this.local(hostPath));
  }

  unlink(hostPath) {
    const file = this.local(hostPath);
    if (fs.statSync(file).isDirectory()) throw new HostFileError('operation not permitted, unlink');
    fs.unlinkSync(file);
  }

  mkdir(hostPath, recursive) {
    fs.mkdirSync(this.local(hostPath), { recursive: !!recursive });
  }

  rmdir(hostPath, recursive) {
    fs.rmSync(this.local(hostPath), { recursive: !!recursive });
  }

  readdir(hostPath) {
    return fs.readdirSync(this.local(hostPath));
  }

  stat(hostPath) {
    const st = fs.statSync(this.local(hostPath));
    return { size: st.size, lastModifiedTime: Math.floor(st.mtimeMs / 1000), isFile: () => st.isFile(), isDirectory: () => st.isDirectory() };
  }

  rename(oldPath, newPath) {
    fs.renameSync(this.local(oldPath), this.local(newPath));
  }

  cleanCache() {
    if (this.cache) fs.rmSync(this.cache, { recursive: true, force: true });
  }
}

module.exports = { Files, HostFileError, kUserDataPath };
