'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createHost } = require('../wx');
const { Scenario } = require('../scenario');
const { makeCertificates, startServer } = require('./tls-fixture');

const dirs = [];
const dataDir = () => {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-host-'));
  dirs.push(d);
  return d;
};
test.after(() => dirs.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));

function hostWith(scenario = {}) {
  const host = createHost();
  host.configure({ dataDir: dataDir(), scenarioText: JSON.stringify(scenario) });
  return host;
}

// Runs frames until `done()` or the limit; answers the frame it became true on.
function framesUntil(host, done, limit = 50) {
  for (let i = 0; i < limit; i++) {
    if (done()) return host.frameCount;
    host.frame();
  }
  return done() ? host.frameCount : -1;
}

test('malformed scenarios are refused whole', () => {
  const cases = [
    ['[]', /not a JSON object/],
    ['{"answers": {"login": {"delay": -1}}}', /login.delay/],
    ['{"answers": {"login": {"dealy": 2}}}', /unknown field login.dealy/],
    ['{"answers": {"login": {"fail": 3}}}', /login.fail/],
    ['{"events": [{"frame": 0, "event": "hide"}]}', /frame number/],
    ['{"events": [{"frame": 3, "event": "explode"}]}', /unknown event "explode"/],
    ['{"weather": {}}', /unknown section weather/],
  ];
  for (const [text, reason] of cases) {
    const s = new Scenario();
    s.loadText('{"answers": {"*": {"delay": 4}}}');
    assert.throws(() => s.loadText(text), reason, text);
    assert.strictEqual(s.for('login').delay, 4, 'a refused document changes nothing');
  }
});

test('answers come after their delay in frames, failures as the scenario says', () => {
  const host = hostWith({ answers: { '*': { delay: 2 }, showModal: { delay: 0, value: { confirm: false } }, requestMidasPayment: { fail: 'cancel', errCode: 1 } } });
  const got = {};
  host.wx.showToast({ title: 't', success: (r) => { got.toast = r; } });
  host.wx.showModal({ title: 'm', success: (r) => { got.modal = r; } });
  host.wx.requestMidasPayment({ offerId: 'o', fail: (r) => { got.pay = r; } });
  assert.strictEqual(framesUntil(host, () => got.modal), 1);
  assert.deepStrictEqual(got.modal, { errMsg: 'showModal:ok', confirm: false, cancel: true });
  assert.strictEqual(framesUntil(host, () => got.toast && got.pay), 3);
  assert.deepStrictEqual(got.pay, { errMsg: 'requestMidasPayment:fail cancel', errCode: 1 });
  assert.deepStrictEqual(host.callsOf('showToast')[0].args, { title: 't', icon: 'success', duration: 1500 });
});

test('storage survives a new host on the same data directory and keeps its limits', () => {
  const dir = dataDir();
  const a = createHost();
  a.configure({ dataDir: dir });
  a.wx.setStorageSync('k', 'v1');
  assert.throws(() => a.wx.setStorageSync('big', 'x'.repeat(1024 * 1024)), /entry size limit/);
  const b = createHost();
  b.configure({ dataDir: dir });
  assert.strictEqual(b.wx.getStorageSync('k'), 'v1');
  assert.deepStrictEqual(b.wx.getStorageInfoSync().keys, ['k']);
  let missing;
  b.wx.getStorage({ key: 'none', fail: (r) => { missing = r; } });
  framesUntil(b, () => missing);
  assert.strictEqual(missing.errMsg, 'getStorage:fail data not found');
  assert.ok(fs.existsSync(path.join(dir, 'wechat', 'storage.json')));
});

test('files stay inside the user folder', () => {
  const host = hostWith();
  const fsm = host.wx.getFileSystemManager();
  fsm.mkdirSync('wxfile://usr/a/b', true);
  fsm.writeFileSync('wxfile://usr/a/b/c.txt', 'hi', 'utf8');
  assert.strictEqual(fsm.readFileSync('wxfile://usr/a/b/c.txt', 'utf8'), 'hi');
  assert.deepStrictEqual(fsm.readdirSync('wxfile://usr/a/b'), ['c.txt']);
  assert.deepStrictEqual(fsm.readdirWithTypesSync('wxfile://usr/a'), [{ name: 'b', isDirectory: true }]);
  assert.deepStrictEqual(fsm.readdirWithTypesSync('wxfile://usr/a/b'), [{ name: 'c.txt', isDirectory: false }]);
  assert.throws(() => fsm.readdirWithTypesSync('wxfile://usr/../x'), /permission denied/);
  for (const bad of ['wxfile://usr/../x', 'wxfile://usr/a/../../x', '/etc/passwd', 'wxfile://tmp/x', 'wxfile://usr/a\\b', 'wxfile://usr/./x']) {
    assert.throws(() => fsm.writeFileSync(bad, 'no'), /permission denied/, bad);
  }
  let answer;
  fsm.readFile({ filePath: 'wxfile://usr/none', fail: (r) => { answer = r; } });
  framesUntil(host, () => answer);
  assert.strictEqual(answer.errMsg, 'readFile:fail no such file or directory');
});

