// The module's data directory and its package as files of the host's file system manager (an emscripten
// --js-library). The module's file calls reach Node directly (NODERAWFS) except below the data directory
// and for the package: there they become the manager's calls on "wxfile://data/..." and "wxfile://package"
// (hosts/web/files.js), so the host decides what the program may touch and where it lives. The C++ side
// keeps its ordinary file calls; vorn_host_mount_files names the two places.
// As in library_vorn_host.js: no object spread, rest parameters or destructuring, and the state is built by
// a function when the module starts.

function vornFilesSetup(h) {
  h.data = '';           // the data directory, absolute, normalised ('' before the mount)
  h.packageFile = '';
  h.raw = null;          // the file system's own functions, kept when the routes go in
  h.ids = new Map();     // host path -> node id, so that a file keeps its id
  h.nextId = 1 << 30;
  h.firstFd = 1024;      // the host's descriptors sit apart from Node's own, which NODERAWFS uses as they are

  // The host path of a module path, or null when the path is not the host's.
  h.route = function (path) {
    if (!h.data || typeof path !== 'string') return null;
    var p = PATH.normalize(path);
    if (p === h.packageFile) return 'wxfile://package';
    if (p === h.data) return 'wxfile://data';
    if (p.startsWith(h.data + '/')) return 'wxfile://data' + p.slice(h.data.length);
    return null;
  };
  h.fsm = function () { return vornBridge.host().wx.getFileSystemManager(); };
  // The host's failure as an errno: Node's code when it has one, else the host's text.
  h.error = function (e) {
    if (e instanceof FS.ErrnoError) return e;
    if (e && e.code && ERRNO_CODES[e.code] !== undefined) return new FS.ErrnoError(ERRNO_CODES[e.code]);
    var text = String(e && e.message || e);
    var known = [
      ['no such file or directory', 'ENOENT'], ['file already exists', 'EEXIST'], ['not a directory', 'ENOTDIR'],
      ['illegal operation on a directory', 'EISDIR'], ['directory not empty', 'ENOTEMPTY'],
      ['bad file descriptor', 'EBADF'], ['permission denied', 'EACCES'], ['operation not permitted', 'EPERM'],
      ['storage limit is exceeded', 'ENOSPC'],
    ];
    for (var i = 0; i < known.length; i++) if (text.indexOf(known[i][0]) >= 0) return new FS.ErrnoError(ERRNO_CODES[known[i][1]]);
    return new FS.ErrnoError(ERRNO_CODES.EIO);
  };
  h.changesEntries = new Set(['openSync', 'mkdirSync', 'writeFileSync', 'rmdirSync', 'unlinkSync', 'renameSync']);
  h.call = function (name, args) {
    var fsm = h.fsm();
    if (h.changesEntries.has(name)) h.listing = null;
    try {
      return fsm[name].apply(fsm, args);
    } catch (e) {
      throw h.error(e);
    }
  };
  h.idOf = function (hostPath) {
    var id = h.ids.get(hostPath);
    if (id === undefined) {
      id = h.nextId++;
      h.ids.set(hostPath, id);
    }
    return id;
  };
  // The stat record emscripten writes out; the package reads as read-only.
  h.stat = function (hostPath, s) {
    var mode = s.mode !== undefined ? s.mode : (s.isDirectory() ? {{{ cDefine('S_IFDIR') }}} | 493 : {{{ cDefine('S_IFREG') }}} | 420);
    if (hostPath === 'wxfile://package') mode &= ~146;
    var mtime = new Date(s.lastModifiedTimeMs !== undefined ? s.lastModifiedTimeMs : s.lastModifiedTime * 1000);
    var atime = s.lastAccessedTime !== undefined ? new Date(s.lastAccessedTime * 1000) : mtime;
    return {
      dev: 1, ino: h.idOf(hostPath), mode: mode, nlink: 1, uid: 0, gid: 0, rdev: 0, size: s.size,
      atime: atime, mtime: mtime, ctime: mtime, blksize: 4096, blocks: Math.ceil(s.size / 4096),
    };
  };
  h.node = function (path, hostPath, st) {
    return { id: st.ino, mode: st.mode, path: path, hostPath: hostPath, node_ops: h.nodeOps };
  };
  // A directory's entries are looked up by name (the directory reader does so for each entry's number and
  // kind): an entry of the last listing is known by its kind alone, anything else is looked up through the
  // routes again. Whatever changes the host's files drops the listing.
  h.listing = null;      // {path, kinds: name -> is a directory}
  h.nodeOps = {
    lookup: function (parent, name) {
      var listed = h.listing && h.listing.path === parent.path ? h.listing.kinds.get(name) : undefined;
      if (listed === undefined) return FS.lookupPath(parent.path + '/' + name).node;
      var p = parent.path + '/' + name;
      var mode = listed ? {{{ cDefine('S_IFDIR') }}} | 493 : {{{ cDefine('S_IFREG') }}} | 420;
      return { id: h.idOf(parent.hostPath + '/' + name), mode: mode, path: p, hostPath: parent.hostPath + '/' + name, node_ops: h.nodeOps };
    },
  };
  // The host's open flag for the C library's flags: the host knows "r", "r+", "w", "wx", "w+", "wx+", "a",
  // "ax", "a+", "ax+". Opening to write without truncating, creating when missing, is "r+" on an existing
  // file and "wx+" on a new one.
  h.hostFlag = function (flags, exists) {
    var acc = flags & {{{ cDefine('O_ACCMODE') }}};
    var creat = flags & {{{ cDefine('O_CREAT') }}};
    var excl = flags & {{{ cDefine('O_EXCL') }}};
    var trunc = flags & {{{ cDefine('O_TRUNC') }}};
    var append = flags & {{{ cDefine('O_APPEND') }}};
    if (acc === {{{ cDefine('O_RDONLY') }}}) return 'r';
    var plus = acc === {{{ cDefine('O_RDWR') }}} ? '+' : '';
    if (append) return (creat ? 'a' : 'r+') + (creat && excl ? 'x' : '') + (creat ? plus : '');
    if (creat && excl) return 'wx' + plus;
    if (creat && trunc) return 'w' + plus;
    if (trunc) return exists ? 'w' + plus : 'r+';
    if (creat) return exists ? 'r+' : 'wx+';
    return 'r+';
  };
  h.streamOps = {
    read: function (stream, buffer, offset, length, position) {
      if (length === 0) return 0;
      return h.call('readSync', [{ fd: stream.hostFd, arrayBuffer: buffer, offset: offset, length: length, position: position }]).bytesRead;
    },
    write: function (stream, buffer, offset, length, position) {
      if (length === 0) return 0;
      return h.call('writeSync', [{ fd: stream.hostFd, data: buffer, offset: offset, length: length, position: position }]).bytesWritten;
    },
    llseek: function (stream, offset, whence) {
      var position = offset;
      if (whence === {{{ cDefine('SEEK_CUR') }}}) position += stream.position;
      else if (whence === {{{ cDefine('SEEK_END') }}} && !FS.isDir(stream.node.mode)) position += h.call('fstatSync', [{ fd: stream.hostFd }]).stats.size;
      if (position < 0) throw new FS.ErrnoError({{{ cDefine('EINVAL') }}});
      return position;
    },
    fsync: function (stream) {
      h.call('fsyncSync', [{ fd: stream.hostFd }]);
      return 0;
    },
    mmap: function (stream, address, length, position) {
      if (address !== 0) throw new FS.ErrnoError({{{ cDefine('EINVAL') }}});
      var ptr = mmapAlloc(length);
      FS.read(stream, HEAP8, ptr, length, position);
      return { ptr: ptr, allocated: true };
    },
    msync: function (stream, buffer, offset, length, mmapFlags) {
      if (!(mmapFlags & {{{ cDefine('MAP_PRIVATE') }}})) FS.write(stream, buffer, 0, length, offset);
      return 0;
    },
  };
  // The whole file system that holds the descriptor's file, flushed (the C library's syncfs). A file of
  // Node's own is flushed itself: that much a descriptor gives.
  h.syncFileSystem = function (fd) {
    var stream = FS.getStream(fd);
    if (!stream) throw new FS.ErrnoError({{{ cDefine('EBADF') }}});
    if (stream.hostPath !== undefined) h.call('syncFileSystemSync', [{ fd: stream.hostFd }]);
    else fs.fsyncSync(stream.nfd);
  };
  // Flushed, then closed, in the background (the host's threads); a file of Node's own, in place.
  h.flushLater = function (fd, fileSystem) {
    var stream = FS.getStream(fd);
    if (!stream) throw new FS.ErrnoError({{{ cDefine('EBADF') }}});
    if (stream.hostPath === undefined) {
      fs.fsyncSync(stream.nfd);
      FS.close(stream);
      return;
    }
    h.call('flushLaterSync', [{ fd: stream.hostFd, name: stream.path, fileSystem: !!fileSystem }]);
    FS.closeStream(stream.fd);
    stream.fd = null;
  };
  // The module's stream on a descriptor the host opened.
  h.openStream = function (path, flags, hostFd, hostPath, st) {
    var p = PATH.normalize(path);
    var fd = FS.nextfd(h.firstFd);
    var stream = {
      fd: fd, hostFd: hostFd, hostPath: hostPath, position: 0, path: p, flags: flags, seekable: true,
      node: h.node(p, hostPath, st), stream_ops: h.streamOps, ungotten: [], error: false,
    };
    FS.streams[fd] = stream;
    return stream;
  };
  h.hostStream = function (fd) {
    var stream = FS.getStream(fd);
    return stream && stream.hostPath !== undefined ? stream : null;
  };

  // Each of the file system's functions that takes a path goes to the host for the host's paths.
  h.install = function () {
    if (h.raw) return;
    var raw = h.raw = Object.assign({}, FS);
    var refuse = function () { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); };
    var byPath = function (name, fn) {
      FS[name] = function (path) {
        var hostPath = h.route(path);
        if (hostPath === null) return raw[name].apply(null, arguments);
        return fn.apply(null, [hostPath].concat(Array.prototype.slice.call(arguments)));
      };
    };
    byPath('stat', function (hostPath) { return h.stat(hostPath, h.call('statSync', [hostPath])); });
    byPath('lstat', function (hostPath) { return h.stat(hostPath, h.call('statSync', [hostPath])); });
    byPath('lookupPath', function (hostPath, path, opts) {
      var p = PATH.normalize(path);
      if (opts && opts.parent) return FS.lookupPath(PATH.dirname(p));
      return { path: p, node: h.node(p, hostPath, h.stat(hostPath, h.call('statSync', [hostPath]))) };
    });
    byPath('mkdir', function (hostPath) { h.call('mkdirSync', [hostPath, false]); });
    byPath('mknod', function (hostPath, path, mode) {
      if (FS.isDir(mode)) h.call('mkdirSync', [hostPath, false]);
      else h.call('writeFileSync', [hostPath, '']);
    });
    byPath('rmdir', function (hostPath) { h.call('rmdirSync', [hostPath, false]); });
    // The host refuses a directory's unlink as not permitted; the C library's remove then tries rmdir on
    // EISDIR, as the kernel answers.
    byPath('unlink', function (hostPath) {
      try {
        h.call('unlinkSync', [hostPath]);
      } catch (e) {
        var dir = false;
        try { dir = h.fsm().statSync(hostPath).isDirectory(); } catch (ignored) { dir = false; }
        throw dir ? new FS.ErrnoError({{{ cDefine('EISDIR') }}}) : e;
      }
    });
    byPath('readdir', function (hostPath, path) {
      var entries = h.call('readdirWithTypesSync', [hostPath]);
      var kinds = new Map();
      var names = ['.', '..'];
      for (var i = 0; i < entries.length; i++) {
        kinds.set(entries[i].name, entries[i].isDirectory);
        names.push(entries[i].name);
      }
      h.listing = { path: PATH.normalize(path), kinds: kinds };
      return names;
    });
    byPath('truncate', function (hostPath, path, len) {
      if (len < 0) throw new FS.ErrnoError({{{ cDefine('EINVAL') }}});
      h.call('truncateSync', [{ filePath: hostPath, length: len }]);
    });
    // No links in the host's folders: every name there is what it says.
    byPath('readlink', function (hostPath) {
      h.call('statSync', [hostPath]);
      throw new FS.ErrnoError({{{ cDefine('EINVAL') }}});
    });
    // Owners and modes belong to the host: a change of them is taken and does nothing. Times are the host's.
    var keep = function () {};
    byPath('chmod', keep);
    byPath('chown', keep);
    byPath('utime', refuse);
    FS.symlink = function (oldPath, newPath) {
      if (h.route(newPath) !== null) refuse();
      return raw.symlink.apply(null, arguments);
    };
    FS.rename = function (oldPath, newPath) {
      var from = h.route(oldPath);
      var to = h.route(newPath);
      if (from === null && to === null) return raw.rename.apply(null, arguments);
      if (from === null || to === null) throw new FS.ErrnoError({{{ cDefine('EXDEV') }}});
      h.call('renameSync', [from, to]);
    };
    FS.open = function (path, flags, mode, suggestFD) {
      var hostPath = h.route(path);
      if (hostPath === null) return raw.open.apply(null, arguments);
      if (typeof flags == 'string') flags = raw.modeStringToFlags(flags);
      var st = null;
      var hostFd;
      // Creating (truncating or exclusive) needs no look first: whether the file exists changes nothing
      // of the open, and the host itself refuses a directory (and, opening exclusively, an existing file).
      // Most files the program writes are new, and a look at a missing one costs a failure each.
      var creat = flags & {{{ cDefine('O_CREAT') }}};
      var acc = flags & {{{ cDefine('O_ACCMODE') }}};
      if (creat && (flags & ({{{ cDefine('O_TRUNC') }}} | {{{ cDefine('O_EXCL') }}})) && acc !== {{{ cDefine('O_RDONLY') }}} &&
          !(flags & {{{ cDefine('O_DIRECTORY') }}})) {
        hostFd = h.call('openSync', [{ filePath: hostPath, flag: h.hostFlag(flags, false) }]);
        st = h.stat(hostPath, h.call('fstatSync', [{ fd: hostFd }]).stats);
        return h.openStream(path, flags, hostFd, hostPath, st);
      }
      try {
        st = h.stat(hostPath, h.fsm().statSync(hostPath));
      } catch (e) {
        var err = h.error(e);
        if (err.errno !== {{{ cDefine('ENOENT') }}}) throw err;
      }
      if (st && FS.isDir(st.mode)) {
        if ((flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}}) throw new FS.ErrnoError({{{ cDefine('EISDIR') }}});
        // Held open for its flush: a directory's fsync makes a rename in it last.
        hostFd = h.call('openSync', [{ filePath: hostPath, flag: 'r' }]);
      } else {
        if (flags & {{{ cDefine('O_DIRECTORY') }}}) throw new FS.ErrnoError(st ? {{{ cDefine('ENOTDIR') }}} : {{{ cDefine('ENOENT') }}});
        if (!st && !(flags & {{{ cDefine('O_CREAT') }}})) throw new FS.ErrnoError({{{ cDefine('ENOENT') }}});
        hostFd = h.call('openSync', [{ filePath: hostPath, flag: h.hostFlag(flags, !!st) }]);
        if (!st) st = h.stat(hostPath, h.call('fstatSync', [{ fd: hostFd }]).stats);
      }
      return h.openStream(path, flags, hostFd, hostPath, st);
    };
    FS.close = function (stream) {
      if (stream.hostPath === undefined) return raw.close.apply(null, arguments);
      if (FS.isClosed(stream)) throw new FS.ErrnoError({{{ cDefine('EBADF') }}});
      var hostFd = stream.hostFd;
      stream.getdents = null;
      FS.closeStream(stream.fd);
      stream.fd = null;
      h.call('closeSync', [{ fd: hostFd }]);
    };
    FS.ftruncate = function (fd, len) {
      var stream = h.hostStream(fd);
      if (!stream) return raw.ftruncate.apply(null, arguments);
      if (len < 0 || FS.isDir(stream.node.mode)) throw new FS.ErrnoError({{{ cDefine('EINVAL') }}});
      if ((stream.flags & {{{ cDefine('O_ACCMODE') }}}) === {{{ cDefine('O_RDONLY') }}}) throw new FS.ErrnoError({{{ cDefine('EBADF') }}});
      h.call('ftruncateSync', [{ fd: stream.hostFd, length: len }]);
    };
    FS.fchmod = function (fd) {
      if (!h.hostStream(fd)) return raw.fchmod.apply(null, arguments);
    };
    FS.fchown = function (fd) {
      if (!h.hostStream(fd)) return raw.fchown.apply(null, arguments);
    };
  };
}

