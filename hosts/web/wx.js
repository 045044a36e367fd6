'use strict';
// The `wx`-like host API of the Node host, for the headless run of the mini-game build. Operations follow
// the host's callback style ({success, fail, complete}, results with "api:ok" / "api:fail reason"); the
// user's choices and the host's events come from the scenario files of the native stand-in
// (docs/wechat-host.md) and play on the host's frame count, which frame() advances once before each of
// the game's frames. Storage and files live below the data directory; request and connectSocket go over
// the network (net.js, websocket.js); login codes and payments come from the platform back end over HTTPS.
const fs = require('fs');
const path = require('path');
const { Scenario } = require('./scenario');
const { Storage } = require('./storage');
const { Files, kUserDataPath } = require('./files');
const { NetConfig, startRequest } = require('./net');
const { WebSocketClient } = require('./websocket');

function linkQuery(link, query) {
  const at = link.indexOf('?');
  if (at < 0) return;
  for (const [k, v] of new URLSearchParams(link.slice(at + 1))) query[k] = v;
}

function createHost() {
  const host = {
    frameCount: 0,
    calls: [],
    scenario: new Scenario(),
    net: new NetConfig(),
    config: { dataDir: '', packageFile: '', platformUrl: '', appId: '', platformTimeoutS: 10, facts: {} },
    storage: new Storage(''),
    files: new Files(''),
  };
  let pending = [];
  let nextEvent = 0;
  const listeners = new Map();  // kind -> [fn]
  const providers = [];         // {kind, fn}
  let clipboard = '';
  let brightness = 0.5;
  let keyboardText = '';
  let keyboardShown = false;
  let loggedIn = false;
  let network = { isConnected: true, networkType: 'wifi' };

  const record = (api, args = {}) => host.calls.push({ api, args });
  const later = (delay, fn) => pending.push({ due: host.frameCount + 1 + Math.max(0, delay), fn });
  const ok = (api, extra = {}) => ({ errMsg: `${api}:ok`, ...extra });
  const failure = (api, reason, errCode = -1) => ({ errMsg: `${api}:fail ${reason}`, errCode });
  const deliver = (options, res, success) => {
    if (!options) return;
    if (success && options.success) options.success(res);
    if (!success && options.fail) options.fail(res);
    if (options.complete) options.complete(res);
  };
  // Answers after the scenario's delay: its failure when it names one, else what `work` gives
  // ({res} or {reason}).
  const answer = (api, options, work = () => ({})) => {
    const a = host.scenario.for(api);
    later(a.delay, () => {
      if (a.fail !== null && a.fail !== undefined) return deliver(options, failure(api, a.fail, a.errCode), false);
      const out = work();
      if (out.reason) deliver(options, failure(api, out.reason, out.errCode), false);
      else deliver(options, ok(api, out.res), true);
    });
  };
  const on = (kind, fn) => {
    if (typeof fn !== 'function') return;
    if (!listeners.has(kind)) listeners.set(kind, []);
    listeners.get(kind).push(fn);
  };
  const off = (kind, fn) => {
    const list = listeners.get(kind) || [];
    listeners.set(kind, fn ? list.filter((f) => f !== fn) : []);
  };
  const emit = (kind, data) => {
    for (const fn of (listeners.get(kind) || []).slice()) fn(data);
  };
  const launchFrom = (j) => {
    const query = {};
    if (j.query && typeof j.query === 'object')
      for (const [k, v] of Object.entries(j.query)) query[k] = typeof v === 'string' ? v : JSON.stringify(v);
    if (typeof j.link === 'string') linkQuery(j.link, query);
    const out = { scene: Number.isInteger(j.scene) ? j.scene : 1001, query, shareTicket: j.shareTicket || '' };
    if (j.referrerInfo && typeof j.referrerInfo === 'object') out.referrerInfo = j.referrerInfo;
    return out;
  };
  const platformGet = (route, query, done) => {
    if (!host.config.platformUrl) return done(false, null, 'no platform back end configured');
    const url = new URL(host.config.platformUrl + route);
    for (const [k, v] of Object.entries(query)) url.searchParams.set(k, String(v));
    const chunks = [];
    let status = 0;
    startRequest(host.net, { url: url.toString(), timeoutMs: host.config.platformTimeoutS * 1000 }, {
      onHead: (s) => { status = s; },
      onData: (c) => { chunks.push(c); },
      onEnd: (end) => {
        if (!end.complete || status !== 200) return done(false, null, end.failure || `status ${status}`);
        let doc = null;
        try { doc = JSON.parse(Buffer.concat(chunks).toString('utf8')); } catch (e) { doc = null; }
        if (!doc || typeof doc !== 'object') return done(false, null, 'malformed answer');
        if (doc.errcode !== 0) return done(false, null, doc.errmsg || 'refused');
        done(true, doc, '');
      },
    });
  };
  // The scenario's "typed" text of showKeyboard: one input event per character (the text so far), a frame
  // apart from the frame after the answer, then the confirm key; a keyboard hidden meanwhile takes no more.
  const playTyping = (a, start) => {
    if (!a.value || typeof a.value.typed !== 'string') return;
    const chars = Array.from(a.value.typed);
    let frame = a.delay + 1;
    chars.forEach((_, i) => {
      const text = start + chars.slice(0, i + 1).join('');
      later(frame++, () => {
        if (!keyboardShown) return;
        keyboardText = text;
        emit('keyboard_input', { value: text });
      });
    });
    later(frame, () => {
      if (keyboardShown) emit('keyboard_confirm', { value: keyboardText });
    });
  };
  const playEvent = (event) => {
    record(`event:${event.kind}`, event.data);
    const d = event.data;
    if (event.kind === 'hide') emit('hide', d);
    else if (event.kind === 'show') emit('show', launchFrom({ scene: 1001, ...d }));
    else if (event.kind === 'network') {
      network = { isConnected: d.isConnected !== false, networkType: d.networkType || (d.isConnected === false ? 'none' : 'wifi') };
      emit('network', { ...network });
    } else if (event.kind === 'touch') {
      emit(`touch:${d.phase || 'start'}`, { touches: d.touches || d.changedTouches || [], changedTouches: d.changedTouches || [], timeStamp: d.timeStamp || 0 });
    } else if (event.kind === 'keyboard_input' || event.kind === 'keyboard_confirm') {
      keyboardText = typeof d.value === 'string' ? d.value : '';
      emit(event.kind, { value: keyboardText });
    } else if (event.kind === 'share_menu') {
      const menu = d.menu || 'shareAppMessage';
      const provider = providers.slice().reverse().find((p) => p.kind === menu);
      if (provider) {
        const content = provider.fn({ from: 'menu' });
        const take = (c) => record('shareFromMenu', { ...(c || {}), menu });
        if (content && typeof content.then === 'function') content.then(take);
        else take(content);
      }
    }
  };

  // Advances the host by one frame: the events of the frame first, then the answers due.
  host.frame = () => {
    host.frameCount += 1;
    const events = host.scenario.events;
    while (nextEvent < events.length && events[nextEvent].frame <= host.frameCount) playEvent(events[nextEvent++]);
    const due = pending.filter((p) => p.due <= host.frameCount);
    pending = pending.filter((p) => p.due > host.frameCount);
    for (const p of due) p.fn();
  };
  host.pendingCount = () => pending.length;
  host.callsOf = (api) => host.calls.filter((c) => c.api === api);

  // Settings of the run (the module passes the shell's own): data directory, scenario file, network trust
  // and overrides, platform back end, device facts for the system information.
  host.configure = (c = {}) => {
    if (c.dataDir !== undefined) {
      host.config.dataDir = c.dataDir ? path.resolve(c.dataDir) : '';
      host.storage = new Storage(host.config.dataDir);
      if (c.dataDir) fs.mkdirSync(path.join(host.config.dataDir, 'wechat', 'usr'), { recursive: true });
    }
    if (c.packageFile !== undefined) host.config.packageFile = c.packageFile ? path.resolve(c.packageFile) : '';
    // A new file system manager only when its roots move: the program's open descriptors stay valid.
    if (host.files.dataDir !== host.config.dataDir || host.files.packageFile !== host.config.packageFile) {
      host.files.closeAll();
      host.files = new Files(host.config.dataDir, host.config.packageFile);
    }
    if (c.scenarioText) host.scenario.loadText(c.scenarioText);
    if (c.scenarioFile) host.scenario.loadFile(c.scenarioFile);
    host.net.set({ caFile: c.caFile, resolve: c.resolve, connectTimeoutMs: c.connectTimeoutMs });
    for (const key of ['platformUrl', 'appId', 'platformTimeoutS']) if (c[key] !== undefined) host.config[key] = c[key];
    if (c.facts) host.config.facts = { ...host.config.facts, ...c.facts };
  };

  const systemInfo = () => {
    const s = host.scenario.system;
    const f = host.config.facts;
    const info = {
      brand: s.brand || 'vorn', model: s.model || f.deviceModel || 'node', platform: s.platform || 'devtools',
      system: s.system || f.operatingSystem || `node ${process.version}`, version: s.version || '8.0.40',
      SDKVersion: s.SDKVersion || '3.3.4', language: s.language || 'zh_CN',
      screenWidth: s.screenWidth ?? f.screenWidth ?? 1080, screenHeight: s.screenHeight ?? f.screenHeight ?? 2340,
      pixelRatio: s.pixelRatio ?? 1, benchmarkLevel: s.benchmarkLevel ?? 20, statusBarHeight: s.statusBarHeight ?? 0,
    };
    info.windowWidth = s.windowWidth ?? info.screenWidth;
    info.windowHeight = s.windowHeight ?? info.screenHeight;
    if (s.safeArea && typeof s.safeArea === 'object') info.safeArea = { ...s.safeArea };
    return info;
  };

  const fsm = {
    readFile(o) {
      record('readFile', { filePath: o.filePath });
      answer('readFile', o, () => {
        try { return { res: { data: host.files.readFile(o.filePath, o.encoding) } }; } catch (e) { return { reason: Files.reason(e) }; }
      });
    },
    writeFile(o) {
      record('writeFile', { filePath: o.filePath, size: o.data ? o.data.length : 0 });
      answer('writeFile', o, () => {
        try { host.files.writeFile(o.filePath, o.data, o.encoding); return {}; } catch (e) { return { reason: Files.reason(e) }; }
      });
    },
    access(o) {
      record('access', { path: o.path });
      answer('access', o, () => {
        try { host.files.access(o.path); return {}; } catch (e) { return { reason: Files.reason(e) }; }
      });
    },
    unlink(o) {
      record('unlink', { filePath: o.filePath });
      answer('unlink', o, () => {
        try { host.files.unlink(o.filePath); return {}; } catch (e) { return { reason: Files.reason(e) }; }
      });
    },
    mkdir(o) {
      record('mkdir', { dirPath: o.dirPath, recursive: !!o.recursive });
      answer('mkdir', o, () => {
        try { host.files.mkdir(o.dirPath, o.recursive); return {}; } catch (e) { return { reason: Files.reason(e) }; }
      });
    },
    readFileSync: (p, encoding) => host.files.readFile(p, encoding),
    writeFileSync: (p, data, encoding) => host.files.writeFile(p, data, encoding),
    accessSync: (p) => host.files.access(p),
    unlinkSync: (p) => host.files.unlink(p),
    mkdirSync: (p, recursive) => host.files.mkdir(p, recursive),
    rmdirSync: (p, recursive) => host.files.rmdir(p, recursive),
    readdirSync: (p) => host.files.readdir(p),
    readdirWithTypesSync: (p) => host.files.readdirWithTypes(p),
    statSync: (p) => host.files.stat(p),
    renameSync: (a, b) => host.files.rename(a, b),
    // The descriptor forms (options objects, as the host's own): what a program's file calls go through.
    truncateSync: (o) => host.files.truncate(o.filePath, o.length || 0),
    openSync: (o) => host.files.open(o.filePath, o.flag || 'r'),
    closeSync: (o) => host.files.close(o.fd),
    readSync: (o) => ({ bytesRead: host.files.read(o.fd, o.arrayBuffer, o.offset || 0, o.length, o.position ?? null), arrayBuffer: o.arrayBuffer }),
    writeSync: (o) => ({ bytesWritten: host.files.write(o.fd, o.data, o.offset || 0, o.length, o.position ?? null) }),
    fstatSync: (o) => ({ stats: host.files.fstat(o.fd) }),
    ftruncateSync: (o) => host.files.ftruncate(o.fd, o.length || 0),
    fsyncSync: (o) => host.files.fsync(o.fd),
    syncFileSystemSync: (o) => host.files.syncFileSystem(o.fd),
    flushLaterSync: (o) => host.files.flushLater(o.fd, o.name, o.fileSystem),
    flushWaitSync: () => host.files.flushWait(),
  };

  let nextAudio = 1;
  const audioEvents = ['Canplay', 'Play', 'Pause', 'Stop', 'Ended', 'Error'];

  const wx = {
    env: { USER_DATA_PATH: kUserDataPath },

    // ---- system, launch and show ----
    getSystemInfoSync() { record('getSystemInfoSync'); return systemInfo(); },
    getSystemInfo(o) { record('getSystemInfo'); answer('getSystemInfo', o, () => ({ res: systemInfo() })); },
    getLaunchOptionsSync() { record('getLaunchOptionsSync'); return launchFrom(host.scenario.launch); },
    onShow(fn) { record('onShow'); on('show', fn); },
    offShow(fn) { record('offShow'); off('show', fn); },
    onHide(fn) { record('onHide'); on('hide', fn); },
    offHide(fn) { record('offHide'); off('hide', fn); },

    // ---- storage ----
    setStorage(o) {
      record('setStorage', { key: o.key, data: o.data });
      answer('setStorage', o, () => { const r = host.storage.set(o.key, o.data); return r ? { reason: r } : {}; });
    },
    getStorage(o) {
      record('getStorage', { key: o.key });
      answer('getStorage', o, () => {
        const v = host.storage.get(o.key);
        return v === undefined ? { reason: 'data not found' } : { res: { data: v } };
      });
    },
    removeStorage(o) {
      record('removeStorage', { key: o.key });
      answer('removeStorage', o, () => { const r = host.storage.remove(o.key); return r ? { reason: r } : {}; });
    },
    clearStorage(o) {
      record('clearStorage');
      answer('clearStorage', o, () => { const r = host.storage.clear(); return r ? { reason: r } : {}; });
    },
    setStorageSync(key, data) {
      record('setStorageSync', { key, data });
      const r = host.storage.set(key, data);
      if (r) throw new Error(`setStorageSync:fail ${r}`);
    },
    getStorageSync(key) { record('getStorageSync', { key }); const v = host.storage.get(key); return v === undefined ? '' : v; },
    removeStorageSync(key) { record('removeStorageSync', { key }); host.storage.remove(key); },
    clearStorageSync() { record('clearStorageSync'); host.storage.clear(); },
    getStorageInfoSync() { record('getStorageInfoSync'); return { keys: host.storage.keys(), currentSize: Math.ceil(host.storage.size(host.storage.items) / 1024), limitSize: 10240 }; },

    // ---- keyboard ----
    showKeyboard(o) {
      record('showKeyboard', { defaultValue: o.defaultValue || '', maxLength: o.maxLength });
      keyboardShown = true;
      keyboardText = o.defaultValue || '';
      answer('showKeyboard', o);
      playTyping(host.scenario.for('showKeyboard'), keyboardText);
    },
    updateKeyboard(o) { record('updateKeyboard', { value: o.value }); keyboardText = o.value || ''; answer('updateKeyboard', o); },
    hideKeyboard(o) {
      record('hideKeyboard');
      keyboardShown = false;
      answer('hideKeyboard', o, () => { emit('keyboard_complete', { value: keyboardText }); return {}; });
    },
    onKeyboardInput(fn) { record('onKeyboardInput'); on('keyboard_input', fn); },
    offKeyboardInput(fn) { off('keyboard_input', fn); },
    onKeyboardConfirm(fn) { record('onKeyboardConfirm'); on('keyboard_confirm', fn); },
    offKeyboardConfirm(fn) { off('keyboard_confirm', fn); },
    onKeyboardComplete(fn) { record('onKeyboardComplete'); on('keyboard_complete', fn); },
    offKeyboardComplete(fn) { off('keyboard_complete', fn); },

    // ---- share ----
    showShareMenu(o) { record('showShareMenu', { withShareTicket: !!o.withShareTicket, menus: o.menus || [] }); answer('showShareMenu', o); },
    hideShareMenu(o) { record('hideShareMenu'); answer('hideShareMenu', o); },
    shareAppMessage(o) { record('shareAppMessage', { ...o }); },
    shareMessageToFriend(o) { record('shareMessageToFriend', { openId: o.openId, title: o.title }); answer('shareMessageToFriend', o); },
    onShareAppMessage(fn) { record('onShareAppMessage'); providers.push({ kind: 'shareAppMessage', fn }); },
    offShareAppMessage(fn) { const i = providers.findIndex((p) => p.fn === fn); if (i >= 0) providers.splice(i, 1); },
    onShareTimeline(fn) { record('onShareTimeline'); providers.push({ kind: 'shareTimeline', fn }); },
    offShareTimeline(fn) { const i = providers.findIndex((p) => p.fn === fn); if (i >= 0) providers.splice(i, 1); },
    onAddToFavorites(fn) { record('onAddToFavorites'); providers.push({ kind: 'addToFavorites', fn }); },
    offAddToFavorites(fn) { const i = providers.findIndex((p) => p.fn === fn); if (i >= 0) providers.splice(i, 1); },
    // The user copies the game's link from the menu: the provider gives its query.
    onCopyUrl(fn) { record('onCopyUrl'); providers.push({ kind: 'copyUrl', fn }); },
    offCopyUrl(fn) { const i = providers.findIndex((p) => p.fn === fn); if (i >= 0) providers.splice(i, 1); },

    // ---- account and payment ----
    login(o) {
      const limit = Number.isInteger(o.timeout) && o.timeout > 0 ? o.timeout : 0;
      record('login', limit ? { timeout: limit } : {});
      // One answer: the host's own or the time-out's (wall time, as the real host's), whichever comes first.
      let answered = false;
      let timer = null;
      const answer = (res, success) => {
        if (answered) return;
        answered = true;
        if (timer) clearTimeout(timer);
        deliver(o, res, success);
      };
      if (limit) {
        timer = setTimeout(() => answer(failure('login', 'timeout'), false), limit);
        if (typeof timer.unref === 'function') timer.unref();
      }
      const a = host.scenario.for('login');
      if (a.fail !== null && a.fail !== undefined) return later(a.delay, () => answer(failure('login', a.fail, a.errCode), false));
      // The code comes from the platform's back end over the network; the answer arrives with it.
      platformGet('/wxa/login', { appid: host.config.appId }, (good, doc, reason) => {
        const code = good && typeof doc.code === 'string' ? doc.code : '';
        if (good && code) {
          loggedIn = true;
          answer(ok('login', { code }), true);
        } else {
          answer(failure('login', good ? 'no code' : reason), false);
        }
      });
    },
    checkSession(o) { record('checkSession'); answer('checkSession', o, () => (loggedIn ? {} : { reason: 'session expired' })); },
    requestMidasPayment(o) {
      const args = { mode: o.mode, env: o.env, offerId: o.offerId, currencyType: o.currencyType, platform: o.platform,
        buyQuantity: o.buyQuantity, zoneId: o.zoneId, outTradeNo: o.outTradeNo };
      record('requestMidasPayment', args);
      const a = host.scenario.for('requestMidasPayment');
      // The user closed the payment sheet (or the host refused): nothing reaches the server.
      if (a.fail !== null && a.fail !== undefined)
        return later(a.delay, () => deliver(o, failure('requestMidasPayment', a.fail, a.errCode), false));
      platformGet('/wxa/midas/pay', { appid: host.config.appId, offer_id: o.offerId, buy_quantity: o.buyQuantity,
        zone_id: o.zoneId, env: o.env, out_trade_no: o.outTradeNo }, (good, _doc, reason) => {
        deliver(o, good ? ok('requestMidasPayment') : failure('requestMidasPayment', reason), good);
      });
    },
    openCustomerServiceConversation(o) { record('openCustomerServiceConversation', { sessionFrom: o.sessionFrom }); answer('openCustomerServiceConversation', o); },
    requestSubscribeMessage(o) {
      const ids = Array.isArray(o.tmplIds) ? o.tmplIds : [];
      record('requestSubscribeMessage', { tmplIds: ids });
      answer('requestSubscribeMessage', o, () => {
        if (!ids.length) return { reason: 'empty tmplIds', errCode: 10001 };
        const choices = host.scenario.for('requestSubscribeMessage').value;
        const res = {};
        for (const id of ids) res[id] = choices && typeof choices[id] === 'string' ? choices[id] : 'accept';
        return { res };
      });
    },
    navigateToMiniProgram(o) {
      record('navigateToMiniProgram', { appId: o.appId, path: o.path });
      answer('navigateToMiniProgram', o, () => (o.appId ? {} : { reason: 'invalid appId' }));
    },
    exitMiniProgram(o) { record('exitMiniProgram'); answer('exitMiniProgram', o); },

    // ---- file system ----
    getFileSystemManager() { return fsm; },
    cleanAllFileCache(o) {
      record('cleanAllFileCache');
      answer('cleanAllFileCache', o, () => { try { host.files.cleanCache(); return {}; } catch (e) { return { reason: Files.reason(e) }; } });
    },

    // ---- audio: contexts keep their settings and report their events on the host's frames ----
    createInnerAudioContext() {
      const id = nextAudio++;
      record('createInnerAudioContext', { id });
      const ctx = { src: '', volume: 1, loop: false, startTime: 0, paused: true };
      const audioListeners = {};
      const fire = (name) => later(0, () => (audioListeners[name] || []).slice().forEach((fn) => fn({})));
      ctx.play = () => { record('audio.play', { id, src: ctx.src }); ctx.paused = false; fire(ctx.src ? 'Play' : 'Error'); };
      ctx.pause = () => { record('audio.pause', { id }); ctx.paused = true; fire('Pause'); };
      ctx.stop = () => { record('audio.stop', { id }); ctx.paused = true; fire('Stop'); };
      ctx.seek = (s) => { record('audio.seek', { id, seconds: s }); };
      ctx.destroy = () => { record('audio.destroy', { id }); for (const k of Object.keys(audioListeners)) delete audioListeners[k]; };
      for (const name of audioEvents) {
        ctx[`on${name}`] = (fn) => { (audioListeners[name] = audioListeners[name] || []).push(fn); };
        ctx[`off${name}`] = (fn) => { audioListeners[name] = (audioListeners[name] || []).filter((f) => f !== fn); };
      }
      return ctx;
    },

    // ---- device ----
    setClipboardData(o) { record('setClipboardData', { data: o.data }); answer('setClipboardData', o, () => { clipboard = String(o.data ?? ''); return {}; }); },
    getClipboardData(o) { record('getClipboardData'); answer('getClipboardData', o, () => ({ res: { data: clipboard } })); },
    getBatteryInfo(o) {
      record('getBatteryInfo');
      answer('getBatteryInfo', o, () => {
        const v = host.scenario.for('getBatteryInfo').value || {};
        return { res: { level: Number.isInteger(v.level) ? v.level : 100, isCharging: !!v.isCharging } };
      });
    },
    setScreenBrightness(o) {
      record('setScreenBrightness', { value: o.value });
      answer('setScreenBrightness', o, () => {
        if (typeof o.value !== 'number' || o.value < 0 || o.value > 1) return { reason: 'invalid value' };
        brightness = o.value;
        return {};
      });
    },
    getScreenBrightness(o) { record('getScreenBrightness'); answer('getScreenBrightness', o, () => ({ res: { value: brightness } })); },
    setKeepScreenOn(o) { record('setKeepScreenOn', { keepScreenOn: !!o.keepScreenOn }); answer('setKeepScreenOn', o); },
    getNetworkType(o) { record('getNetworkType'); answer('getNetworkType', o, () => ({ res: { ...network } })); },
    onNetworkStatusChange(fn) { record('onNetworkStatusChange'); on('network', fn); },
    offNetworkStatusChange(fn) { off('network', fn); },

    // ---- interface ----
    showToast(o) { record('showToast', { title: o.title, icon: o.icon || 'success', duration: o.duration ?? 1500 }); answer('showToast', o); },
    hideToast(o) { record('hideToast'); answer('hideToast', o); },
    showModal(o) {
      record('showModal', { title: o.title || '', content: o.content || '', showCancel: o.showCancel !== false });
      answer('showModal', o, () => {
        const v = host.scenario.for('showModal').value;
        const confirm = v && typeof v.confirm === 'boolean' ? v.confirm : true;
        return { res: { confirm, cancel: !confirm } };
      });
    },
    onTouchStart(fn) { on('touch:start', fn); },
    onTouchMove(fn) { on('touch:move', fn); },
    onTouchEnd(fn) { on('touch:end', fn); },
    onTouchCancel(fn) { on('touch:cancel', fn); },
    offTouchStart(fn) { off('touch:start', fn); },
    offTouchMove(fn) { off('touch:move', fn); },
    offTouchEnd(fn) { off('touch:end', fn); },
    offTouchCancel(fn) { off('touch:cancel', fn); },

    // ---- network: answered as the bytes arrive, not on frames ----
    // connectSocket also takes `caFile`, `connectTo` ("host:port:address:port") and `idleTimeout` (ms), as the
    // native sockets do.
    // Besides the host's own fields: `headers` as [name, value] pairs, `onHeadersReceived` / `onChunk`
    // streaming (`enableChunked`), `timeout` and `stallTimeout` in milliseconds, `responseType` "arraybuffer".
    request(o) {
      const headers = Array.isArray(o.headers) ? o.headers : Object.entries(o.header || {});
      const chunks = [];
      let status = 0;
      let head = [];
      const task = startRequest(host.net, {
        url: o.url, method: o.method || 'GET', headers, body: o.data === undefined || o.data === null ? null : o.data,
        timeoutMs: o.timeout || 0, stallMs: o.stallTimeout || 0,
      }, {
        onHead: (s, reason, pairs) => {
          status = s;
          head = pairs;
          if (o.onHeadersReceived) return o.onHeadersReceived({ statusCode: s, reason, headers: pairs });
          return true;
        },
        onData: (chunk) => {
          if (o.enableChunked && o.onChunk) return o.onChunk(chunk);
          chunks.push(chunk);
          return true;
        },
        onEnd: (end) => {
          if (!end.complete) {
            deliver(o, { errMsg: `request:fail ${end.failure}`, errno: -1, stoppedByHandler: !!end.stoppedByHandler, statusCode: status }, false);
            return;
          }
          const body = Buffer.concat(chunks);
          const header = {};
          for (const [k, v] of head) header[k] = v;
          const data = o.responseType === 'arraybuffer' ? body : body.toString('utf8');
          deliver(o, { errMsg: 'request:ok', statusCode: end.status, header, data }, true);
        },
      });
      return { abort: () => task.abort() };
    },
    connectSocket(o) {
      record('connectSocket', { url: o.url });
      const config = o.caFile || o.connectTo ? host.net.with({ caFile: o.caFile, resolve: o.connectTo }) : host.net;
      const socket = new WebSocketClient(o.url, config, { maxMessageSize: o.maxMessageSize, handshakeTimeoutMs: o.handshakeTimeout, idleTimeoutMs: o.idleTimeout });
      const task = {
        get readyState() { return socket.readyState; },
        send(s) {
          try {
            socket.send(s.data, typeof s.data !== 'string');
            deliver(s, { errMsg: 'sendSocketMessage:ok' }, true);
          } catch (e) {
            deliver(s, { errMsg: `sendSocketMessage:fail ${e.message}` }, false);
          }
        },
        close(c = {}) { socket.close(c.code ?? 1000, c.reason || ''); deliver(c, { errMsg: 'closeSocket:ok' }, true); },
        onOpen(fn) { socket.on('open', () => fn({})); },
        onMessage(fn) { socket.on('message', (data, binary) => fn({ data: binary ? data : data.toString('utf8') })); },
        onError(fn) { socket.on('error', (errMsg) => fn({ errMsg })); },
        onClose(fn) { socket.on('close', (code, reason) => fn({ code, reason })); },
      };
      setImmediate(() => deliver(o, { errMsg: 'connectSocket:ok' }, true));
      return task;
    },
  };
  host.wx = wx;
  return host;
}

module.exports = { createHost };
