#!/usr/bin/env bash
# Runs tarvok-bench, Debian's scanmem and the raw pread reader against the same large target
# and prints the times, peak memory and ratios of each scenario.
#
#   bench/run.sh [BUILD_DIR]          (default: build/ beside this directory)
#   RUNS=3        tarvok and raw-reader runs per figure (the median is shown); scanmem runs once
#   SIZE_MIB=2048 size of the target's mapping
#   SPARSE=1000000 DENSE=10000000   planted values of the two exact-scan targets
#   SCANMEM=0     skip scanmem (the tarvok and raw figures only)
#   PEER_MIB=256  target size of the UnknownValue and zero comparisons with scanmem
#   ONLY="sparse dense unknown zero many pattern"   the scenarios to run
#   REGIONS=16000 mappings of the "many" scenario (scanmem 0.17 crashes beyond about 32000 map lines)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
bin=$build/bench
RUNS=${RUNS:-3}
SIZE_MIB=${SIZE_MIB:-2048}
SPARSE=${SPARSE:-1000000}
DENSE=${DENSE:-10000000}
SCANMEM=${SCANMEM:-1}
ONLY=${ONLY:-sparse dense unknown zero many pattern}
VALUE=322420958 # 0x1337C0DE: no 0x11 byte, so the 0x11 background never forms it at any offset
PATTERN="48 8B ?? ?? 89"

for p in tarvok-bench tarvok-bench-target tarvok-raw-reader; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build with TARVOK_BENCH=ON" >&2; exit 1; }
done
if [ "$SCANMEM" = 1 ] && ! command -v scanmem >/dev/null; then
  echo "installing scanmem" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends scanmem >/dev/null
fi
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null

work=$(mktemp -d)
target_pid=""
cleanup() {
  [ -n "$target_pid" ] && kill "$target_pid" 2>/dev/null || true
  [ -n "${TB_PID:-}" ] && kill "$TB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }
median() { sort -g | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.1f", a / b; else print "-" }'; }

# The target reads commands from a FIFO and writes its answers to a file we poll.
start_target() {
  mkfifo "$work/target.in"
  : > "$work/target.out"
  "$bin/tarvok-bench-target" "$@" < "$work/target.in" > "$work/target.out" &
  target_pid=$!
  exec 7> "$work/target.in"
  until grep -q '^ready' "$work/target.out"; do sleep 0.05; done
  target_ready=$(grep '^ready' "$work/target.out")
}
stop_target() {
  echo quit >&7 || true
  exec 7>&-
  wait "$target_pid" 2>/dev/null || true
  target_pid=""
  rm -f "$work/target.in"
}
# Sends one command and waits for its "done" line.
poke() {
  local before
  before=$(grep -c '^done' "$work/target.out" || true)
  echo "$1" >&7
  until [ "$(grep -c '^done' "$work/target.out" || true)" -gt "$before" ]; do sleep 0.02; done
}

# tarvok-bench runs as a coprocess: one command line in, one answer line out.
start_tarvok() {
  coproc TB { exec "$bin/tarvok-bench" 2>>"$work/tarvok.log"; }
  tb "attach $target_pid" >/dev/null
  attach_rss=$(field rss_mb "$answer")
}
tb() {
  echo "$1" >&"${TB[1]}"
  IFS= read -r answer <&"${TB[0]}"
  case "$answer" in ok*) ;; *) echo "tarvok-bench: '$1' -> $answer" >&2; exit 1 ;; esac
  echo "$answer"
}
# What the last scan's hit store holds, as the driver logs it.
stored_bytes() { sed -n 's/^tarvok-bench: stored_bytes=//p' "$work/tarvok.log" | tail -1; }
stop_tarvok() {
  echo quit >&"${TB[1]}"
  wait "$TB_PID" 2>/dev/null || true
}

