// The module's side of the Node host (an emscripten --js-library): the C++ backends call these to start
// requests, sockets and host operations; what the host answers is queued here and handed to C++ only when
// C++ drains it (from the frame loop's pollers), so no C++ code runs from Node's event loop.
// The host object is globalThis.vornHost (hosts/web/wx.js); `wx` is its API. No object spread, rest
// parameters or destructuring: the JavaScript optimiser of this emscripten mangles them.

// The bridge's state and helpers. emscripten copies library objects by their source text, which keeps
// neither Maps nor method syntax, so the object is built by this function when the module starts.
function vornBridgeSetup(b) {
  b.nextId = 1;
  b.http = new Map();    // id -> {task, stopped}
  b.httpQueue = [];      // [id, event]
  b.sockets = new Map(); // id -> task
  b.wsQueue = [];
  b.wxQueue = [];        // [id, ok, json]
  b.listeners = new Map();
  b.audios = new Map();
  b.gives = new Map();
  // A module that settles between frames (vorn-shell's vorn_between_frames) hears of network answers once
  // per turn of the event loop, so a finished transfer's successor starts before the next frame.
  b.wakeScheduled = false;
  b.wake = function () {
    if (b.wakeScheduled || typeof Module['_vorn_between_frames'] !== 'function') return;
    b.wakeScheduled = true;
    setImmediate(function () {
      b.wakeScheduled = false;
      Module['_vorn_between_frames']();
    });
  };
  b.host = function () {
    if (!globalThis.vornHost) throw new Error('no host: globalThis.vornHost is not set');
    return globalThis.vornHost;
  };
  b.withBytes = function (bytes, fn) {
    return b.withPieces([bytes], fn);
  };
  // The pieces, one after the other, in one buffer of the module's memory for the length of `fn`.
  b.withPieces = function (pieces, fn) {
    let size = 0;
    for (const piece of pieces) size += piece.length;
    const ptr = _malloc(size || 1);
    let at = ptr;
    for (const piece of pieces) {
      HEAPU8.set(piece, at);
      at += piece.length;
    }
    try {
      return fn(ptr, size);
    } finally {
      _free(ptr);
    }
  };
  b.withText = function (text, fn) {
    const ptr = stringToNewUTF8(text);
    try {
      return fn(ptr);
    } finally {
      _free(ptr);
    }
  };
  // "fs.readFile" -> the file system manager's readFile; "audio.play" -> play of an inner audio context;
  // "login" -> wx.login. Bridge calls: "__env" (wx.env), "__give" (a share provider's content).
  b.resolve = function (api) {
    const wx = b.host().wx;
    if (api.startsWith('fs.')) {
      const fsm = wx.getFileSystemManager();
      return fsm[api.slice(3)].bind(fsm);
    }
    if (api === '__env') return () => wx.env;
    if (api === '__give') {
      return (id, content) => {
        const give = b.gives.get(id);
        b.gives.delete(id);
        if (give) give(content);
      };
    }
    if (api.startsWith('audio.on:')) {
      const ctx = b.audios.get(Number(api.slice(9)));
      return (fn) => {
        if (!ctx) return;
        for (const event of ['Canplay', 'Play', 'Pause', 'Stop', 'Ended', 'Error']) ctx[`on${event}`](() => fn({ event }));
      };
    }
    if (api === 'audio.create') {
      return () => {
        const id = b.nextId++;
        b.audios.set(id, wx.createInnerAudioContext());
        return id;
      };
    }
    if (api === 'audio.set') return (id, key, value) => { b.audios.get(id)[key] = value; };
    if (api === 'audio.destroy') {
      return (id) => {
        const ctx = b.audios.get(id);
        b.audios.delete(id);
        if (ctx) ctx.destroy();
      };
    }
    if (api.startsWith('audio.')) return function (id) { const ctx = b.audios.get(id); return ctx[api.slice(6)].apply(ctx, Array.prototype.slice.call(arguments, 1)); };
    return wx[api];
  };
}

