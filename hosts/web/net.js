'use strict';
// HTTPS (and HTTP) requests of the Node host: TLS always verified against the system store plus an extra CA
// file, and host-name overrides ("host:port:address", as the native net.http.resolve setting) that change
// where a connection goes but not the name checked against the certificate.
const http = require('http');
const https = require('https');
const fs = require('fs');
const net = require('net');

class NetConfig {
  constructor() {
    this.caFile = '';
    this.resolve = [];  // "host:port:address"
    this.connectTimeoutMs = 30000;
    this._ca = null;
    this._caKey = null;
  }

  set({ caFile, resolve, connectTimeoutMs } = {}) {
    if (caFile !== undefined) this.caFile = caFile || '';
    if (resolve !== undefined) this.resolve = Array.isArray(resolve) ? resolve.slice() : [];
    if (connectTimeoutMs !== undefined) this.connectTimeoutMs = connectTimeoutMs;
  }

  // The trusted certificates: Node's own store plus the extra file (null: the store alone).
  ca() {
    if (!this.caFile) return null;
    let stamp;
    try {
      const st = fs.statSync(this.caFile);
      stamp = `${this.caFile}|${st.size}@${st.mtimeMs}`;
    } catch (e) {
      stamp = `${this.caFile}|missing`;
    }
    if (stamp === this._caKey) return this._ca;
    this._caKey = stamp;
    try {
      this._ca = [...require('tls').rootCertificates, fs.readFileSync(this.caFile, 'utf8')];
    } catch (e) {
      this._ca = null;
    }
    return this._ca;
  }

  // Where a connection to host:port goes: {address, port}, or null to resolve the name as usual. Entries
  // are "host:port:address" (the native net.http.resolve) or "host:port:address:port" (a socket's connect-to).
  addressFor(host, port) {
    for (const entry of this.resolve) {
      const parts = entry.split(':');
      if (parts.length !== 3 && parts.length !== 4) continue;
      if (parts[0].toLowerCase() !== host.toLowerCase() || Number(parts[1]) !== Number(port)) continue;
      return { address: parts[2].replace(/^\[|\]$/g, ''), port: parts.length === 4 ? Number(parts[3]) : Number(port) };
    }
    return null;
  }

  // A copy with more overrides and another extra CA (a socket's own options).
  with({ caFile, resolve } = {}) {
    const copy = new NetConfig();
    copy.set({ caFile: caFile || this.caFile, resolve: [...(resolve || []), ...this.resolve], connectTimeoutMs: this.connectTimeoutMs });
    return copy;
  }

  // Options for http(s).request / tls.connect that reach `url` through the overrides.
  connectOptions(url) {
    const secure = url.protocol === 'https:' || url.protocol === 'wss:';
    const port = Number(url.port) || (secure ? 443 : 80);
    const host = url.hostname.replace(/^\[|\]$/g, '');
    const options = { host, port, servername: net.isIP(host) ? undefined : host };
    const target = this.addressFor(host, port);
    if (target) {
      const { address } = target;
      options.port = target.port;
      const family = net.isIP(address);
      options.lookup = (_name, opts, cb) => {
        if (opts && opts.all) cb(null, [{ address, family }]);
        else cb(null, address, family);
      };
    }
    if (secure) {
      const ca = this.ca();
      if (ca) options.ca = ca;
      options.rejectUnauthorized = true;
    }
    return { secure, options };
  }
}

const kMaxRedirects = 32;

