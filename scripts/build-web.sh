#!/usr/bin/env bash
# Builds the web page into build-web/site/: index.html, its style and
# scripts, the engine (the core and the table library compiled to
# WebAssembly by emscripten, embedded in a script), and Quenwell's LICENSE
# and THIRD-PARTY-NOTICES.md, whose notices must travel with the engine. Open
# build-web/site/index.html from disk or put the folder on any static web
# server; it fetches nothing from anywhere. The same page as one file,
# build-web/quenwell.html, holds all of it (to e-mail, to open anywhere).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
build=build-web
site=$build/site

# Debian's emscripten takes its Node modules from here, whatever Node is first.
export NODE_PATH=/usr/share/nodejs
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DQUENWELL_GUI=OFF -DQUENWELL_TESTS=OFF -DQUENWELL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"${QUENWELL_JOBS:-$(nproc)}" --target quenwell_engine quenwell_crosscheck_wasm

# Laid out beside the old page and swapped in whole.
rm -rf "$site.new"
mkdir -p "$site.new"
cp web/site/index.html web/site/style.css web/site/icon.svg "$site.new/"
# The page's modules (web/site/*.js) joined into one script each: the page's
# (app.js) and the worker's, which a browser runs from file:// and from the
# one-file page alike.
node web/tools/bundle.js web/site/app.js >"$site.new/app.js"
cp LICENSE THIRD-PARTY-NOTICES.md "$site.new/"
# The worker's XML parser for workbooks, sax, is the version web/package-lock.json
# locks, from its npm package.
sax=web/node_modules/sax/lib/sax.js
if [[ ! -f $sax ]]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
node web/tools/bundle-worker.js "$build/web/quenwell-engine.js" "$build/web/quenwell-engine.wasm" \
  "$sax" web/site/worker.js \
  >"$site.new/engine-source.js"
rm -rf "$site.old"
if [[ -d $site ]]; then mv "$site" "$site.old"; fi
mv "$site.new" "$site"
rm -rf "$site.old"
echo "The page: $site/index.html ($(du -sk "$site" | cut -f1) KB)"

# The same page as one file, written beside and renamed into place whole.
node web/tools/single-file.js "$site" >"$build/quenwell.html.new"
mv "$build/quenwell.html.new" "$build/quenwell.html"
echo "The page as one file: $build/quenwell.html ($(du -k "$build/quenwell.html" | cut -f1) KB)"
