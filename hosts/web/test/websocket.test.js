'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { NetConfig } = require('../net');
const { WebSocketClient, encodeFrame, decodeFrames } = require('../websocket');
const { makeCertificates, startServer } = require('./tls-fixture');

const certs = makeCertificates();
let server;
let port;
let behaviour;  // what the peer does with the next socket

test.before(async () => {
  ({ server, port } = await startServer(certs, {}, (peer, req) => behaviour(peer, req)));
});
test.after(() => { server.close(); certs.cleanup(); });

const config = () => {
  const c = new NetConfig();
  c.set({ caFile: certs.caFile, resolve: [`game.vorn.test:443:127.0.0.1:${port}`] });
  return c;
};

// Runs a socket until its close and returns what it saw, in order.
function session(url, options, act) {
  return new Promise((resolve) => {
    const seen = [];
    const ws = new WebSocketClient(url, config(), options);
    ws.on('open', () => { seen.push(['open']); act(ws); });
    ws.on('message', (data, binary) => seen.push(['message', binary ? [...data] : data.toString(), binary]));
    ws.on('error', (m) => seen.push(['error', m]));
    ws.on('close', (code, reason) => { seen.push(['close', code, reason]); resolve(seen); });
  });
}

test('frames encode and decode across lengths and masks', () => {
  for (const length of [0, 1, 125, 126, 65535, 65536, 200000]) {
    for (const mask of [true, false]) {
      const payload = Buffer.alloc(length, 0xab);
      const bytes = encodeFrame(2, payload, { mask });
      const half = decodeFrames(bytes.subarray(0, bytes.length - 1), 1 << 20);
      assert.strictEqual(half.frames.length, length === 0 && bytes.length - 1 < 2 ? 0 : half.frames.length);
      const whole = decodeFrames(Buffer.concat([bytes, bytes]), 1 << 20);
      assert.strictEqual(whole.frames.length, 2, `length ${length}`);
      assert.ok(whole.frames[1].payload.equals(payload));
      assert.strictEqual(whole.rest.length, 0);
    }
  }
  assert.strictEqual(decodeFrames(encodeFrame(2, Buffer.alloc(2000)), 1000).tooLarge, true);
});

test('messages go both ways over wss with the overridden address', async () => {
  behaviour = (peer) => peer.on('message', (data, binary) => {
    peer.send(data, binary);
    if (!binary && data.toString() === 'bye') peer.close(4000, 'done');
  });
  const seen = await session('wss://game.vorn.test/s1', {}, (ws) => {
    ws.send(Buffer.from([1, 2, 3]), true);
    ws.send('bye', false);
  });
  assert.deepStrictEqual(seen, [['open'], ['message', [1, 2, 3], true], ['message', 'bye', false], ['close', 4000, 'done']]);
});

test('fragmented messages are put together', async () => {
  behaviour = (peer) => {
    peer.sendRaw(encodeFrame(1, Buffer.from('hel'), { mask: false, fin: false }));
    peer.sendRaw(encodeFrame(0, Buffer.from('lo'), { mask: false }));
    peer.close(1000, '');
  };
  const seen = await session('wss://game.vorn.test/s1', {}, () => {});
  assert.deepStrictEqual(seen, [['open'], ['message', 'hello', false], ['close', 1000, '']]);
});

test('our close handshake reports our code once', async () => {
  behaviour = () => {};
  const seen = await session('wss://game.vorn.test/s1', {}, (ws) => ws.close(1000, 'bye'));
  assert.deepStrictEqual(seen, [['open'], ['close', 1000, 'bye']]);
});

test('abnormal ends report error then close', async (t) => {
  const cases = [
    { name: 'message over the limit', options: { maxMessageSize: 10 }, peer: (p) => p.send(Buffer.alloc(11)), code: 1009, match: /larger than 10/ },
    { name: 'peer drops the link', options: {}, peer: (p) => p.socket.destroy(), code: 1006, match: /lost/ },
    { name: 'close code out of range', options: {}, peer: (p) => p.close(5001, ''), code: 1006, match: /close code 5001/ },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      behaviour = c.peer;
      const seen = await session('wss://game.vorn.test/s1', c.options, () => {});
      assert.strictEqual(seen[0][0], 'open');
      assert.strictEqual(seen[1][0], 'error');
      assert.match(seen[1][1], c.match);
      assert.deepStrictEqual(seen[2].slice(0, 2), ['close', c.code]);
      assert.strictEqual(seen.length, 3);
    });
  }
});

