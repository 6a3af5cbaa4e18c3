#!/usr/bin/env bash
# Talvena's cost per file over the encoder: converts small animated GIFs to MP4 in one unattended
# run of Talvena.exe (the windows build that runs here) and with a plain ffmpeg loop
# (`ffmpeg -i x.gif -pix_fmt yuv420p x.mp4`), both in this run, and prints the ratio and the cost
# per file. A run whose only file is missing gives the program's own start and close, so the cost
# of each row can be told apart from it. Where a row's time goes comes from the sibling programs'
# own notes of their runs (MODULES_TIMES_LOG): the encoder (of which ffmpeg and its finish
# report), the output's probe and frame grab after it, and the rest of the row, which is the
# window's share. It also counts the videos that last as long as their GIF
# plays in a web browser (ffprobe's reading of the GIF: delays of 0 and 1 hundredth show for 100 ms).
#   bench/talvena_bench.sh [--quick]     (quick: five GIFs, best of two rounds; else twenty, best of five)
# The GIFs are made here by ffmpeg's test source at frame rates whose delays are 1, 2, 3, 4, 5,
# 6 and 7 alternating, 10 and 50 hundredths. Needs the windows configuration built, Wine, ffmpeg
# and ffprobe. Uses WINEPREFIX and DISPLAY when set.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
. scripts/wine-env.sh
talvena=$win_build/bin/Talvena.exe
[ -f "$talvena" ] || { echo "talvena_bench: $talvena is not built"; exit 1; }
command -v ffmpeg >/dev/null || { echo "talvena_bench: no ffmpeg"; exit 1; }

count=20
[ $quick -eq 1 ] && count=5
# On a machine shared with other work the best of several rounds is the one least disturbed.
rounds=5
[ $quick -eq 1 ] && rounds=2

