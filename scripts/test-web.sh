#!/usr/bin/env bash
# The web page's tests: builds the page (scripts/build-web.sh), vendors the
# test driver (puppeteer-core, from web/package-lock.json; it drives Debian's
# Chromium and downloads no browser), runs the browser tests against
# quenwell-batch, and cross-checks the WebAssembly core against the native
# one on a million pseudo-random temperature pairs, byte for byte.
#   scripts/test-web.sh [--seed N] [NATIVE_BUILD]   (default build/, already built)
# The pairs come from the seed N (default 1), printed with the result, so a
# failure is repeated by passing its seed. Nothing is written to disk: the
# two outputs (hundreds of megabytes each) are compared as they stream.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=1
if [[ ${1:-} == --seed ]]; then
  [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "usage: $0 [--seed N] [NATIVE_BUILD]" >&2; exit 2; }
  seed=$2
  shift 2
fi
native=${1:-build}
export NODE_PATH=/usr/share/nodejs

scripts/build-web.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)

echo "== Browser tests"
node web/tests/page.test.js --site build-web/site --batch "$native/cli/quenwell-batch"

echo "== Cross-check: WebAssembly core against native, seed $seed, 1,000,000 pairs"
pairs=1000000
native_output() { "$native/web/crosscheck/crosscheck" "$seed" "$pairs"; }
wasm_output() { node --no-experimental-fetch build-web/web/crosscheck.js "$seed" "$pairs"; }
# With pipefail, a program that fails fails the run here.
native_sum=$(native_output | sha256sum)
wasm_sum=$(wasm_output | sha256sum)
if [[ $native_sum != "$wasm_sum" ]]; then
  # Both are run again to name the first line that differs.
  line=$(cmp <(native_output) <(wasm_output) 2>&1 | sed -n 's/.* line \([0-9]*\)$/\1/p' || true)
  echo "seed $seed: the outputs differ from line ${line:-?}; native, then WebAssembly:"
  if [[ -n $line ]]; then
    native_output | sed -n "${line}{p;q}" || true
    wasm_output | sed -n "${line}{p;q}" || true
  fi
  echo "repeat with: scripts/test-web.sh --seed $seed $native"
  exit 1
fi
echo "seed $seed: $pairs pairs, every byte equal"
