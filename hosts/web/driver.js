'use strict';
// Drives a frame loop from Node's event loop: `step()` runs one frame and answers whether to go on. At a
// target rate the next frame is due 1/fps after the last one was due (a late frame does not make the next
// ones hurry, past four frames behind the schedule starts again); uncapped, the next frame follows as soon
// as the event loop has run once (so network callbacks get their turn). Never blocks, never sleeps.
function driveFrames(step, { fps = 60, now = () => performance.now() } = {}) {
  return new Promise((resolve, reject) => {
    const interval = fps > 0 ? 1000 / fps : 0;
    let due = now();
    let frames = 0;
    const tick = () => {
      let goOn;
      try {
        goOn = step();
      } catch (e) {
        reject(e);
        return;
      }
      frames += 1;
      if (!goOn) {
        resolve(frames);
        return;
      }
      if (interval === 0) {
        setImmediate(tick);
        return;
      }
      due += interval;
      const t = now();
      if (t - due > interval * 4) due = t;
      const wait = due - t;
      if (wait > 0) setTimeout(tick, wait);
      else setImmediate(tick);
    };
    tick();
  });
}

module.exports = { driveFrames };
