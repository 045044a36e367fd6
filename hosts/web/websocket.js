'use strict';
// A WebSocket client (RFC 6455) over Node's tls and net: the opening handshake with its accept check,
// masked frames, fragmented messages, ping/pong, the close handshake, a largest-message limit and a
// keep-alive (a quiet link is pinged; one that stays silent is given up). TLS is verified like every request
// of the host (NetConfig: the extra CA, the host-name overrides).
const crypto = require('crypto');
const net = require('net');
const tls = require('tls');
const { EventEmitter } = require('events');

const GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';

// One frame's bytes. Client frames are masked; `mask` false is for a server (the tests' peer).
function encodeFrame(opcode, payload, { mask = true, fin = true } = {}) {
  const length = payload.length;
  const head = [(fin ? 0x80 : 0) | opcode];
  const maskBit = mask ? 0x80 : 0;
  if (length < 126) head.push(maskBit | length);
  else if (length < 65536) head.push(maskBit | 126, length >> 8, length & 255);
  else {
    head.push(maskBit | 127, 0, 0, 0, 0);
    head.push((length / 2 ** 24) & 255, (length >> 16) & 255, (length >> 8) & 255, length & 255);
  }
  if (!mask) return Buffer.concat([Buffer.from(head), payload]);
  const key = crypto.randomBytes(4);
  const body = Buffer.allocUnsafe(length);
  for (let i = 0; i < length; i++) body[i] = payload[i] ^ key[i & 3];
  return Buffer.concat([Buffer.from(head), key, body]);
}

// Cuts whole frames out of `buffer`; returns {frames, rest} or {error}.
function decodeFrames(buffer, maxPayload) {
  const frames = [];
  let offset = 0;
  for (;;) {
    if (buffer.length - offset < 2) break;
    const b0 = buffer[offset];
    const b1 = buffer[offset + 1];
    if (b0 & 0x70) return { error: 'reserved bits set' };
    let length = b1 & 127;
    let at = offset + 2;
    if (length === 126) {
      if (buffer.length - at < 2) break;
      length = buffer.readUInt16BE(at);
      at += 2;
    } else if (length === 127) {
      if (buffer.length - at < 8) break;
      const high = buffer.readUInt32BE(at);
      if (high > 0x1fffff) return { error: 'frame too large', tooLarge: true };
      length = high * 2 ** 32 + buffer.readUInt32BE(at + 4);
      at += 8;
    }
    if (length > maxPayload) return { error: 'frame too large', tooLarge: true };
    const masked = (b1 & 0x80) !== 0;
    const keyAt = at;
    if (masked) at += 4;
    if (buffer.length - at < length) break;
    let payload = buffer.subarray(at, at + length);
    if (masked) {
      const key = buffer.subarray(keyAt, keyAt + 4);
      payload = Buffer.from(payload);
      for (let i = 0; i < payload.length; i++) payload[i] ^= key[i & 3];
    }
    frames.push({ fin: (b0 & 0x80) !== 0, opcode: b0 & 15, payload });
    offset = at + length;
  }
  return { frames, rest: buffer.subarray(offset) };
}

// States as WebSocket.readyState.
const CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3;