# One scanmem session over the whole command list. A step "@CMD" is timed: two date stamps
# before and after it, the second pair giving the cost of one stamp, which is taken off.
# Sets sm_ms (one figure per timed step), sm_hits (matches after each scan), sm_rss_mb.
scanmem_session() {
  local stamps=$work/stamps cmds="" step
  : > "$stamps"
  local D="shell date +%s.%N >> $stamps"
  for step in "$@"; do
    if [[ $step == @* ]]; then cmds+="$D;$D;${step#@};$D;$D;"; else cmds+="$step;"; fi
  done
  PAGER=cat /usr/bin/time -f '%M' -o "$work/sm.rss" scanmem -p "$target_pid" -e -c "${cmds}exit" \
    </dev/null > "$work/sm.out" 2>&1
  sm_ms=$(awk '{t[NR]=$1} END{for (i = 1; i + 3 <= NR; i += 4) printf "%.1f ", ((t[i+2]-t[i+1]) - (t[i+3]-t[i+2])) * 1000}' "$stamps")
  sm_hits=$(grep -o 'we currently have [0-9]* matches' "$work/sm.out" | awk '{printf "%s ", $4}')
  sm_rss_mb=$(awk '{printf "%.1f", $1 / 1024}' "$work/sm.rss")
}

report() { printf '%-46s %s\n' "$1" "$2"; }
header() { printf '\n== %s\n' "$1"; }

raw_limit() {
  local line
  line=$("$bin/tarvok-raw-reader" "$target_pid" "$VALUE" "$((RUNS > 3 ? RUNS : 3))" | tail -1)
  raw_ms=$(field ms "$line")
  report "raw pread reader (median)" "ms=$raw_ms hits=$(field hits "$line") GB/s=$(field gbps "$line")"
}

# RUNS rounds of a first exact scan, a change of half the planted values and a next exact scan.
# Sets the caller's firsts, nexts (the times of every run), t_first, t_next (their medians),
# first_hits, next_hits, first_rss and next_rss.
first_then_next_exact() {
  local r
  firsts="" nexts=""
  for r in $(seq "$RUNS"); do
    tb "first Int32 ExactValue $VALUE" >/dev/null
    firsts+="$(field ms "$answer") "; first_hits=$(field hits "$answer"); first_rss=$(field rss_mb "$answer")
    poke change
    tb "next ExactValue $VALUE" >/dev/null
    nexts+="$(field ms "$answer") "; next_hits=$(field hits "$answer"); next_rss=$(field rss_mb "$answer")
    tb reset >/dev/null
    poke restore
  done
  t_first=$(tr ' ' '\n' <<<"$firsts" | grep . | median)
  t_next=$(tr ' ' '\n' <<<"$nexts" | grep . | median)
}

scenario_sparse() {
  header "sparse: ${SIZE_MIB} MiB, $SPARSE planted Int32, first exact then next exact after half changed"
  start_target values "$SIZE_MIB" "$SPARSE" "$VALUE" 2
  echo "$target_ready"
  raw_limit
  start_tarvok
  local firsts nexts first_hits next_hits first_rss next_rss t_first t_next
  first_then_next_exact
  stop_tarvok
  report "tarvok first exact Int32" "ms=$t_first (runs: $firsts) hits=$first_hits peak_rss_mb=$first_rss"
  report "tarvok next exact over $first_hits hits" "ms=$t_next (runs: $nexts) hits=$next_hits peak_rss_mb=$next_rss"
  report "tarvok first / raw reader" "$(ratio "$t_first" "$raw_ms")x (goal <= 1.5)"
  if [ "$SCANMEM" = 1 ]; then
    poke restore
    scanmem_session "option region_scan_level 3" "option scan_data_type int32" reset \
      "@$VALUE" "shell kill -USR1 $target_pid" "shell sleep 1" "@$VALUE"
    local s_first s_next
    read -r s_first s_next <<<"$sm_ms"
    report "scanmem first exact int32" "ms=$s_first matches=$(cut -d' ' -f1 <<<"$sm_hits")"
    report "scanmem next exact" "ms=$s_next matches=$(cut -d' ' -f2 <<<"$sm_hits") peak_rss_mb=$sm_rss_mb"
    report "first: scanmem / tarvok" "$(ratio "$s_first" "$t_first")x (goal >= 40)"
    report "next: scanmem / tarvok" "$(ratio "$s_next" "$t_next")x (goal >= 10)"
    report "peak memory: scanmem / tarvok" "$(ratio "$sm_rss_mb" "$first_rss")x (goal >= 10)"
  fi
  stop_target
}

