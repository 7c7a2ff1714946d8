# Shared by scripts/run, scripts/test and scripts/bench: install what is missing,
# then configure and build into build/. CMAKE_BUILD_PARALLEL_LEVEL sets how many
# jobs build (and run the tests) at once; by default one per processor.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TAGWERK_BUILD_DIR:-$TOP/build}
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev zlib1g-dev
          nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-connectivity-dev
          fonts-dejavu-core
          srecord)  # srec_cat: the memory-file tests' independent peer
# The font sets the layout walk measures the windows with, besides DejaVu
# (tests/fonts), and the X server the keyboard tests run on once more (X11 has a
# key scheme of its own): only scripts/test installs them.
FONT_SET_PACKAGES=(fonts-liberation fonts-urw-base35 fonts-noto-core)
KEYBOARD_TEST_PACKAGES=(xvfb xauth)
# Qt's platform headers, through which the tests queue clicks as the window
# system queues a user's (tests/sweep/QueuedInput.h): only scripts/test installs them.
QUEUED_INPUT_TEST_PACKAGES=(qt6-base-private-dev)

# install_missing [package...]: the given packages, else PACKAGES.
install_missing() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() {
  cmake -S "$TOP" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Everything: the program, its libraries, the tests and the benchmarks.
build_all() {
  configure
  cmake --build "$BUILD" --parallel "$JOBS"
}

# Only what the program needs: Tagwerk and the libraries it loads beside it.
build_program() {
  configure
  cmake --build "$BUILD" --parallel "$JOBS" --target Tagwerk
}
