#!/usr/bin/env bash
# What the test command costs a fresh checkout: runs scripts/test.sh (or
# scripts/test.sh --quick) in a clean clone of this repository's HEAD, with
# no build trees and no compiler cache, and prints its wall time and the
# size of what it leaves in the checkout (build trees, web/node_modules).
#
#   bench/test_command.sh [--quick]
#
# The Debian packages must be installed already (scripts/install-deps.sh
# --test), so apt's time is not counted; npm's download of the browser
# tests' driver is. The clone lives in build-test-command/ and is removed at
# the end.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$PWD/build-test-command
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
git clone -q --no-hardlinks "$PWD" "$work"
cd "$work"
start=$(date +%s)
if ! CCACHE_DISABLE=1 scripts/test.sh "$@" >test.log 2>&1; then
  tail -n 30 test.log
  echo "scripts/test.sh $* failed" >&2
  exit 1
fi
seconds=$(($(date +%s) - start))
rm test.log
echo "scripts/test.sh $*: $((seconds / 60)) min $((seconds % 60)) s on $(nproc) cores"
echo "left in the checkout: $(du -sch build* web/node_modules 2>/dev/null | tail -n 1 | cut -f1)"
