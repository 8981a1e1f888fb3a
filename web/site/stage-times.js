// Time spent per stage of the last table in the worker, for
// bench/web_bench.sh: summed here, then left as performance measures named
// 'PREFIX STAGE'.
'use strict';

let spent = {};

export function startTimes() {
  spent = {};
  performance.clearMeasures();
}

export function timed(stage, start) {
  spent[stage] = (spent[stage] || 0) + performance.now() - start;
}

export function measureTimes(prefix, began) {
  for (const [stage, ms] of Object.entries(spent)) {
    performance.measure(prefix + stage, { start: began, duration: ms });
  }
}
