#!/usr/bin/env bash
# Installs the Debian packages Quenwell needs, and nothing when they are all
# there already. Uses sudo when not run as root.
#
#   scripts/install-deps.sh          what building and running the programs need
#   scripts/install-deps.sh --web    that, and what building the web page needs
#   scripts/install-deps.sh --test   all that, and what the tests, benchmarks,
#                                    fuzzing, packaging and browser checks need
set -euo pipefail

# Building and running the calculator and quenwell-batch.
packages=(
  build-essential cmake git
  qt6-base-dev libgl-dev fonts-dejavu-core
  libfmt-dev libfast-float-dev help2man
  libzip-dev libexpat1-dev  # .xlsx and .ods in quenwell-batch
  pybind11-dev python3-dev python3-numpy python3-pandas  # the Python package
)

# Building the web page (scripts/build-web.sh).
web_packages=(emscripten nodejs)

# Only for the test command.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libcsv-dev  # an independent CSV reader for the differential fuzz target only
  locales xvfb xauth desktop-file-utils appstream lintian time
  xdotool x11-utils openbox xfwm4 dbus-daemon
  at-spi2-core python3-pyatspi
  python3 python3-pandas python3-numpy python3-iapws
  python3-pytest python3-matplotlib python3-setuptools python3-pip python3-venv
  chromium
  qpdf poppler-utils  # an independent check of the diagrams' PDF: qpdf --check, pdftoppm
)
# npm fetches the browser tests' driver; a Node from elsewhere (NodeSource)
# brings its own npm, which Debian's npm package would conflict with.
if ! command -v npm >/dev/null; then
  test_packages+=(npm)
fi

case ${1:-} in
  --test) packages+=("${web_packages[@]}" "${test_packages[@]}") ;;
  --web) packages+=("${web_packages[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--web | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Not root and no sudo: install as root: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
