#!/usr/bin/env bash
# Soak run of a detail-tape download (not part of scripts/test.sh): a generated MFD image of
# about 64 MB read raw at 230400 bit/s over a pseudo-terminal, unpaced, while the file writer
# stalls for seconds now and then (TOOLKR_WRITE_STALL). The simulator drops what the tool
# leaves unread for --drop-unread ms, so a reader blocked behind the writer loses bytes and
# fails the run. Passes when the SHA-256 of the raw file equals the one the simulator reports
# for the stream it sent.
#
# Usage: scripts/soak.sh [BUILD_DIR]   (default build/dev; needs toolkr-sim and toolkr-cli)
# Tunables: SOAK_DOCS (documents of each kind, default 13000: about 64 MiB), SOAK_SPEED
# (230400), SOAK_STALL (BYTES:MS, default 8388608:3000), SOAK_DROP_MS (500).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
docs=${SOAK_DOCS:-13000}
speed=${SOAK_SPEED:-230400}
stall=${SOAK_STALL:-8388608:3000}
drop=${SOAK_DROP_MS:-500}
sim="$build/bin/toolkr-sim"
cli="$build/bin/toolkr-cli"
for program in "$sim" "$cli"; do
    [ -x "$program" ] || { echo "soak: $program not built" >&2; exit 1; }
done

work=$(mktemp -d)
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
        kill "$sim_pid"
        wait "$sim_pid" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$sim" --model "KR-35 H" --speed "$speed" --mfd-docs "$docs" --drop-unread "$drop" \
    --link "$work/ttyKR" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do
    [ -e "$work/ttyKR" ] && break
    sleep 0.1
done
[ -e "$work/ttyKR" ] || { cat "$work/sim.err" >&2; echo "soak: the simulator did not start" >&2; exit 1; }

last=$((docs * 17))
echo "soak: $docs documents of each kind (COO 1-$last) at $speed bit/s, writer stall $stall," \
    "simulator drops after $drop ms"
start=$(date +%s.%N)
status=0
TOOLKR_WRITE_STALL="$stall" "$cli" --port "$work/ttyKR" --speed "$speed" \
    detail-tape read "$work/raw.bin" --coo "1-$last" --docs all --raw \
    >"$work/cli.out" 2>"$work/cli.err" || status=$?
end=$(date +%s.%N)

# The simulator's peak resident memory: the image is generated as it is sent, not held.
sim_peak=$(sed -n 's/^VmHWM:\s*//p' "/proc/$sim_pid/status")
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=

cat "$work/cli.out"
grep -v '^\s*$' "$work/cli.err" | tail -n 3 || true
grep 'toolkr-sim: ' "$work/sim.err" | tail -n 2
if [ "$status" -ne 0 ]; then
    echo "soak: FAILED, toolkr-cli exited $status" >&2
    exit 1
fi
sent=$(sed -n 's/.*última leitura: \([0-9]*\) bytes, SHA-256 \([0-9a-f]*\).*/\1 \2/p' "$work/sim.err")
sent_bytes=${sent%% *}
sent_sha=${sent##* }
file_bytes=$(stat -c %s "$work/raw.bin")
file_sha=$(sha256sum "$work/raw.bin" | cut -d' ' -f1)
seconds=$(echo "$end - $start" | bc -l)
printf 'soak: %s bytes in %.1f s (%.0f bytes/s)\n' "$file_bytes" "$seconds" \
    "$(echo "$file_bytes / $seconds" | bc -l)"
echo "soak: simulator sent $sent_bytes bytes, SHA-256 $sent_sha (peak resident $sim_peak)"
echo "soak: raw file      $file_bytes bytes, SHA-256 $file_sha"
if [ -z "$sent_sha" ] || [ "$sent_sha" != "$file_sha" ]; then
    echo "soak: FAILED, the raw file differs from the simulator's stream" >&2
    exit 1
fi
echo "soak: passed"