scenario_dense() {
  header "dense: ${SIZE_MIB} MiB, $DENSE planted Int32, memory per stored hit"
  start_target values "$SIZE_MIB" "$DENSE" "$VALUE" 2
  echo "$target_ready"
  start_tarvok
  tb "first Int32 ExactValue $VALUE" >/dev/null
  local hits rss ms
  hits=$(field hits "$answer"); rss=$(field rss_mb "$answer"); ms=$(field ms "$answer")
  stop_tarvok
  report "tarvok first exact Int32" "ms=$ms hits=$hits peak_rss_mb=$rss (after attach: $attach_rss)"
  report "tarvok bytes per hit (peak growth / hits)" \
    "$(awk -v a="$rss" -v b="$attach_rss" -v h="$hits" 'BEGIN{printf "%.2f", (a - b) * 1048576 / h}') (goal <= 12)"
  report "tarvok bytes per hit (the hit store alone)" \
    "$(awk -v a="$(stored_bytes)" -v h="$hits" 'BEGIN{printf "%.2f", a / h}')"
  if [ "$SCANMEM" = 1 ]; then
    scanmem_session "option region_scan_level 3" "option scan_data_type int32" reset "@$VALUE"
    report "scanmem first exact int32" "ms=$sm_ms matches=$sm_hits peak_rss_mb=$sm_rss_mb"
    report "scanmem bytes per match (peak / matches)" \
      "$(awk -v a="$sm_rss_mb" -v h="$sm_hits" 'BEGIN{printf "%.2f", a * 1048576 / h}')"
  fi
  stop_target
}

# The peer keeps several bytes per scanned byte for a snapshot and walks every byte offset, so
# it is compared on a smaller target (PEER_MIB); tarvok also runs the full size.
unknown_tarvok() {
  start_tarvok
  tb "first Int32 UnknownValue" >/dev/null
  report "tarvok first UnknownValue ($1 MiB)" "ms=$(field ms "$answer") hits=$(field hits "$answer") peak_rss_mb=$(field rss_mb "$answer")"
  poke change
  tb "next Increased" >/dev/null
  t_inc=$(field ms "$answer")
  report "tarvok next Increased ($1 MiB)" "ms=$t_inc hits=$(field hits "$answer") peak_rss_mb=$(field rss_mb "$answer")"
  stop_tarvok
  poke restore
}

scenario_unknown() {
  header "unknown: UnknownValue Int32 then Increased (every 100th of $SPARSE planted values +1)"
  start_target values "$SIZE_MIB" "$SPARSE" "$VALUE" 100
  echo "$target_ready"
  unknown_tarvok "$SIZE_MIB"
  stop_target
  if [ "$SCANMEM" = 1 ]; then
    local mib=${PEER_MIB:-256}
    start_target values "$mib" "$((SPARSE * mib / SIZE_MIB))" "$VALUE" 100
    echo "$target_ready"
    unknown_tarvok "$mib"
    scanmem_session "option region_scan_level 3" "option scan_data_type int32" reset \
      "@snapshot" "shell kill -USR1 $target_pid" "shell sleep 1" "@>"
    local s_snap s_inc
    read -r s_snap s_inc <<<"$sm_ms"
    report "scanmem snapshot ($mib MiB)" "ms=$s_snap"
    report "scanmem > ($mib MiB)" "ms=$s_inc matches=$sm_hits peak_rss_mb=$sm_rss_mb"
    report "Increased: scanmem / tarvok" "$(ratio "$s_inc" "$t_inc")x"
    stop_target
  fi
}

# Per-region costs: the map, the job list, one short read per region.
scenario_many() {
  local n=${REGIONS:-16000}
  header "many: $n mappings of 64 KiB, one planted Int32 in each, first exact then next exact after half changed"
  start_target regions "$n" 64 "$VALUE" 2
  echo "$target_ready"
  raw_limit
  start_tarvok
  local firsts nexts first_hits next_hits first_rss next_rss t_first t_next
  first_then_next_exact
  stop_tarvok
  report "tarvok first exact Int32" "ms=$t_first (runs: $firsts) hits=$first_hits"
  report "tarvok next exact" "ms=$t_next (runs: $nexts) hits=$next_hits peak_rss_mb=$next_rss"
  report "tarvok first / raw reader" "$(ratio "$t_first" "$raw_ms")x"
  if [ "$SCANMEM" = 1 ]; then
    scanmem_session "option region_scan_level 3" "option scan_data_type int32" reset \
      "@$VALUE" "shell kill -USR1 $target_pid" "shell sleep 1" "@$VALUE"
    local s_first s_next
    read -r s_first s_next <<<"$sm_ms"
    report "scanmem first exact int32" "ms=$s_first matches=$(cut -d' ' -f1 <<<"$sm_hits")"
    report "scanmem next exact" "ms=$s_next matches=$(cut -d' ' -f2 <<<"$sm_hits") peak_rss_mb=$sm_rss_mb"
    report "first: scanmem / tarvok" "$(ratio "$s_first" "$t_first")x"
    report "next: scanmem / tarvok" "$(ratio "$s_next" "$t_next")x"
  fi
  stop_target
}

