#!/usr/bin/env bash
# Runs every test of the native, sanitizer and windows configurations (setting up first when
# needed), then the benchmarks' quick runs. Prints what each stage took and the whole at its end.
# A configuration's tests start as soon as it is built, while the others still build: the windows
# test programs wait on their windows most of the time, and run side by side, each with a display
# and a Wine prefix of its own (cmake/wine-run.sh).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
began=$(date +%s)
stage_began=$began
stages=()
stage_done() {
  local now
  now=$(date +%s)
  stages+=("$1: $((now - stage_began)) s")
  echo "== $1 took $((now - stage_began)) s"
  stage_began=$now
}

ready=$(mktemp -d)
logs=$(mktemp -d)
scripts/setup.sh --no-run --ready "$ready" &
setup=$!
setup_running() { kill -0 "$setup" 2>/dev/null; }
# Which windows build runs here is known once the packages are in (Wine's loaders among them).
while [ ! -f "$ready/packages" ]; do
  setup_running || { wait "$setup"; echo "== set-up failed"; exit 1; }
  sleep 1
done
jobs=$(nproc)
. scripts/wine-env.sh
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono/Gecko install prompts
[ "$win_build" = build-win ] || echo "== this machine runs no 32-bit code: the windows tests run on the 64-bit build"

# The windows tests take all the cores (they mostly wait), the native and sanitizer ones half each
# and give way to the rest: the windows build, which comes last, and the windows tests, which
# watch the screen and the clock. Each ctest writes a log of its own, shown when the tests are over.
run_tests() {
  local dir="$1" parallel="$2" began niceness=10
  began=$(date +%s)
  [ "$dir" = "$win_build" ] && niceness=0
  echo "== tests: $dir started $((began - $3)) s after the start"
  nice -n "$niceness" ctest --test-dir "$dir" -j"$parallel" --output-on-failure >"$logs/$dir.log" 2>&1
  local rc=$?
  echo "tests: $dir: $(( $(date +%s) - began )) s" >"$logs/$dir.time"
  [ "$dir" = build ] && native_benchmarks "$niceness" >"$logs/benchmarks.log" 2>&1
  return $rc
}
# The native benchmarks' quick runs, once the native tests are over: each measures its peer in the
# same run, so they need not wait for the windows tests to end; they give way to those as the
# native tests do (niceness $1).
native_benchmarks() {
  echo "== benchmark: GIF decoding (quick)"
  nice -n "$1" build/bench/gif_decode_bench --quick || echo "gif_decode_bench did not finish"
  echo "== benchmark: resampling (quick)"
  nice -n "$1" build/bench/resample_bench --quick || echo "resample_bench did not finish"
  echo "== benchmark: JPEG and PNG codecs (quick)"
  nice -n "$1" build/bench/codec_bench --quick || echo "codec_bench did not finish"
}
declare -A parallel=([build]=$((jobs / 2)) [build-asan]=$((jobs / 2)) [$win_build]=$jobs)
waiting=(build build-asan "$win_build")
runs=()
setup_status=""
while [ ${#waiting[@]} -gt 0 ]; do
  still=()
  for dir in "${waiting[@]}"; do
    if [ -f "$ready/$dir" ]; then
      run_tests "$dir" "${parallel[$dir]}" "$began" &
      runs+=($!)
    else
      still+=("$dir")
    fi
  done
  waiting=("${still[@]}")
  if [ -z "$setup_status" ] && ! setup_running; then
    wait "$setup"
    setup_status=$?
    stage_done "set-up"
    # A configuration that was not built by the end of the set-up never will be.
    [ "$setup_status" -eq 0 ] || { [ ${#waiting[@]} -gt 0 ] && echo "== set-up failed: no tests for ${waiting[*]}"; waiting=(); }
  fi
  [ ${#waiting[@]} -gt 0 ] && sleep 2
done
[ -n "$setup_status" ] || { wait "$setup"; setup_status=$?; stage_done "set-up"; }
status=$setup_status
[ "$status" -eq 0 ] || status=1
for run in "${runs[@]}"; do
  wait "$run" || status=1
done
for dir in build build-asan "$win_build"; do
  [ -f "$logs/$dir.log" ] || continue
  echo "== tests: $dir"
  cat "$logs/$dir.log"
  stages+=("$(cat "$logs/$dir.time")")
done
stage_done "tests (after the set-up)"

# Benchmarks: a short run for the figures, not gating.
[ -f "$logs/benchmarks.log" ] && cat "$logs/benchmarks.log"
rm -rf "$logs" "$ready"
if [ -f "$win_build/bench/sorvik_play_bench.exe" ]; then
  echo "== benchmark: Sorvik frame timing on the screen under Wine (quick)"
  cmake/wine-run.sh "$win_build/bench/sorvik_play_bench.exe" --quick || echo "sorvik_play_bench did not finish"
fi
if [ -f "$win_build/bench/sorvik_list_bench.exe" ]; then
  echo "== benchmark: Sorvik listing a folder under Wine (quick)"
  cmake/wine-run.sh "$win_build/bench/sorvik_list_bench.exe" --quick || echo "sorvik_list_bench did not finish"
fi
if [ -f "$win_build/bench/sorvik_exit_bench.exe" ]; then
  echo "== benchmark: Sorvik's end with a long playlist under Wine (quick)"
  cmake/wine-run.sh "$win_build/bench/sorvik_exit_bench.exe" --quick || echo "sorvik_exit_bench did not finish"
fi
if [ -f "$win_build/bench/talvena_rows_bench.exe" ]; then
  echo "== benchmark: Talvena's commands on a long list under Wine (quick)"
  cmake/wine-run.sh "$win_build/bench/talvena_rows_bench.exe" --quick || echo "talvena_rows_bench did not finish"
fi
echo "== benchmark: Talvena against plain ffmpeg (quick)"
timeout -k 10 300 bench/talvena_bench.sh --quick || echo "talvena_bench did not finish"
stage_done "benchmarks"

total=$(( $(date +%s) - began ))
printf '== %s\n' "${stages[@]}"
echo "== test.sh finished in $((total / 60)) min $((total % 60)) s"
exit $status