// The data directory and the package are roots of their own (the module's files go there); descriptors are
// only those the manager opened.
test('the data directory and the package are roots of the file system manager', () => {
  const dir = dataDir();
  const pkg = path.join(dir, '..', `${path.basename(dir)}.apk`);
  fs.writeFileSync(pkg, 'PK package');
  dirs.push(pkg);
  const host = createHost();
  host.configure({ dataDir: dir, packageFile: pkg });
  const fsm = host.wx.getFileSystemManager();
  fsm.mkdirSync('wxfile://data/content', false);
  const fd = fsm.openSync({ filePath: 'wxfile://data/content/a.bin', flag: 'w+' });
  const bytes = new Uint8Array([9, 1, 2, 3, 9]);
  assert.strictEqual(fsm.writeSync({ fd, data: bytes, offset: 1, length: 3, position: 0 }).bytesWritten, 3);
  fsm.fsyncSync({ fd });
  fsm.syncFileSystemSync({ fd });
  const back = new Uint8Array(8);
  assert.strictEqual(fsm.readSync({ fd, arrayBuffer: back, offset: 2, length: 3, position: 0 }).bytesRead, 3);
  assert.deepStrictEqual([...back.subarray(2, 5)], [1, 2, 3]);
  fsm.ftruncateSync({ fd, length: 2 });
  assert.strictEqual(fsm.fstatSync({ fd }).stats.size, 2);
  fsm.closeSync({ fd });
  assert.deepStrictEqual([...fs.readFileSync(path.join(dir, 'content', 'a.bin'))], [1, 2]);
  fsm.renameSync('wxfile://data/content/a.bin', 'wxfile://data/content/b.bin');
  assert.deepStrictEqual(fsm.readdirSync('wxfile://data/content'), ['b.bin']);
  assert.ok(fsm.statSync('wxfile://data/content').isDirectory());
  // The user folder lies inside the data directory, as natively.
  fsm.writeFileSync('wxfile://usr/u.txt', 'u');
  assert.strictEqual(fsm.readFileSync('wxfile://data/wechat/usr/u.txt', 'utf8'), 'u');
  // The package reads, and nothing changes it.
  const pfd = fsm.openSync({ filePath: 'wxfile://package' });
  const head = new Uint8Array(2);
  fsm.readSync({ fd: pfd, arrayBuffer: head, position: 0 });
  assert.strictEqual(Buffer.from(head).toString(), 'PK');
  assert.throws(() => fsm.writeSync({ fd: pfd, data: head }), /bad file descriptor/);
  fsm.closeSync({ fd: pfd });
  const refused = [
    ['open the package to write', () => fsm.openSync({ filePath: 'wxfile://package', flag: 'r+' })],
    ['replace the package', () => fsm.renameSync('wxfile://data/content/b.bin', 'wxfile://package')],
    ['a name below the package', () => fsm.openSync({ filePath: 'wxfile://package/x' })],
    ['leave the data directory', () => fsm.openSync({ filePath: 'wxfile://data/../x', flag: 'w' })],
    ['a dot name', () => fsm.statSync('wxfile://data/./content')],
    ['a real path', () => fsm.openSync({ filePath: pkg })],
  ];
  for (const [name, act] of refused) assert.throws(act, /permission denied/, name);
  for (const fdOfOthers of [0, 1, 2, '7', fd]) {
    assert.throws(() => fsm.readSync({ fd: fdOfOthers, arrayBuffer: head }), /bad file descriptor/, String(fdOfOthers));
  }
  assert.throws(() => fsm.openSync({ filePath: 'wxfile://data/none' }), (e) => e.code === 'ENOENT');
});

test('events play on their frames before that frame\'s answers', () => {
  const host = hostWith({ events: [
    { frame: 2, event: 'hide' },
    { frame: 3, event: 'show', data: { query: { from: 'share' } } },
    { frame: 3, event: 'network', data: { isConnected: false } },
    { frame: 4, event: 'keyboard_input', data: { value: 'abc' } },
  ] });
  const seen = [];
  host.wx.onHide(() => seen.push(['hide', host.frameCount]));
  host.wx.onShow((o) => seen.push(['show', host.frameCount, o.scene, o.query.from]));
  host.wx.onNetworkStatusChange((n) => seen.push(['network', host.frameCount, n.isConnected, n.networkType]));
  host.wx.onKeyboardInput((k) => seen.push(['input', host.frameCount, k.value]));
  for (let i = 0; i < 5; i++) host.frame();
  assert.deepStrictEqual(seen, [['hide', 2], ['show', 3, 1001, 'share'], ['network', 3, false, 'none'], ['input', 4, 'abc']]);
});

