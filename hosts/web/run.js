#!/usr/bin/env node
'use strict';
// Runs the vorn-shell module (vorn-shell.js + vorn-shell.wasm from the wasm build) inside Node with the
// `wx` host of wx.js: the module's main sets the run up from the same command line as the native
// vorn-shell, then this host calls its frame function once per frame from Node's event loop, at the run's
// frame rate (60 by default) or uncapped (--fps 0), and exits with the run's status.
//   node --no-experimental-fetch hosts/web/run.js build/wasm/app/vorn-shell.js -- [vorn-shell options]
const path = require('path');
const v8 = require('v8');
const { createHost } = require('./wx');

// The whole module is compiled as it loads (on all cores, before main), as a host that keeps compiled
// code between launches has it ready: compiled function by function on first call instead, the first
// frames of the run would each stall on the compiler.
v8.setFlagsFromString('--no-wasm-lazy-compilation');
const { driveFrames } = require('./driver');

async function main(argv) {
  const split = argv.indexOf('--');
  const modulePath = argv[0];
  const args = split >= 0 ? argv.slice(split + 1) : argv.slice(1);
  if (!modulePath) {
    process.stderr.write('usage: run.js MODULE.js -- [vorn-shell options]\n');
    return 2;
  }
  const host = createHost();
  globalThis.vornHost = host;
  const factory = require(path.resolve(modulePath));
  const module = await factory({ noExitRuntime: true });
  const started = module.callMain(args);
  if (started !== 0) {
    module._vorn_finish();
    return started;
  }
  const fps = module._vorn_frame_rate();
  // The host's own frame step first (its scenario's events and answers), then the game's frame.
  await driveFrames(() => {
    host.frame();
    return module._vorn_frame() === 1;
  }, { fps });
  return module._vorn_finish();
}

main(process.argv.slice(2)).then((status) => {
  process.exitCode = status;
  // Kept-alive connections would hold the event loop open.
  setImmediate(() => process.exit(status));
}, (e) => {
  process.stderr.write(`vorn-shell: ${e && e.stack ? e.stack : e}\n`);
  process.exit(3);
});
