'use strict';
// Flushes to disk in the background, for a program without threads of its own (the WebAssembly module):
// `later` takes a descriptor (flushed, then closed, on a worker thread), `wait` blocks until every one
// handed over so far is done and answers the failures. Large files each get their own fsync (side by side,
// on Node's I/O threads); small ones are covered together by one flush of the file system that holds them
// (coreutils' sync -f, as syncfs: Node has no call for it): the first at once, the rest when someone waits.
const fs = require('fs');
const { Worker, MessageChannel, receiveMessageOnPort } = require('worker_threads');

// The worker flushes; the descriptors go back to the main thread to be closed (Node warns when a thread
// closes another's descriptor).
const kWorker = `
const { workerData } = require('worker_threads');
const fs = require('fs');
const childProcess = require('child_process');
const { jobs, results, state, root } = workerData;
const codeOf = (e) => (e && e.code) || 'EIO';
// Flushes of the file system below the data directory go to one long-lived shell that runs sync -f there
// for each line it reads: starting a program from this process copies its memory map, about 20 ms each
// time with the module loaded, where a line to the shell costs next to nothing. Elsewhere (no data
// directory, or a file outside it) a sync -f of its own.
let syncer = null;   // the shell; false once it cannot be used
const replies = [];  // a pass's callback per line sent, in order
const startSyncer = () => {
  const shell = childProcess.spawn('sh', ['-c', 'while read -r _; do sync -f -- "$0"; echo $?; done', root],
    { stdio: ['pipe', 'pipe', 'ignore'] });
  let text = '';
  shell.stdout.setEncoding('utf8');
  shell.stdout.on('data', (d) => {
    text += d;
    for (let i = text.indexOf('\\n'); i >= 0; i = text.indexOf('\\n')) {
      const ok = text.slice(0, i) === '0';
      text = text.slice(i + 1);
      const reply = replies.shift();
      if (reply) reply(ok);
    }
  });
  const gone = () => {
    syncer = false;
    for (const reply of replies.splice(0)) reply(false);
  };
  shell.on('error', gone);
  shell.on('exit', gone);
  shell.stdin.on('error', gone);
  return shell;
};
const flushFileSystem = (file, done) => {
  if (root && file.startsWith(root + '/') && syncer !== false) {
    if (syncer === null) syncer = startSyncer();
    replies.push(done);
    syncer.stdin.write('\\n');
    return;
  }
  const run = childProcess.spawnSync('sync', ['-f', file], { stdio: 'ignore' });
  done(!run.error && run.status === 0);
};
let pending = [];
let held = [];       // small files waiting for the next flush of the file system
let passes = 0;
let draining = false;
// The answer before the count, so that whoever sees the count also finds it.
const report = (done, failures) => {
  results.postMessage({ fds: done.map((j) => j.fd), failures });
  Atomics.add(state, 0, done.length);
  Atomics.notify(state, 0);
};
const drain = () => {
  const batch = pending;
  pending = [];
  draining = false;
  let pass = false;
  for (const j of batch) {
    if (j.now) {
      pass = true;
      continue;
    }
    if (j.fileSystem) {
      held.push(j);
      continue;
    }
    // Large files side by side (Node's I/O threads), as the native workers: the file system commits many
    // together, where one after the other each would be a commit of its own that holds up the program's
    // file creations meanwhile.
    fs.fsync(j.fd, (e) => report([j], e ? [{ code: codeOf(e), name: j.name }] : []));
  }
  // As the native pass thread: the first small file starts a flush of the file system; the next ones wait
  // until someone waits for them, so that one flush covers many.
  if (held.length && (pass || passes === 0)) {
    const covered = held;
    held = [];
    passes += 1;
    flushFileSystem(covered[0].file, (ok) => report(covered, ok ? [] : [{ code: 'EIO', name: covered[0].name }]));
  }
};
jobs.on('message', (list) => {
  pending.push(...list);
  if (!draining) {
    draining = true;
    setImmediate(drain);
  }
});
`;

class Flusher {
  // `root`: the data directory, whose file system the small files' flushes cover ('' for none).
  constructor(root = '') {
    this.root = root;
    this.worker = null;
    this.issued = 0;
    this.state = new Int32Array(new SharedArrayBuffer(4));
    this.failures = [];
    this.outbox = [];
  }

  start() {
    if (this.worker) return;
    const jobs = new MessageChannel();
    const results = new MessageChannel();
    this.jobs = jobs.port1;
    this.results = results.port1;
    this.worker = new Worker(kWorker, {
      eval: true, workerData: { jobs: jobs.port2, results: results.port2, state: this.state, root: this.root },
      transferList: [jobs.port2, results.port2],
    });
    // A finished program does not wait for an idle flusher.
    this.worker.unref();
    this.jobs.unref();
    this.results.unref();
  }

  // `fd` is the flusher's from now on. `file` (its real path) names the file system for a small one's
  // flush; `name` is what a failure is reported under.
  later(fd, file, name, fileSystem) {
    this.start();
    this.issued += 1;
    // The files of one turn of the event loop (a frame's) go over in one message.
    if (!this.outbox.length) setImmediate(() => this.send());
    this.outbox.push({ fd, file, name, fileSystem: !!fileSystem });
  }

  send() {
    if (!this.outbox.length) return;
    this.collect();
    this.jobs.postMessage(this.outbox.splice(0));
  }

  // Blocks until every flush handed over is done; the failures since the last wait ({code, name}).
  wait() {
    if (this.jobs && Atomics.load(this.state, 0) < this.issued) {
      this.outbox.push({ now: true });
      this.send();
    }
    for (;;) {
      const done = Atomics.load(this.state, 0);
      if (done >= this.issued) break;
      Atomics.wait(this.state, 0, done);
    }
    this.collect();
    return this.failures.splice(0);
  }

  // Closes the descriptors of finished flushes and keeps their failures.
  collect() {
    if (!this.results) return;
    for (let m = receiveMessageOnPort(this.results); m; m = receiveMessageOnPort(this.results)) {
      for (const fd of m.message.fds) {
        try { fs.closeSync(fd); } catch (e) { /* a close after the flush cannot lose data any more */ }
      }
      this.failures.push(...m.message.failures);
    }
  }

  stop() {
    if (this.worker) this.worker.terminate();
    this.worker = null;
  }
}

module.exports = { Flusher };
