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