mergeInto(LibraryManager.library, {
  $vornBridge__deps: ['$stringToNewUTF8', 'malloc', 'free'],
  $vornBridge: {},
  $vornBridge__postset: '(' + vornBridgeSetup.toString() + ')(vornBridge);',

  vorn_host_configure__deps: ['$vornBridge'],
  vorn_host_configure: function (json) {
    vornBridge.host().configure(JSON.parse(UTF8ToString(json)));
  },

  // ---- http(s) ----
  vorn_host_http_start__deps: ['$vornBridge'],
  vorn_host_http_start: function (url, method, headersJson, body, bodyLen, timeoutMs, stallMs) {
    const id = vornBridge.nextId++;
    const entry = { task: null, stopped: false, pending: null };
    vornBridge.http.set(id, entry);
    const push = (event) => {
      if (entry.stopped) return;
      vornBridge.httpQueue.push([id, event]);
      vornBridge.wake();
    };
    const data = bodyLen >= 0 ? Buffer.from(HEAPU8.slice(body, body + bodyLen)) : null;
    entry.task = vornBridge.host().wx.request({
      url: UTF8ToString(url), method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headersJson)),
      data, timeout: timeoutMs, stallTimeout: stallMs, enableChunked: true, responseType: 'arraybuffer',
      onHeadersReceived: (h) => { push({ kind: 'head', status: h.statusCode, reason: h.reason, headers: h.headers }); return true; },
      onChunk: (chunk) => {
        // Pieces that arrive before the module takes them in go over as one: one call, one write.
        if (entry.pending) entry.pending.chunks.push(chunk);
        else push(entry.pending = { kind: 'data', chunks: [chunk] });
        return true;
      },
      success: (res) => push({ kind: 'end', complete: true, status: res.statusCode }),
      fail: (res) => push({ kind: 'end', complete: false, stopped: !!res.stoppedByHandler, status: res.statusCode || 0, failure: res.errMsg.replace(/^request:fail /, '') }),
    });
    return id;
  },
  vorn_host_http_abort__deps: ['$vornBridge'],
  vorn_host_http_abort: function (id) {
    const entry = vornBridge.http.get(id);
    if (!entry) return;
    entry.stopped = true;
    entry.task.abort();
    vornBridge.http.delete(id);
  },
  vorn_host_http_active__deps: ['$vornBridge'],
  vorn_host_http_active: function () {
    return vornBridge.http.size;
  },
  vorn_host_http_drain__deps: ['$vornBridge', 'vorn_http_head', 'vorn_http_data', 'vorn_http_end'],
  vorn_host_http_drain: function () {
    const batch = vornBridge.httpQueue;
    vornBridge.httpQueue = [];
    for (const item of batch) {
      const id = item[0];
      const e = item[1];
      const entry = vornBridge.http.get(id);
      if (!entry || entry.stopped) continue;
      if (e.kind === 'head') {
        const lines = [`HTTP/1.1 ${e.status} ${e.reason}\r\n`].concat(e.headers.map((h) => `${h[0]}: ${h[1]}\r\n`), ['\r\n']).join('');
        const accepted = vornBridge.withText(lines, (p) => _vorn_http_head(id, p));
        if (!accepted) stop(id, entry);
      } else if (e.kind === 'data') {
        if (entry.pending === e) entry.pending = null;
        const accepted = vornBridge.withPieces(e.chunks, (p, n) => _vorn_http_data(id, p, n));
        if (!accepted) stop(id, entry);
      } else {
        vornBridge.http.delete(id);
        vornBridge.withText(e.failure || '', (p) => _vorn_http_end(id, e.complete ? 1 : 0, e.stopped ? 1 : 0, e.status, p));
      }
    }
    function stop(id, entry) {
      // The request's handler refused the bytes: the transfer stops and ends as stopped.
      entry.stopped = true;
      entry.task.abort();
      vornBridge.http.delete(id);
      vornBridge.withText('Failure writing output to destination', (p) => _vorn_http_end(id, 0, 1, 0, p));
    }
    return batch.length;
  },

  // ---- WebSockets ----
  vorn_host_ws_open__deps: ['$vornBridge'],
  vorn_host_ws_open: function (url, optionsJson) {
    const id = vornBridge.nextId++;
    const q = (kind, payload, code) => vornBridge.wsQueue.push([id, kind, payload, code]);
    const task = vornBridge.host().wx.connectSocket(Object.assign({ url: UTF8ToString(url) }, JSON.parse(UTF8ToString(optionsJson))));
    task.onOpen(() => q(0));
    task.onMessage((m) => (typeof m.data === 'string' ? q(2, Buffer.from(m.data, 'utf8')) : q(1, m.data)));
    task.onError((e) => q(3, Buffer.from(e.errMsg, 'utf8')));
    task.onClose((c) => {
      vornBridge.sockets.delete(id);
      q(4, Buffer.from(c.reason || '', 'utf8'), c.code);
    });
    vornBridge.sockets.set(id, task);
    return id;
  },
  vorn_host_ws_send__deps: ['$vornBridge'],
  vorn_host_ws_send: function (id, data, len, binary) {
    const task = vornBridge.sockets.get(id);
    if (!task) return 0;
    const bytes = Buffer.from(HEAPU8.slice(data, data + len));
    let sent = 0;
    task.send({ data: binary ? bytes : bytes.toString('utf8'), success: () => { sent = 1; } });
    return sent;
  },
  vorn_host_ws_close__deps: ['$vornBridge'],
  vorn_host_ws_close: function (id, code, reason) {
    const task = vornBridge.sockets.get(id);
    if (task) task.close({ code, reason: UTF8ToString(reason) });
  },
  vorn_host_ws_drain__deps: ['$vornBridge', 'vorn_ws_event'],
  vorn_host_ws_drain: function () {
    const batch = vornBridge.wsQueue;
    vornBridge.wsQueue = [];
    for (const item of batch)
      vornBridge.withBytes(item[2] || new Uint8Array(0), (p, n) => _vorn_ws_event(item[0], item[1], p, n, item[3] || 0));
    return batch.length;
  },

  // ---- the mini-game host's operations ----
  vorn_host_wx_call__deps: ['$vornBridge'],
  vorn_host_wx_call: function (id, api, argsJson) {
    const name = UTF8ToString(api);
    const args = JSON.parse(UTF8ToString(argsJson));
    const done = (ok) => (res) => vornBridge.wxQueue.push([id, ok, JSON.stringify(res === undefined ? {} : res)]);
    try {
      const fn = vornBridge.resolve(name);
      if (typeof fn !== 'function') throw new Error('not supported');
      fn(Object.assign({}, args, { success: done(1), fail: done(0) }));
    } catch (e) {
      done(0)({ errMsg: `${name}:fail ${e.message}` });
    }
  },
  vorn_host_wx_sync__deps: ['$vornBridge'],
  vorn_host_wx_sync: function (api, argsJson) {
    const name = UTF8ToString(api);
    const args = JSON.parse(UTF8ToString(argsJson));
    let out;
    try {
      const fn = vornBridge.resolve(name);
      if (typeof fn !== 'function') throw new Error('not supported');
      const value = fn.apply(null, Array.isArray(args) ? args : [args]);
      out = { ok: true, value: value === undefined ? null : value };
    } catch (e) {
      out = { ok: false, errMsg: `${name}:fail ${e.message.replace(new RegExp(`^${name}:fail `), '')}` };
    }
    return stringToNewUTF8(JSON.stringify(out));
  },
  vorn_host_wx_listen__deps: ['$vornBridge'],
  vorn_host_wx_listen: function (id, api) {
    const name = UTF8ToString(api);
    // A share provider answers with its content later: the host waits on a promise that "__give" settles.
    const providing = /^on(ShareAppMessage|ShareTimeline|AddToFavorites|CopyUrl)$/.test(name);
    const fn = (res) => {
      const event = Object.assign({}, res);
      let promise;
      if (providing) {
        event.giveId = vornBridge.nextId++;
        promise = new Promise((resolve) => vornBridge.gives.set(event.giveId, resolve));
      }
      vornBridge.wxQueue.push([id, 1, JSON.stringify(event)]);
      return promise;
    };
    vornBridge.listeners.set(id, { name, fn });
    vornBridge.resolve(name)(fn);
  },
  vorn_host_wx_off__deps: ['$vornBridge'],
  vorn_host_wx_off: function (id) {
    const l = vornBridge.listeners.get(id);
    if (!l) return;
    vornBridge.listeners.delete(id);
    const offName = l.name.replace(/^on/, 'off');
    const off = vornBridge.resolve(offName);
    if (typeof off === 'function') off(l.fn);
  },
  vorn_host_wx_drain__deps: ['$vornBridge', 'vorn_wx_answer'],
  vorn_host_wx_drain: function () {
    const batch = vornBridge.wxQueue;
    vornBridge.wxQueue = [];
    for (const item of batch) vornBridge.withText(item[2], (p) => _vorn_wx_answer(item[0], item[1], p));
    return batch.length;
  },
});