mergeInto(LibraryManager.library, {
  $vornFiles__deps: ['$FS', '$PATH', '$ERRNO_CODES', '$mmapAlloc', '$vornBridge'],
  // syncfs for engine/compat/SyncFs.h: 0, or -1 with errno set.
  // A descriptor handed to the host: flushed (alone, or with the other small files by one flush of their
  // file system), then closed. 0, or -1 with errno set.
  vorn_host_flush_later__deps: ['$vornFiles', '$setErrNo'],
  vorn_host_flush_later: function (fd, fileSystem) {
    try {
      vornFiles.flushLater(fd, fileSystem);
      return 0;
    } catch (e) {
      if (typeof e.errno !== 'number') e = vornFiles.error(e);
      setErrNo(e.errno);
      return -1;
    }
  },
  // Waits for every flush handed over: 0, or the errno of the first failure, whose file's path goes to
  // `path` (at most `capacity` bytes with its NUL).
  vorn_host_flush_wait__deps: ['$vornFiles'],
  vorn_host_flush_wait: function (path, capacity) {
    var failure;
    try {
      failure = vornFiles.call('flushWaitSync', []);
    } catch (e) {
      failure = { code: 'EIO', name: '' };
    }
    if (!failure) return 0;
    stringToUTF8(failure.name || '', path, capacity);
    return ERRNO_CODES[failure.code] !== undefined ? ERRNO_CODES[failure.code] : {{{ cDefine('EIO') }}};
  },
  vorn_host_syncfs__deps: ['$vornFiles', '$setErrNo'],
  vorn_host_syncfs: function (fd) {
    try {
      vornFiles.syncFileSystem(fd);
      return 0;
    } catch (e) {
      if (typeof e.errno !== 'number') e = vornFiles.error(e);
      setErrNo(e.errno);
      return -1;
    }
  },
  $vornFiles: {},
  $vornFiles__postset: '(' + vornFilesSetup.toString() + ')(vornFiles);',

  // The data directory (made by the host when missing) and the package file, absolute paths; an empty
  // package: none.
  vorn_host_mount_files__deps: ['$vornFiles', '$vornBridge'],
  vorn_host_mount_files: function (dataDir, packageFile) {
    var data = PATH.normalize(UTF8ToString(dataDir)).replace(/(.)\/+$/, '$1');
    var pkg = UTF8ToString(packageFile);
    vornBridge.host().configure({ dataDir: data, packageFile: pkg });
    vornFiles.data = data;
    vornFiles.packageFile = pkg ? PATH.normalize(pkg) : '';
    vornFiles.install();
  },
});
