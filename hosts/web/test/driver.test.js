'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { driveFrames } = require('../driver');

test('uncapped frames run until the step says stop, letting the event loop turn between them', async () => {
  let frames = 0;
  let turns = 0;
  const ticker = setInterval(() => { turns += 1; }, 0);
  const ran = await driveFrames(() => ++frames < 50, { fps: 0 });
  clearInterval(ticker);
  assert.strictEqual(ran, 50);
  assert.ok(turns > 0, 'timers ran between frames');
});

test('a frame that throws ends the loop with its error', async () => {
  let frames = 0;
  await assert.rejects(driveFrames(() => { if (++frames === 3) throw new Error('boom'); return true; }, { fps: 0 }), /boom/);
  assert.strictEqual(frames, 3);
});