// The limit runs on the host's timers (mocked here): a login still unanswered by then fails once and the
// host's later answer is dropped; without a limit the answer comes when the host gives it.
test('a login over its time limit fails once and its late answer is dropped', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const cases = [
    { delay: 400, timeout: 5000, answers: ['fail login:fail timeout', 'complete login:fail timeout'] },
    { delay: 3, timeout: 5000, answers: ['fail login:fail system error', 'complete login:fail system error'] },
    { delay: 400, timeout: undefined, answers: [] },
  ];
  for (const c of cases) {
    const host = hostWith({ answers: { login: { delay: c.delay, fail: 'system error' } } });
    const got = [];
    const note = (what) => (r) => got.push(`${what} ${r.errMsg}`);
    host.wx.login({ timeout: c.timeout, success: note('success'), fail: note('fail'), complete: note('complete') });
    for (let i = 0; i < 10; i++) host.frame();
    t.mock.timers.tick(5000);
    assert.deepStrictEqual(got, c.answers, `delay ${c.delay}, timeout ${c.timeout}`);
    for (let i = 0; i < 400; i++) host.frame();
    const expected = c.answers.length ? c.answers : ['fail login:fail system error', 'complete login:fail system error'];
    assert.deepStrictEqual(got, expected, `delay ${c.delay}, timeout ${c.timeout}`);
    assert.deepStrictEqual(host.callsOf('login')[0].args, c.timeout ? { timeout: c.timeout } : {});
  }
});

test('a copied link asks the latest copy-url provider for its query', async () => {
  const host = hostWith({ events: [
    { frame: 1, event: 'share_menu', data: { menu: 'copyUrl' } },
    { frame: 2, event: 'share_menu', data: { menu: 'copyUrl' } },
  ] });
  const older = () => ({ query: 'old=1' });
  const latest = () => Promise.resolve({ query: 'a=1&b=2' });
  host.wx.onCopyUrl(older);
  host.wx.onCopyUrl(latest);
  host.frame();
  await Promise.resolve();
  host.wx.offCopyUrl(latest);
  host.frame();
  assert.deepStrictEqual(host.callsOf('shareFromMenu').map((c) => c.args), [
    { query: 'a=1&b=2', menu: 'copyUrl' }, { query: 'old=1', menu: 'copyUrl' }]);
});

test('login and payment go to the platform back end', async () => {
  const certs = makeCertificates();
  const queries = [];
  const { server, port } = await startServer(certs, {
    '/wxa/login': (req, res) => { queries.push(req.url); res.end(JSON.stringify({ errcode: 0, code: 'c-123' })); },
    '/wxa/midas/pay': (req, res) => { queries.push(req.url); res.end(JSON.stringify({ errcode: 40001, errmsg: 'balance' })); },
  });
  try {
    const host = createHost();
    host.configure({ dataDir: dataDir(), caFile: certs.caFile, resolve: [`platform.vorn.test:${port}:127.0.0.1`],
      platformUrl: `https://cdn.vorn.test:${port}`, appId: 'wx1' });
    host.net.set({ resolve: [`cdn.vorn.test:${port}:127.0.0.1`] });
    const login = await new Promise((resolve) => host.wx.login({ success: resolve, fail: resolve }));
    assert.deepStrictEqual(login, { errMsg: 'login:ok', code: 'c-123' });
    const pay = await new Promise((resolve) => host.wx.requestMidasPayment({ offerId: 'o1', buyQuantity: 6, zoneId: '1', env: 0, outTradeNo: 't1', success: resolve, fail: resolve }));
    assert.strictEqual(pay.errMsg, 'requestMidasPayment:fail balance');
    assert.deepStrictEqual(queries, ['/wxa/login?appid=wx1', '/wxa/midas/pay?appid=wx1&offer_id=o1&buy_quantity=6&zone_id=1&env=0&out_trade_no=t1']);
    let session;
    host.wx.checkSession({ success: (r) => { session = r; } });
    framesUntil(host, () => session);
    assert.strictEqual(session.errMsg, 'checkSession:ok');
  } finally {
    server.close();
    certs.cleanup();
  }
});

test('a scenario\'s typed text arrives a character a frame after the keyboard is up, then the confirm key', () => {
  const host = hostWith({ answers: { showKeyboard: { delay: 1, value: { typed: 'a文b' } } } });
  const seen = [];
  host.wx.onKeyboardInput((k) => seen.push(['input', host.frameCount, k.value]));
  host.wx.onKeyboardConfirm((k) => seen.push(['confirm', host.frameCount, k.value]));
  host.wx.showKeyboard({ defaultValue: '>', success: () => seen.push(['shown', host.frameCount]) });
  for (let i = 0; i < 8; i++) host.frame();
  assert.deepStrictEqual(seen, [['shown', 2], ['input', 3, '>a'], ['input', 4, '>a文'], ['input', 5, '>a文b'], ['confirm', 6, '>a文b']]);
  const hidden = hostWith({ answers: { showKeyboard: { delay: 0, value: { typed: 'xyz' } } } });
  const keys = [];
  hidden.wx.onKeyboardInput((k) => keys.push(k.value));
  hidden.wx.showKeyboard({});
  hidden.frame();
  hidden.frame();
  hidden.wx.hideKeyboard({});
  for (let i = 0; i < 6; i++) hidden.frame();
  assert.deepStrictEqual(keys, ['x'], 'no keys after the keyboard went');
});
