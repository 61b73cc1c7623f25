#!/usr/bin/env bash
# Checks tarvok-bench's answers against a small target whose planted addresses are known:
#   check_driver.sh BENCH TARGET
# Hits outside the target's mapping (a copy of the value on its stack, say) are left out of the
# comparisons; inside it, the found addresses must be exactly the planted ones.
set -euo pipefail
bench=$1 target=$2
value=322420958 # 0x1337C0DE, planted in a background of 0x11 bytes

work=$(mktemp -d)
cleanup() {
  [ -n "${tpid:-}" ] && kill "$tpid" 2>/dev/null || true
  [ -n "${BENCH_PID:-}" ] && kill "$BENCH_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkfifo "$work/in"
"$target" values 16 1000 "$value" 2 < "$work/in" > "$work/out" &
tpid=$!
exec 7> "$work/in"
for _ in $(seq 600); do grep -q '^ready' "$work/out" && break; sleep 0.05; done
ready=$(grep '^ready' "$work/out") || fail "target did not start"
base=$(sed 's/.*base=0x\([0-9A-F]*\).*/\1/' <<<"$ready")
size=$(sed 's/.*size=\([0-9]*\).*/\1/' <<<"$ready")
poke() {
  local before
  before=$(grep -c '^done' "$work/out" || true)
  echo "$1" >&7
  for _ in $(seq 600); do [ "$(grep -c '^done' "$work/out" || true)" -gt "$before" ] && return; sleep 0.02; done
  fail "target did not answer '$1'"
}
poke "addrs 1000"
sed -n '/^ready/,/^done addrs/p' "$work/out" | grep -v '^ready\|^done' > "$work/planted"
[ "$(wc -l < "$work/planted")" = 1000 ] || fail "target listed $(wc -l < "$work/planted") addresses"

coproc BENCH { exec "$bench" 2>"$work/log"; }
ask() {
  echo "$1" >&"${BENCH[1]}"
  IFS= read -r -t 120 answer <&"${BENCH[0]}" || fail "no answer to '$1'"
}
expect_ok() {
  ask "$1"
  [[ $answer =~ ^ok\ hits=([0-9]+)\ ms=[0-9.]+\ rss_mb=[0-9.]+$ ]] || fail "'$1' -> '$answer'"
  hits=${BASH_REMATCH[1]}
}
# The listed addresses that lie in the target's mapping; shift moves each back by that many bytes.
in_mapping() {
  local shift=${1:-0} n=$hits
  ask "list $n"
  local lines=() i
  for ((i = 0; i < n; i++)); do IFS= read -r -t 60 line <&"${BENCH[0]}" || fail "list ended early"; lines+=("$line"); done
  local lo=$((16#$base)) hi=$((16#$base + size)) last=-1 a
  : > "$work/found"
  for line in "${lines[@]}"; do
    [[ $line =~ ^[0-9A-F]+$ ]] || fail "not upper-case hex: '$line'"
    a=$((16#$line))
    [ "$a" -gt "$last" ] || fail "not ascending: $line"
    last=$a a=$((a - shift))
    if [ "$a" -ge "$lo" ] && [ "$a" -lt "$hi" ]; then printf '%X\n' "$a" >> "$work/found"; fi
  done
}
rss_positive() { [[ $answer =~ rss_mb=0*[1-9] ]] || fail "no peak memory in '$answer'"; }

expect_ok "attach $tpid"
rss_positive

# Exact: exactly the planted addresses, listed in ascending order.
expect_ok "first Int32 ExactValue $value"
[ "$hits" -ge 1000 ] || fail "exact scan found $hits"
in_mapping
diff -q "$work/found" "$work/planted" >/dev/null || fail "exact scan: found addresses differ from the planted ones"

# Next exact after every second value changed: the unchanged half (odd places) stays.
poke change
expect_ok "next ExactValue $value"
in_mapping
diff -q "$work/found" <(awk 'NR % 2 == 0' "$work/planted") >/dev/null || fail "next exact kept the wrong addresses"

# Unknown, then Increased: the even places that change again.
expect_ok reset
[ "$hits" = 0 ] || fail "reset answered $hits hits"
expect_ok "first Int32 UnknownValue"
[ "$hits" -ge $((size / 4)) ] || fail "unknown scan counted $hits"
poke change
expect_ok "next Increased"
in_mapping
diff -q "$work/found" <(awk 'NR % 2 == 1' "$work/planted") >/dev/null || fail "Increased kept the wrong addresses"

# A pattern is the rest of the line; a match is reported at its first byte.
poke restore
expect_ok reset
expect_ok "first ByteArray ExactValue C0 37 13"
in_mapping 1
diff -q "$work/found" "$work/planted" >/dev/null || fail "pattern scan: found addresses differ from the planted ones"

# Refusals answer one error line and keep the session usable.
for bad in "first Int32 Bogus 1" "scan" "list" "attach 0"; do
  ask "$bad"
  [[ $answer == error\ * ]] || fail "'$bad' -> '$answer'"
done
expect_ok "list 0"

echo quit >&"${BENCH[1]}"
wait "$BENCH_PID" || fail "tarvok-bench exited with an error"
BENCH_PID=""
echo "tarvok-bench answers checked"
