'use strict';
// The scenario files of the native mini-game host stand-in (docs/wechat-host.md), read the same way: per
// host operation a delay in frames, an optional failure and a value; the system and launch facts; host
// events by frame. A malformed document is refused whole with a reason.
const fs = require('fs');

const kMaxDelay = 100000;
const kEventKinds = new Set(['hide', 'show', 'network', 'touch', 'keyboard_input', 'keyboard_confirm', 'share_menu']);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function readAnswer(api, input, out) {
  if (!isObject(input)) throw new Error(`answer of ${api} must be an object`);
  for (const [field, v] of Object.entries(input)) {
    if (field === 'delay') {
      if (!Number.isInteger(v) || v < 0 || v > kMaxDelay) throw new Error(`${api}.delay must be an integer 0..${kMaxDelay}`);
      out.delay = v;
    } else if (field === 'fail') {
      if (v !== null && typeof v !== 'string') throw new Error(`${api}.fail must be a text or null`);
      out.fail = v;
    } else if (field === 'errCode') {
      if (!Number.isInteger(v)) throw new Error(`${api}.errCode must be an integer`);
      out.errCode = v;
    } else if (field === 'value') {
      out.value = v;
    } else {
      throw new Error(`unknown field ${api}.${field}`);
    }
  }
}

class Scenario {
  constructor() {
    this.answers = new Map();
    this.fallback = { delay: 1, fail: null, errCode: -1, value: null };
    this.system = {};
    this.launch = {};
    this.events = [];
  }

  // Merges a document over this scenario; throws (changing nothing) when it is malformed.
  loadText(text) {
    let doc;
    try {
      doc = JSON.parse(text);
    } catch (e) {
      throw new Error('the scenario is not a JSON object');
    }
    if (!isObject(doc)) throw new Error('the scenario is not a JSON object');
    const answers = new Map([...this.answers].map(([k, v]) => [k, { ...v }]));
    const fallback = { ...this.fallback };
    const system = { ...this.system };
    const launch = { ...this.launch };
    const events = this.events.slice();
    for (const [section, v] of Object.entries(doc)) {
      if (section === 'answers') {
        if (!isObject(v)) throw new Error('answers must be an object');
        for (const [api, a] of Object.entries(v)) {
          if (api === '*') {
            readAnswer(api, a, fallback);
            continue;
          }
          const target = answers.get(api) || { ...fallback };
          readAnswer(api, a, target);
          answers.set(api, target);
        }
      } else if (section === 'system' || section === 'launch') {
        if (!isObject(v)) throw new Error(`${section} must be an object`);
        Object.assign(section === 'system' ? system : launch, v);
      } else if (section === 'events') {
        if (!Array.isArray(v)) throw new Error('events must be an array');
        for (const e of v) {
          if (!isObject(e) || !Number.isInteger(e.frame) || e.frame < 1) throw new Error('every event needs a frame number of 1 or more');
          const kind = typeof e.event === 'string' ? e.event : '';
          if (!kEventKinds.has(kind)) throw new Error(`unknown event "${kind}"`);
          const data = e.data === undefined ? {} : e.data;
          if (!isObject(data)) throw new Error('event data must be an object');
          events.push({ frame: e.frame, kind, data });
        }
      } else {
        throw new Error(`unknown section ${section}`);
      }
    }
    // Array.prototype.sort is stable: the file's order holds within a frame.
    events.sort((a, b) => a.frame - b.frame);
    Object.assign(this, { answers, fallback, system, launch, events });
  }

  loadFile(path) {
    let text;
    try {
      text = fs.readFileSync(path, 'utf8');
    } catch (e) {
      throw new Error(`cannot read ${path}`);
    }
    this.loadText(text);
  }

  // The answer of a host operation: its own entry, else the "*" entry.
  for(api) {
    return this.answers.get(api) || this.fallback;
  }
}

module.exports = { Scenario, kMaxDelay };