export WINEPREFIX="${WINEPREFIX:-$repo/$win_build/wineprefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "${settings_saved:-}" ] && restore_settings
  [ -n "$xvfb_pid" ] && { wineserver -k >/dev/null 2>&1; kill "$xvfb_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  . scripts/display.sh
  start_display 241 280 || exit 1
fi
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot -i >/dev/null 2>&1
wine_fonts_once wine
# A wineserver that stays: its start is no part of a conversion.
wineserver -p >/dev/null 2>&1 || true

windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${p//\//\\}"; }
now() { date +%s%N; }

key='HKCU\Software\Brenmoor\Talvena\Settings'
read_setting() { wine reg query "$key" /v "$1" 2>/dev/null | awk -v n="$1" '$1 == n { print $3 }' | tr -d '\r'; }
set_setting() { wine reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1; }
restore_settings() {
  for name in AutoStart AutoClose Overwrite AutoCheckUpdate; do
    local old=${saved[$name]}
    if [ -n "$old" ]; then set_setting "$name" "$old"; else wine reg delete "$key" /v "$name" /f >/dev/null 2>&1; fi
  done
}
declare -A saved
for name in AutoStart AutoClose Overwrite AutoCheckUpdate; do saved[$name]=$(read_setting "$name"); done
settings_saved=1
set_setting AutoStart 1
set_setting AutoClose 1
set_setting Overwrite 12
# No update check over the network in the middle of what is timed.
set_setting AutoCheckUpdate 0
# Xvfb has no window manager, and Wine then waits two seconds for one whenever a managed window
# is hidden, as the main window is when it closes; on a desktop the manager answers at once.
wine reg add 'HKCU\Software\Wine\AppDefaults\Talvena.exe\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

# Frame rates whose GIF delays (ffmpeg's muxer writes each as the hundredths between two frames)
# are 2, 3, 4, 5, 6 and 7 alternating, 10, 50 and 1 hundredths; sizes of small web animations.
rates=(50 100/3 25 20 200/13 10 2 100 25 200/13)
sizes=(96x72 120x90 160x120 128x96)
gifs=(); sources=()
for i in $(seq 0 $((count - 1))); do
  rate=${rates[$((i % ${#rates[@]}))]}
  size=${sizes[$((i % ${#sizes[@]}))]}
  seconds=$(( 1 + i % 3 ))
  [ "$rate" = 2 ] && seconds=4
  [ "$rate" = 100 ] && seconds=0.3
  gif="$work/clip$(printf %02d "$i").gif"
  ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=$seconds" -y "$gif" ||
    { echo "talvena_bench: cannot make $gif"; exit 1; }
  gifs+=("$gif"); sources+=("$(windows_path "$gif")")
done
mkdir -p "$work/ffmpeg" "$work/talvena"

# One unattended run with the given sources: its milliseconds in run_ms, its exit status in
# run_status; the sibling programs' notes of their runs go to the file $times_log, with the run's
# own start and end (milliseconds of the system clock, as theirs).
talvena_run() {
  rm -f "$work"/talvena/* "$times_log"
  local start; start=$(now)
  MODULES_TIMES_LOG=$(windows_path "$times_log") timeout -k 10 600 wine "$talvena" "$@" /o "$(windows_path "$work/talvena")" >/dev/null 2>&1
  run_status=$?
  local end; end=$(now)
  run_ms=$(( (end - start) / 1000000 ))
  echo "Talvena run start=$((start / 1000000)) end=$((end / 1000000))" >>"$times_log"
}
# The same encoding with plain ffmpeg: milliseconds in run_ms.
ffmpeg_run() {
  local start; start=$(now)
  for gif in "${gifs[@]}"; do
    ffmpeg -nostdin -hide_banner -loglevel error -i "$gif" -pix_fmt yuv420p -y "$work/ffmpeg/$(basename "$gif" .gif).mp4" ||
      return 1
  done
  run_ms=$(( ($(now) - start) / 1000000 ))
}
duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" 2>/dev/null; }
# How many videos in the folder last as long as their GIF plays, to 20 ms.
true_lengths() {
  local kept=0 gif video
  for gif in "${gifs[@]}"; do
    video="$1/$(basename "$gif" .gif).mp4"
    [ -f "$video" ] || continue
    awk -v a="$(duration "$gif")" -v b="$(duration "$video")" 'BEGIN { d = a - b; exit !(b != "" && d < 0.02 && d > -0.02) }' &&
      kept=$((kept + 1))
  done
  echo "$kept"
}
best() { local b=$1; shift; for v; do [ "$v" -lt "$b" ] && b=$v; done; echo "$b"; }

plain=(); whole=(); empty=()
times_log="$work/times.log"
best_whole=""
for round in $(seq 1 $rounds); do
  ffmpeg_run || { echo "talvena_bench: ffmpeg failed"; exit 1; }
  plain+=("$run_ms")
  talvena_run "$(windows_path "$work/missing.gif")"
  empty+=("$run_ms")
  talvena_run "${sources[@]}"
  [ "$run_status" -eq 0 ] || { echo "talvena_bench: Talvena exited with $run_status"; exit 1; }
  whole+=("$run_ms")
  # The notes of the quickest round are the ones shown.
  if [ -z "$best_whole" ] || [ "$run_ms" -lt "$best_whole" ]; then
    best_whole=$run_ms
    cp "$times_log" "$work/best-times.log"
  fi
done
made=$(ls "$work"/talvena/*.mp4 2>/dev/null | wc -l)
[ "$made" -eq "${#gifs[@]}" ] || { echo "talvena_bench: Talvena made $made of ${#gifs[@]} videos"; exit 1; }

n=${#gifs[@]}
kept_plain=$(true_lengths "$work/ffmpeg"); kept_talvena=$(true_lengths "$work/talvena")
p=$(best "${plain[@]}"); t=$(best "${whole[@]}"); e=$(best "${empty[@]}")
awk -v n="$n" -v p="$p" -v t="$t" -v e="$e" -v kp="$kept_plain" -v kt="$kept_talvena" 'BEGIN {
  printf "talvena_bench: %d GIFs, best of the rounds\n", n
  printf "  plain ffmpeg            %7.3f s\n", p / 1000
  printf "  Talvena, one run        %7.3f s   ratio %.2f\n", t / 1000, t / p
  printf "  Talvena start and close %7.3f s   (a run with nothing to convert)\n", e / 1000
  printf "  overhead per file       %7.3f s   over ffmpeg, start and close included\n", (t - p) / n / 1000
  printf "  overhead per row        %7.3f s   over ffmpeg, start and close left out\n", (t - e - p) / n / 1000
  printf "  videos as long as the GIF: plain ffmpeg %d of %d, Talvena %d of %d\n", kp, n, kt, n
}'
# Where a row's time goes, from the notes of the quickest round. A row runs from its encoder's
# start to the next row's (the last row, which runs on into the program's close, is left out): the
# encoder's run, the probe of its output after it (a program the converter starts), and the rest,
# which is the window's share. The output's frame grab runs beside the next row.
breakdown() {
  awk -v n="$n" -v p="$p" '
    function at(name,   i, kv) {
      for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] + 0 }
      return -1
    }
    $1 == "Tollwick" && $2 == "encode" { e++; es[e] = at("start"); ee[e] = at("end"); ff[e] = at("ffmpeg-end") - at("ffmpeg-start")
                                          rep[e] = at("reported") - at("report") }
    $1 == "Tollwick" && $2 == "grab" { g++; grab += at("end") - at("start") }
    $1 == "Harrowin" && $2 == "ffprobe" { o++; os[o] = at("start"); oe[o] = at("end") }
    $1 == "Talvena" { tend = at("end") }
    END {
      if (e != n) { printf "  (the notes of the runs are missing: %d encoder runs for %d rows)\n", e, n; exit }
      m = e > 1 ? e - 1 : 1
      for (i = 1; i <= m; i++) {
        next_start = i < e ? es[i + 1] : tend
        after = ee[i]
        for (j = 1; j <= o; j++) if (os[j] >= ee[i] && os[j] < next_start && oe[j] > after) after = oe[j]
        row += next_start - es[i]; enc += ee[i] - es[i]; ffm += ff[i]; report += rep[i]; check += after - ee[i]
        rest += next_start - after
      }
      printf "  where a row goes (mean of %d rows of the quickest round, %.3f s a row):\n", m, row / m / 1000
      printf "    encoder run        %7.3f s   of which ffmpeg %.3f s (plain ffmpeg %.3f s a file), finish report %.3f s\n",
             enc / m / 1000, ffm / m / 1000, p / n / 1000, report / m / 1000
      printf "    output probe       %7.3f s   from the encoder'"'"'s end, the probe'"'"'s start included\n", check / m / 1000
      printf "    the window'"'"'s share %7.3f s   the row'"'"'s states, checks and list, and the next encoder'"'"'s start\n",
             rest / m / 1000
      if (g > 0) printf "    (frame grab        %7.3f s   beside the next row)\n", grab / g / 1000
    }' "$work/best-times.log"
}
breakdown
