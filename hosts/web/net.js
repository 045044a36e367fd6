'use strict';
// HTTPS (and HTTP) requests of the Node host: TLS always verified against the system store plus an extra CA
// file, and host-name overrides ("host:port:address", as the native net.http.resolve setting) that change
// where a connection goes but not the name checked against the certificate.
const http = require('http');
const https = require('https');
const fs = require('fs');
const net = require('net');
const tls = require('tls');

// Kept-alive connections, as the native transport shares its connections and TLS sessions.
const kAgentOptions = { keepAlive: true, maxSockets: 16 };
const httpAgent = new http.Agent(kAgentOptions);
// The TLS contexts and agents by trust and overrides (NetConfig.trust), shared by copies of a configuration.
const trustCache = new Map();

// A TLS context trusting Node's store plus the certificates of `pem`. Adding them to a context made on the
// default store copies the store Node has already parsed (a few ms); handing the store over as `ca` texts
// parses all of it again (tens of ms, on the only thread). The same certificates either way.
function storePlus(pem) {
  const context = tls.createSecureContext();
  if (context.context && typeof context.context.addCACert === 'function') {
    context.context.addCACert(pem);
    return context;
  }
  return tls.createSecureContext({ ca: [...tls.rootCertificates, pem] });
}

class NetConfig {
  constructor() {
    this.caFile = '';
    this.resolve = [];  // "host:port:address"
    this.connectTimeoutMs = 30000;
    this._trust = null;
    this._origins = new Map();  // "scheme//host:port" -> what connectOptions answers, made once
  }

  set({ caFile, resolve, connectTimeoutMs } = {}) {
    if (caFile !== undefined) this.caFile = caFile || '';
    if (resolve !== undefined) this.resolve = Array.isArray(resolve) ? resolve.slice() : [];
    if (connectTimeoutMs !== undefined) this.connectTimeoutMs = connectTimeoutMs;
    this._trust = null;
    this._origins = new Map();
  }

  // The trust of this configuration's connections: Node's own store plus the extra file, built into one TLS
  // context when first needed (parsing the whole store again for every connection, and naming the agent's
  // pools by the certificates' text, cost more than a small file's transfer), with its own agent so that a
  // kept-alive connection is only reused under the trust and the overrides it was opened with. Null
  // context: the store alone. Changing the configuration (set) builds it again.
  trust() {
    if (this._trust) return this._trust;
    let extra = null;
    if (this.caFile) {
      try {
        extra = fs.readFileSync(this.caFile, 'utf8');
      } catch (e) {
        extra = null;  // not trusted then: the connections fail their verification
      }
    }
    const key = `${extra}\n${this.resolve.join('\n')}`;
    let trust = trustCache.get(key);
    if (!trust) {
      let context = null;
      try {
        if (extra !== null) context = storePlus(extra);
      } catch (e) {
        context = null;
      }
      trust = { context, agent: new https.Agent(kAgentOptions) };
      trustCache.set(key, trust);
    }
    this._trust = trust;
    return trust;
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

  // Options for http(s).request / tls.connect that reach `url` through the overrides (the caller's own
  // copy: worked out once per origin, as every file of an update goes to the same one).
  connectOptions(url) {
    const secure = url.protocol === 'https:' || url.protocol === 'wss:';
    const port = Number(url.port) || (secure ? 443 : 80);
    const host = url.hostname.replace(/^\[|\]$/g, '');
    const key = `${secure ? 's' : ''}//${host}:${port}`;
    let origin = this._origins.get(key);
    if (!origin) {
      origin = this.originOptions(secure, host, port);
      this._origins.set(key, origin);
    }
    return { secure, options: Object.assign({}, origin.options), agent: origin.agent };
  }

  originOptions(secure, host, port) {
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
    let agent = httpAgent;
    if (secure) {
      const trust = this.trust();
      if (trust.context) options.secureContext = trust.context;
      options.rejectUnauthorized = true;
      agent = trust.agent;
    }
    return { options, agent };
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
    const { secure, options, agent } = config.connectOptions(parsed);
    options.method = verb;
    options.path = parsed.pathname + parsed.search;
    options.headers = {};
    for (const [name, value] of headers) options.headers[name] = value;
    if (payload) options.headers['Content-Length'] = payload.length;
    options.headers['User-Agent'] = options.headers['User-Agent'] || 'vorn-shell/1 node';
    options.agent = agent;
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
        // Restarted per chunk: refresh keeps the one timer instead of making a new one.
        if (stall) stall.refresh();
        else stall = setTimeout(() => {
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

module.exports = { NetConfig, startRequest };
