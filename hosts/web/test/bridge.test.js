'use strict';
// The wasm backends through the real host: a small module (bridge/bridge_main.cpp, built by
// bridge/build-bridge) makes requests, a socket, preferences and mini-game host calls against a local HTTPS
// and WSS server, and works on files of its data directory and its package through the host's file system
// manager. Skipped when VORN_WEB_BRIDGE does not name the built module.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createHost } = require('../wx');
const { makeCertificates, startServer } = require('./tls-fixture');

const modulePath = process.env.VORN_WEB_BRIDGE;

test('the backends reach the host and get its answers on their polls', { skip: !modulePath || !fs.existsSync(modulePath) }, async () => {
  const certs = makeCertificates();
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-bridge-'));
  const { server, port } = await startServer(certs, {
    '/hello': (req, res) => res.end('hello'),
    '/echo': (req, res) => {
      const parts = [];
      req.on('data', (c) => parts.push(c));
      req.on('end', () => res.end(`${req.headers['content-type']}|${Buffer.concat(parts)}`));
    },
    '/big': (req, res) => res.end(Buffer.alloc(200000, 1)),
  }, (peer) => peer.on('message', (m, binary) => {
    peer.send(m, binary);
    if (!binary) peer.close(4000, 'done');
  }));
  try {
    const host = createHost();
    host.configure({ dataDir: data, scenarioText: JSON.stringify({ answers: { showModal: { delay: 2, value: { confirm: false } } } }) });
    globalThis.vornHost = host;
    const packageFile = path.join(data, '..', `${path.basename(data)}.apk`);
    fs.writeFileSync(packageFile, 'PK');
    // Which of the file system manager's calls the module's file calls became.
    const fsm = host.wx.getFileSystemManager();
    const used = new Map();
    for (const name of Object.keys(fsm)) {
      const call = fsm[name];
      if (name.endsWith('Sync')) fsm[name] = function () { used.set(name, (used.get(name) || 0) + 1); return call.apply(fsm, arguments); };
    }
    const module = await require(path.resolve(modulePath))({ noExitRuntime: true, print: () => {}, printErr: () => {} });
    const settings = `[net.http]\nca_file = "${certs.caFile}"\nresolve = ["cdn.vorn.test:${port}:127.0.0.1"]\n`;
    assert.strictEqual(module.callMain([`https://cdn.vorn.test:${port}`, `wss://127.0.0.1:${port}/s1`, settings, data, packageFile]), 0);
    let frames = 0;
    await new Promise((resolve) => {
      const step = () => {
        host.frame();
        frames += 1;
        if (module._bridge_step() === 1 || frames > 20000) resolve();
        else setImmediate(step);
      };
      step();
    });
    const lines = module.UTF8ToString(module._bridge_report()).trim().split('\n');
    const sorted = (prefix) => lines.filter((l) => l.startsWith(prefix));
    assert.deepStrictEqual(sorted('get '), ['get result=1 code=200 error= bytes=5 body=hello']);
    assert.deepStrictEqual(sorted('missing '), ['missing result=3 code=404 error=HTTP/1.1 404 Not Found bytes=9 body=not found']);
    assert.deepStrictEqual(sorted('post '), ['post result=1 code=200 error= bytes=14 body=text/plain|a=1']);
    assert.deepStrictEqual(sorted('big '), ['big result=1 code=200 error= bytes=200000 body=<200000>']);
    assert.match(sorted('refused ')[0], /^refused result=2 code=0 error=.*ECONNREFUSED/);
    assert.deepStrictEqual(sorted('disposed '), ['disposed active=5']);
    assert.deepStrictEqual(sorted('ws '), ['ws open', 'ws message binary \u0001\u0002\u0003', 'ws message text bye', 'ws close 4000 done']);
    assert.deepStrictEqual(sorted('prefs '), ['prefs open=1', 'prefs n=7 s=text n-as-string=none has-x=0']);
    assert.deepStrictEqual(sorted('modal '), ['modal showModal:ok confirm=0']);
    assert.deepStrictEqual(sorted('storage '), ['storage sync absent=none', 'storage getStorage:fail data not found']);
    assert.deepStrictEqual(sorted('files '), ['files list=b.txt,d/, text=hello world size=11',
      'files truncate=0 fsync=0 size=5 missing=No such file or directory', 'files batch=flushed', 'files removed=1']);
    assert.deepStrictEqual(sorted('package '), ['package head=PK write=Permission denied']);
    for (const name of ['mkdirSync', 'openSync', 'writeSync', 'readSync', 'renameSync', 'readdirWithTypesSync', 'statSync',
      'ftruncateSync', 'closeSync', 'unlinkSync', 'rmdirSync']) assert.ok(used.has(name), name);
    // The descriptor's own fsync in place; the batch's four files handed to the host's flusher, and waited for.
    assert.strictEqual(used.get('fsyncSync'), 1);
    assert.strictEqual(used.get('flushLaterSync'), 4);
    assert.ok(used.get('flushWaitSync') >= 1);
    // Preferences are items of the host's storage file.
    const stored = JSON.parse(fs.readFileSync(path.join(data, 'wechat', 'storage.json'), 'utf8'));
    assert.deepStrictEqual(JSON.parse(stored['PlayerPrefs:n']), { t: 0, v: 7 });
  } finally {
    server.close();
    certs.cleanup();
    fs.rmSync(data, { recursive: true, force: true });
    fs.rmSync(`${data}.apk`, { force: true });
  }
});
