'use strict';
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const { NetConfig, startRequest } = require('../net');
const { makeCertificates, startServer } = require('./tls-fixture');

const certs = makeCertificates();
let server;
let port;

test.before(async () => {
  ({ server, port } = await startServer(certs, {
    '/hello': (req, res) => res.end('hello ' + req.method),
    '/echo': (req, res) => {
      const parts = [];
      req.on('data', (c) => parts.push(c));
      req.on('end', () => res.end(`${req.headers['content-type']}|${Buffer.concat(parts).toString()}`));
    },
    '/moved': (req, res) => { res.writeHead(302, { Location: '/hello' }); res.end(); },
    '/big': (req, res) => res.end(Buffer.alloc(300000, 7)),
  }));
});
test.after(() => { server.close(); certs.cleanup(); });

function fetch(config, options) {
  return new Promise((resolve) => {
    const chunks = [];
    const seen = { status: 0, headers: [] };
    startRequest(config, options, {
      onHead: (s, reason, headers) => { seen.status = s; seen.reason = reason; seen.headers = headers; },
      onData: (c) => { chunks.push(c); return options.refuseData ? false : true; },
      onEnd: (end) => resolve({ ...seen, ...end, body: Buffer.concat(chunks) }),
    });
  });
}

const trusted = () => {
  const c = new NetConfig();
  c.set({ caFile: certs.caFile, resolve: [`cdn.vorn.test:${port}:127.0.0.1`] });
  return c;
};

test('requests reach the overridden host name over verified TLS', async (t) => {
  const cases = [
    { name: 'GET', options: { url: `https://cdn.vorn.test:${port}/hello` }, status: 200, body: 'hello GET' },
    { name: 'POST body and type', options: { url: `https://cdn.vorn.test:${port}/echo`, method: 'POST', headers: [['Content-Type', 'text/plain']], body: 'a=1' }, status: 200, body: 'text/plain|a=1' },
    { name: 'redirect followed', options: { url: `https://cdn.vorn.test:${port}/moved` }, status: 200, body: 'hello GET' },
    { name: 'missing path', options: { url: `https://cdn.vorn.test:${port}/nothing` }, status: 404, body: 'not found' },
    { name: 'address literal', options: { url: `https://127.0.0.1:${port}/hello` }, status: 200, body: 'hello GET' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const r = await fetch(trusted(), c.options);
      assert.strictEqual(r.complete, true, r.failure);
      assert.strictEqual(r.status, c.status);
      assert.strictEqual(r.body.toString(), c.body);
    });
  }
});

test('a large body arrives whole, in pieces', async () => {
  const r = await fetch(trusted(), { url: `https://cdn.vorn.test:${port}/big` });
  assert.strictEqual(r.body.length, 300000);
  assert.ok(r.body.every((b) => b === 7));
  assert.ok(r.headers.some(([k, v]) => k.toLowerCase() === 'content-length' && v === '300000'));
});

test('failures end the request without a complete response', async (t) => {
  const closed = await new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
  const untrusted = new NetConfig();
  untrusted.set({ resolve: [`cdn.vorn.test:${port}:127.0.0.1`] });
  const otherCa = makeCertificates();
  t.after(() => otherCa.cleanup());
  const wrongCa = new NetConfig();
  wrongCa.set({ caFile: otherCa.caFile, resolve: [`cdn.vorn.test:${port}:127.0.0.1`] });
  const cases = [
    { name: 'CA not trusted', config: untrusted, url: `https://cdn.vorn.test:${port}/hello`, match: /certificate/i },
    { name: 'another CA trusted instead', config: wrongCa, url: `https://cdn.vorn.test:${port}/hello`, match: /certificate/i },
    { name: 'name not on the certificate', config: (() => { const c = trusted(); c.set({ resolve: [`other.vorn.test:${port}:127.0.0.1`] }); return c; })(), url: `https://other.vorn.test:${port}/hello`, match: /altnames|Hostname/i },
    { name: 'connection refused', config: trusted(), url: `https://127.0.0.1:${closed}/hello`, match: /ECONNREFUSED/ },
    { name: 'not http', config: trusted(), url: 'ftp://cdn.vorn.test/x', match: /Unsupported protocol/ },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const r = await fetch(c.config, { url: c.url });
      assert.strictEqual(r.complete, false);
      assert.match(r.failure, c.match);
    });
  }
});

test('a refused piece stops the transfer as stopped by the handler', async () => {
  const r = await fetch(trusted(), { url: `https://cdn.vorn.test:${port}/big`, refuseData: true });
  assert.strictEqual(r.complete, false);
  assert.strictEqual(r.stoppedByHandler, true);
});