class WebSocketClient extends EventEmitter {
  // Events: 'open'; 'message' (Buffer, isBinary); 'error' (text); 'close' (code, reason), exactly once.
  // idleTimeoutMs: after half of it without a byte from the peer the link is pinged; when the other half
  // passes silent too, it fails as timed out (as the native client). Zero: never.
  constructor(url, config, { maxMessageSize = 16 << 20, handshakeTimeoutMs = 10000, idleTimeoutMs = 30000, protocols = [] } = {}) {
    super();
    this.url = url;
    this.readyState = CONNECTING;
    this._max = maxMessageSize;
    this._buffer = Buffer.alloc(0);
    this._parts = [];
    this._partsSize = 0;
    this._partsBinary = false;
    this._closeTimer = null;
    this._idleMs = idleTimeoutMs > 0 ? idleTimeoutMs : 0;
    this._idleTimer = null;
    this._heard = false;
    this._pinged = false;
    let parsed;
    try {
      parsed = new URL(url);
      if (parsed.protocol !== 'ws:' && parsed.protocol !== 'wss:') throw new Error('not a ws:// or wss:// address');
    } catch (e) {
      setImmediate(() => this._fail(`WebSocket address refused: ${url}`, 1006));
      return;
    }
    const { secure, options } = config.connectOptions(parsed);
    const key = crypto.randomBytes(16).toString('base64');
    this._expectedAccept = crypto.createHash('sha1').update(key + GUID).digest('base64');
    const defaultPort = secure ? 443 : 80;
    const hostHeader = parsed.host && Number(parsed.port || defaultPort) !== defaultPort ? parsed.host : parsed.hostname;
    const request = [
      `GET ${parsed.pathname || '/'}${parsed.search} HTTP/1.1`,
      `Host: ${hostHeader}`,
      'Upgrade: websocket',
      'Connection: Upgrade',
      `Sec-WebSocket-Key: ${key}`,
      'Sec-WebSocket-Version: 13',
      'User-Agent: vorn-shell',
    ];
    if (protocols.length) request.push(`Sec-WebSocket-Protocol: ${protocols.join(', ')}`);
    this._handshakeTimer = handshakeTimeoutMs > 0
      ? setTimeout(() => this._fail(`WebSocket handshake with ${url} timed out`, 1006), handshakeTimeoutMs)
      : null;
    const connect = secure ? tls.connect : net.connect;
    const socket = connect({ ...options });
    this._socket = socket;
    socket.setNoDelay(true);
    socket.once(secure ? 'secureConnect' : 'connect', () => socket.write(request.join('\r\n') + '\r\n\r\n'));
    socket.on('data', (chunk) => this._onData(chunk));
    socket.on('error', (e) => this._fail(`WebSocket connection to ${url} failed: ${e.message}`, 1006));
    socket.on('close', () => {
      if (this.readyState !== CLOSED) {
        if (this._peerClosed) this._end(this._peerClosed.code, this._peerClosed.reason);
        else this._fail('WebSocket connection lost', 1006);
      }
    });
  }

  send(data, binary = true) {
    if (this.readyState !== OPEN) throw new Error(`WebSocket is not open (readyState ${this.readyState})`);
    this._socket.write(encodeFrame(binary ? 2 : 1, Buffer.from(data)));
  }

  close(code = 1000, reason = '') {
    if (this.readyState === CLOSING || this.readyState === CLOSED) return;
    if (this.readyState === CONNECTING) {
      this._fail('closed before the connection was established', 1006, false);
      return;
    }
    this.readyState = CLOSING;
    this._ourClose = { code, reason };
    const payload = Buffer.alloc(2 + Buffer.byteLength(reason));
    payload.writeUInt16BE(code, 0);
    payload.write(reason, 2);
    this._socket.write(encodeFrame(8, payload));
    // A peer that never answers the close frame is given up after a while.
    this._closeTimer = setTimeout(() => this._end(code, reason), 5000);
  }

  // One timer a half idle time apart, not one per chunk: a half with bytes heard starts the watch again,
  // the first silent half sends a ping, the second ends the link.
  _watchIdle() {
    if (!this._idleMs) return;
    this._idleTimer = setInterval(() => {
      if (this.readyState !== OPEN) return;
      if (this._heard) {
        this._heard = false;
        this._pinged = false;
      } else if (!this._pinged) {
        this._pinged = true;
        this._socket.write(encodeFrame(9, Buffer.alloc(0)));
      } else {
        this._fail('WebSocket timed out: the server does not answer', 1006);
      }
    }, this._idleMs / 2);
  }

