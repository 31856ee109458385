#!/usr/bin/env bash
# Builds the parser harnesses with clang++-14 and libFuzzer (with ASan and
# UBSan) and fuzzes each for a while. New inputs go to build/fuzz/corpus/,
# crashes to build/fuzz/artifacts/; the seed corpus in the tree is only read.
#   fuzz/run.sh [-t seconds] [-j parallel] [--keep] [harness...]
#     -t      seconds per harness (default 60)
#     -j      harnesses fuzzed at once (default 1)
#     --keep  merge the inputs that add coverage into fuzz/corpus/
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
parallel=1
keep=no
harnesses=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    -j) parallel="$2"; shift 2 ;;
    --keep) keep=yes; shift ;;
    *) harnesses+=("$1"); shift ;;
  esac
done
if [ ${#harnesses[@]} -eq 0 ]; then
  for folder in fuzz/corpus/*/; do harnesses+=("$(basename "$folder")"); done
fi

scripts/install-deps.sh run
missing=()
for package in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

out=build/fuzz
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTWINFOLD_TESTS=OFF -DTWINFOLD_FUZZ=ON -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$out" --target "${harnesses[@]/%/_fuzz}"

fuzz_one() {
  local name=$1
  local corpus=$out/corpus/$name
  mkdir -p "$corpus" "$out/artifacts"
  # The rules harness reaches a stop that reads a line: its input is at an end.
  "$out/fuzz/${name}_fuzz" "$corpus" "fuzz/corpus/$name" -max_total_time="$seconds" \
    -artifact_prefix="$out/artifacts/$name-" -print_final_stats=1 </dev/null \
    >"$out/$name.log" 2>&1 && outcome=passed || outcome="FAILED, see $out/$name.log"
  echo "$name: $outcome; $(grep -E '^#[0-9]+.*DONE' "$out/$name.log" | tail -n 1)"
  if [ "$keep" = yes ]; then
    "$out/fuzz/${name}_fuzz" -merge=1 "fuzz/corpus/$name" "$corpus" </dev/null >/dev/null 2>&1
  fi
}

running=0
for name in "${harnesses[@]}"; do
  fuzz_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