// One request. `handlers`: onHead(status, reason, headers as [name, value] pairs), onData(Buffer),
// onEnd({complete, failure}). Returns {abort()}. Redirects (http and https only) are followed.
function startRequest(config, { url, method = 'GET', headers = [], body = null, timeoutMs = 0, stallMs = 0 }, handlers) {
  let aborted = false;
  let current = null;
  let overall = null;
  let finished = false;
  const finish = (result) => {
    if (finished) return;
    finished = true;
    if (overall) clearTimeout(overall);
    handlers.onEnd(result);
  };
  if (timeoutMs > 0) {
    overall = setTimeout(() => {
      if (current) current.destroy();
      finish({ complete: false, failure: 'Request timeout' });
    }, timeoutMs);
  }
  const go = (target, hops, verb, payload) => {
    let parsed;
    try {
      parsed = new URL(target);
    } catch (e) {
      finish({ complete: false, failure: `URL rejected: ${target}` });
      return;
    }
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') {
      finish({ complete: false, failure: `Unsupported protocol "${parsed.protocol.replace(':', '')}"` });
      return;
    }
    const { secure, options } = config.connectOptions(parsed);
    options.method = verb;
    options.path = parsed.pathname + parsed.search;
    options.headers = {};
    for (const [name, value] of headers) options.headers[name] = value;
    if (payload) options.headers['Content-Length'] = payload.length;
    options.headers['User-Agent'] = options.headers['User-Agent'] || 'vorn-shell/1 node';
    options.agent = secure ? httpsAgent : httpAgent;
    const req = (secure ? https : http).request(options);
    current = req;
    let connectTimer = null;
    if (config.connectTimeoutMs > 0) {
      connectTimer = setTimeout(() => {
        req.destroy();
        finish({ complete: false, failure: `Connection timed out after ${config.connectTimeoutMs} milliseconds` });
      }, config.connectTimeoutMs);
    }
    req.on('response', (res) => {
      if (connectTimer) clearTimeout(connectTimer);
      const status = res.statusCode;
      if ([301, 302, 303, 307, 308].includes(status) && res.headers.location) {
        res.resume();
        if (hops >= kMaxRedirects) {
          finish({ complete: false, failure: `Maximum (${kMaxRedirects}) redirects followed` });
          return;
        }
        const next = new URL(res.headers.location, parsed).toString();
        const keepBody = status === 307 || status === 308;
        go(next, hops + 1, keepBody ? verb : (verb === 'HEAD' ? 'HEAD' : 'GET'), keepBody ? payload : null);
        return;
      }
      const pairs = [];
      for (let i = 0; i + 1 < res.rawHeaders.length; i += 2) pairs.push([res.rawHeaders[i], res.rawHeaders[i + 1]]);
      if (handlers.onHead(status, res.statusMessage || '', pairs) === false) {
        req.destroy();
        finish({ complete: false, stoppedByHandler: true, failure: 'Failure writing output to destination' });
        return;
      }
      let stall = null;
      const arm = () => {
        if (stallMs <= 0) return;
        if (stall) clearTimeout(stall);
        stall = setTimeout(() => {
          req.destroy();
          finish({ complete: false, failure: 'Request timeout' });
        }, stallMs);
      };
      arm();
      res.on('data', (chunk) => {
        if (finished) return;
        arm();
        if (handlers.onData(chunk) === false) {
          req.destroy();
          finish({ complete: false, stoppedByHandler: true, failure: 'Failure writing output to destination' });
        }
      });
      res.on('end', () => {
        if (stall) clearTimeout(stall);
        finish({ complete: true, status });
      });
      res.on('error', (e) => {
        if (stall) clearTimeout(stall);
        finish({ complete: false, failure: e.message });
      });
      res.on('close', () => {
        if (stall) clearTimeout(stall);
        if (!res.complete) finish({ complete: false, failure: 'Connection closed before the response ended' });
      });
    });
    req.on('error', (e) => {
      if (connectTimer) clearTimeout(connectTimer);
      if (aborted) return;
      finish({ complete: false, failure: e.message });
    });
    if (payload && payload.length) req.write(payload);
    req.end();
  };
  go(url, 0, method, body ? Buffer.from(body) : (method === 'POST' ? Buffer.alloc(0) : null));
  return {
    abort() {
      if (finished) return;
      aborted = true;
      finished = true;
      if (overall) clearTimeout(overall);
      if (current) current.destroy();
    },
  };
}

// Kept-alive connections, as the native transport shares its connections and TLS sessions.
const httpAgent = new http.Agent({ keepAlive: true, maxSockets: 16 });
const httpsAgent = new https.Agent({ keepAlive: true, maxSockets: 16 });

module.exports = { NetConfig, startRequest, agents: { httpAgent, httpsAgent } };