# Every value a hit: the hit store's dense form, and a next scan that keeps them all.
zero_tarvok() {
  start_tarvok
  tb "first Int32 ExactValue 0" >/dev/null
  report "tarvok first exact 0 ($1 MiB)" "ms=$(field ms "$answer") hits=$(field hits "$answer") peak_rss_mb=$(field rss_mb "$answer") (after attach: $attach_rss)"
  report "tarvok bytes per hit (peak growth / hits)" \
    "$(awk -v a="$(field rss_mb "$answer")" -v b="$attach_rss" -v h="$(field hits "$answer")" 'BEGIN{printf "%.3f", (a - b) * 1048576 / h}')"
  tb "next Unchanged" >/dev/null
  t_zero=$(field ms "$answer")
  report "tarvok next Unchanged ($1 MiB)" "ms=$t_zero hits=$(field hits "$answer") peak_rss_mb=$(field rss_mb "$answer")"
  stop_tarvok
}

scenario_zero() {
  header "zero: exact Int32 0 over a mapping of zeros, then Unchanged"
  start_target zeros "$SIZE_MIB"
  echo "$target_ready"
  zero_tarvok "$SIZE_MIB"
  stop_target
  if [ "$SCANMEM" = 1 ]; then
    local mib=${PEER_MIB:-256}
    start_target zeros "$mib"
    echo "$target_ready"
    zero_tarvok "$mib"
    scanmem_session "option region_scan_level 3" "option scan_data_type int32" reset "@0" "@="
    local s_first s_next
    read -r s_first s_next <<<"$sm_ms"
    report "scanmem 0 then = ($mib MiB)" "ms=$s_first + $s_next matches=$sm_hits peak_rss_mb=$sm_rss_mb"
    report "Unchanged: scanmem / tarvok" "$(ratio "$s_next" "$t_zero")x"
    stop_target
  fi
}

scenario_pattern() {
  header "pattern: ${SIZE_MIB} MiB of code-like bytes, ByteArray '$PATTERN'"
  start_target code "$SIZE_MIB"
  echo "$target_ready"
  raw_limit
  start_tarvok
  local times="" r hits rss t_ms
  for r in $(seq "$RUNS"); do
    tb "first ByteArray ExactValue $PATTERN" >/dev/null
    times+="$(field ms "$answer") "; hits=$(field hits "$answer"); rss=$(field rss_mb "$answer")
    tb reset >/dev/null
  done
  stop_tarvok
  t_ms=$(tr ' ' '\n' <<<"$times" | grep . | median)
  report "tarvok first ByteArray" "ms=$t_ms (runs: $times) hits=$hits (planted region: $(field pattern_hits "$target_ready")) peak_rss_mb=$rss"
  report "tarvok pattern / raw reader" "$(ratio "$t_ms" "$raw_ms")x"
  if [ "$SCANMEM" = 1 ]; then
    scanmem_session "option region_scan_level 3" "option scan_data_type bytearray" reset "@$PATTERN"
    report "scanmem bytearray" "ms=$sm_ms matches=$sm_hits peak_rss_mb=$sm_rss_mb"
    report "pattern: scanmem / tarvok" "$(ratio "$sm_ms" "$t_ms")x"
  fi
  stop_target
}

echo "machine: $(nproc) processors, load $(cut -d" " -f1-3 /proc/loadavg), $(awk '/MemTotal/{printf "%.1f GiB", $2 / 1048576}' /proc/meminfo), $(uname -r)"
[ "$SCANMEM" = 1 ] && echo "peer: $(scanmem --version 2>&1 | head -1)"
for s in $ONLY; do "scenario_$s"; done