  _onData(chunk) {
    if (this.readyState === CLOSED) return;
    this._heard = true;
    this._buffer = this._buffer.length ? Buffer.concat([this._buffer, chunk]) : chunk;
    if (this.readyState === CONNECTING) {
      const end = this._buffer.indexOf('\r\n\r\n');
      if (end < 0) {
        if (this._buffer.length > 16384) this._fail('WebSocket handshake answer too long', 1006);
        return;
      }
      const head = this._buffer.subarray(0, end).toString('latin1').split('\r\n');
      this._buffer = this._buffer.subarray(end + 4);
      const status = /^HTTP\/1\.1 (\d{3})/.exec(head[0]);
      const fields = {};
      for (const line of head.slice(1)) {
        const colon = line.indexOf(':');
        if (colon > 0) fields[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
      }
      if (!status || status[1] !== '101') {
        this._fail(`WebSocket handshake with ${this.url} failed: ${head[0]}`, 1006);
        return;
      }
      if ((fields.upgrade || '').toLowerCase() !== 'websocket' || fields['sec-websocket-accept'] !== this._expectedAccept) {
        this._fail(`WebSocket handshake with ${this.url} failed: bad accept`, 1006);
        return;
      }
      if (this._handshakeTimer) clearTimeout(this._handshakeTimer);
      this.readyState = OPEN;
      this._heard = false;
      this._watchIdle();
      this.emit('open');
      if (this.readyState !== OPEN || !this._buffer.length) return;
    }
    const decoded = decodeFrames(this._buffer, this._max);
    if (decoded.error) {
      this._fail(decoded.tooLarge ? `WebSocket message larger than ${this._max} bytes` : `WebSocket protocol error: ${decoded.error}`,
        decoded.tooLarge ? 1009 : 1006);
      return;
    }
    this._buffer = decoded.rest;
    for (const frame of decoded.frames) {
      if (this.readyState === CLOSED) return;
      this._onFrame(frame);
    }
  }

  _onFrame({ fin, opcode, payload }) {
    if (opcode === 9) {
      if (this.readyState === OPEN) this._socket.write(encodeFrame(10, payload));
      return;
    }
    if (opcode === 10) return;
    if (opcode === 8) {
      const code = payload.length >= 2 ? payload.readUInt16BE(0) : 1005;
      const reason = payload.length > 2 ? payload.subarray(2).toString('utf8') : '';
      if (code > 4999) {
        this._fail(`WebSocket protocol error: close code ${code}`, 1006);
        return;
      }
      if (this.readyState === OPEN) {
        // Answer the peer's close, then wait for it to end the connection.
        const echo = Buffer.alloc(payload.length >= 2 ? 2 : 0);
        if (payload.length >= 2) echo.writeUInt16BE(code, 0);
        this._socket.write(encodeFrame(8, echo));
        this.readyState = CLOSING;
        this._peerClosed = { code, reason };
        this._socket.end();
      } else if (this.readyState === CLOSING) {
        // The end is told as the side that closed first said it.
        const first = this._peerClosed || this._ourClose || { code, reason };
        this._end(first.code, first.reason);
      }
      return;
    }
    if (this.readyState !== OPEN) return;
    if (opcode === 1 || opcode === 2) {
      this._parts = [payload];
      this._partsSize = payload.length;
      this._partsBinary = opcode === 2;
    } else if (opcode === 0) {
      this._parts.push(payload);
      this._partsSize += payload.length;
    } else {
      this._fail(`WebSocket protocol error: opcode ${opcode}`, 1006);
      return;
    }
    if (this._partsSize > this._max) {
      this._fail(`WebSocket message larger than ${this._max} bytes`, 1009);
      return;
    }
    if (fin) {
      const message = this._parts.length === 1 ? this._parts[0] : Buffer.concat(this._parts);
      this._parts = [];
      this._partsSize = 0;
      this.emit('message', message, this._partsBinary);
    }
  }

  _fail(message, code, withError = true) {
    if (this.readyState === CLOSED) return;
    this._finish();
    if (withError) this.emit('error', message);
    this.emit('close', code, withError ? message : 'closed before the connection was established');
  }

  _end(code, reason) {
    if (this.readyState === CLOSED) return;
    this._finish();
    this.emit('close', code, reason);
  }

  _finish() {
    this.readyState = CLOSED;
    if (this._handshakeTimer) clearTimeout(this._handshakeTimer);
    if (this._closeTimer) clearTimeout(this._closeTimer);
    if (this._idleTimer) clearInterval(this._idleTimer);
    if (this._socket) this._socket.destroy();
  }
}

module.exports = { WebSocketClient, encodeFrame, decodeFrames, CONNECTING, OPEN, CLOSING, CLOSED };
