'use strict';
// A test CA and a server certificate for "cdn.vorn.test", "game.vorn.test" and 127.0.0.1, made with openssl in a temporary
// folder, and an HTTPS server and a WSS peer on an ephemeral loopback port.
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const https = require('https');
const crypto = require('crypto');
const { encodeFrame, decodeFrames } = require('../websocket');

function makeCertificates() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-tls-'));
  const run = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: 'pipe' });
  run('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=vorn web test CA');
  run('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=cdn.vorn.test');
  fs.writeFileSync(path.join(dir, 'san.cnf'), 'subjectAltName=DNS:cdn.vorn.test,DNS:game.vorn.test,IP:127.0.0.1\n');
  run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'server.pem', '-days', '2', '-extfile', 'san.cnf');
  return {
    dir,
    caFile: path.join(dir, 'ca.pem'),
    key: fs.readFileSync(path.join(dir, 'server.key')),
    cert: fs.readFileSync(path.join(dir, 'server.pem')),
    cleanup: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

// routes: path -> (req, res) handler. WebSocket upgrades go to `onSocket(peer, req)` when given; the peer
// has send(data, binary), close(code, reason), sendRaw(buffer), and on('message'|'close').
function startServer(certs, routes, onSocket) {
  const server = https.createServer({ key: certs.key, cert: certs.cert }, (req, res) => {
    const route = routes[new URL(req.url, 'https://x').pathname];
    if (route) route(req, res);
    else {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
    }
  });
  server.on('upgrade', (req, socket) => {
    if (!onSocket) return socket.destroy();
    const accept = crypto.createHash('sha1').update(req.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    const listeners = { message: [], close: [], ping: [] };
    let buffer = Buffer.alloc(0);
    const peer = {
      send: (data, binary = true) => socket.write(encodeFrame(binary ? 2 : 1, Buffer.from(data), { mask: false })),
      sendRaw: (bytes) => socket.write(bytes),
      pong: (payload = Buffer.alloc(0)) => socket.write(encodeFrame(10, payload, { mask: false })),
      close: (code, reason = '') => {
        const p = Buffer.alloc(2 + Buffer.byteLength(reason));
        p.writeUInt16BE(code, 0);
        p.write(reason, 2);
        socket.write(encodeFrame(8, p, { mask: false }));
      },
      on: (kind, fn) => listeners[kind].push(fn),
      socket,
    };
    socket.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      const out = decodeFrames(buffer, 1 << 30);
      buffer = out.rest;
      for (const f of out.frames) {
        if (f.opcode === 8) {
          socket.write(encodeFrame(8, f.payload, { mask: false }));
          socket.end();
          listeners.close.forEach((fn) => fn(f.payload.length >= 2 ? f.payload.readUInt16BE(0) : 1005));
        } else if (f.opcode === 9) {
          listeners.ping.forEach((fn) => fn(f.payload));
        } else if (f.opcode === 1 || f.opcode === 2) {
          listeners.message.forEach((fn) => fn(f.payload, f.opcode === 2));
        }
      }
    });
    socket.on('error', () => {});
    onSocket(peer, req);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port })));
}

module.exports = { makeCertificates, startServer };