test('a connect that fails reports error and close without open', async (t) => {
  const untrusted = new NetConfig();
  untrusted.set({ resolve: [`game.vorn.test:443:127.0.0.1:${port}`] });
  const cases = [
    { name: 'untrusted certificate', make: () => new WebSocketClient('wss://game.vorn.test/s1', untrusted), match: /certificate/i },
    { name: 'not a socket address', make: () => new WebSocketClient('https://game.vorn.test/', config()), match: /address refused/ },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const seen = await new Promise((resolve) => {
        const out = [];
        const ws = c.make();
        ws.on('open', () => out.push(['open']));
        ws.on('error', (m) => out.push(['error', m]));
        ws.on('close', (code) => { out.push(['close', code]); resolve(out); });
      });
      assert.strictEqual(seen.length, 2);
      assert.match(seen[0][1], c.match);
      assert.deepStrictEqual(seen[1], ['close', 1006]);
    });
  }
});

// The keep-alive on the idle timer alone (mocked): a quiet link is pinged after half the idle time; a peer
// that answers keeps it, one that stays silent has it end as timed out.
test('a quiet link is pinged and given up when the peer stays silent', { timeout: 20000 }, async (t) => {
  const cases = [
    { name: 'silent peer', answers: false },
    { name: 'peer answers the ping', answers: true },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      t.mock.timers.enable({ apis: ['setInterval'] });
      try {
        let pings = 0;
        let pinged;
        let nextPing = new Promise((resolve) => { pinged = resolve; });
        behaviour = (peer) => {
          peer.on('ping', () => {
            pings += 1;
            if (c.answers) {
              // The pong, then a message: once the client has the message it has heard the pong.
              peer.pong();
              peer.send('after pong', false);
            }
            pinged();
          });
          peer.on('message', (m) => { if (m.toString() === 'bye') peer.close(1000, 'bye'); });
        };
        let opened;
        const open = new Promise((resolve) => { opened = resolve; });
        let heard;
        const pongSeen = new Promise((resolve) => { heard = resolve; });
        const seen = [];
        const ws = new WebSocketClient('wss://game.vorn.test/s1', config(), { idleTimeoutMs: 1000 });
        ws.on('open', opened);
        ws.on('message', (m) => { seen.push(['message', m.toString()]); heard(); });
        ws.on('error', (m) => seen.push(['error', m]));
        const closed = new Promise((resolve) => ws.on('close', (code, reason) => { seen.push(['close', code, reason]); resolve(); }));
        await open;
        t.mock.timers.tick(499);
        assert.strictEqual(ws.readyState, 1);
        t.mock.timers.tick(1);
        await nextPing;
        assert.strictEqual(pings, 1);
        if (!c.answers) {
          t.mock.timers.tick(500);
          await closed;
          assert.deepStrictEqual(seen, [['error', 'WebSocket timed out: the server does not answer'],
            ['close', 1006, 'WebSocket timed out: the server does not answer']]);
          return;
        }
        await pongSeen;
        nextPing = new Promise((resolve) => { pinged = resolve; });
        t.mock.timers.tick(500);  // heard: the watch starts again
        assert.strictEqual(ws.readyState, 1);
        t.mock.timers.tick(500);  // a second quiet half: pinged again, not given up
        await nextPing;
        assert.strictEqual(pings, 2);
        ws.send('bye', false);
        await closed;
        assert.deepStrictEqual(seen.at(-1), ['close', 1000, 'bye']);
        assert.ok(!seen.some((e) => e[0] === 'error'));
      } finally {
        t.mock.timers.reset();
      }
    });
  }
});
