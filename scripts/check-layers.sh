#!/usr/bin/env bash
# Checks every `#include "..."` under src/ against the layers written in src/LAYERS and
# names each file and line that includes a folder it may not.
#
# Usage: scripts/check-layers.sh [-v] [SRC_DIR]   (SRC_DIR defaults to this repository's src)
#
# SRC_DIR/LAYERS.pending, when present, lists known breaks ("file included-header" a line)
# that are being removed: they are counted (listed with -v) but do not fail, so that no
# new one comes in meanwhile.
# Exit 0 when every include keeps the layers, 1 when one breaks them, 2 on wrong usage.
set -euo pipefail

verbose=0
if [ "${1:-}" = "-v" ]; then
    verbose=1
    shift
fi
src_dir=${1:-"$(dirname "$0")/../src"}
shown=${1:-src}
shown=${shown%/}
if [ ! -f "$src_dir/LAYERS" ]; then
    echo "check-layers: $src_dir/LAYERS is missing" >&2
    exit 2
fi
cd "$src_dir"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/pending"
[ ! -f LAYERS.pending ] || cp LAYERS.pending "$work/pending"
find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' >"$work/folders"
find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sed 's|^\./||' >"$work/files"
# file:line:text of every quoted include.
find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) \
    -exec grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' {} + |
    sed 's|^\./||' | LC_ALL=C sort -t: -k1,1 -k2,2n >"$work/includes" || true

# Plain POSIX awk (Debian's default is mawk).
awk -v shown="$shown" -v verbose="$verbose" -v layers=LAYERS -v pending="$work/pending" -v folders="$work/folders" \
    -v files="$work/files" -v includes="$work/includes" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }

# Resolves "a/./b/../c" to "a/c".
function normalize(path,    parts, n, i, out, k) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0) { k--; continue }
        out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}

function folder_of(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "" }

function report(where, text) {
    print shown "/" where ": " text
    broken++
}

FILENAME == layers {
    sub(/#.*/, "")
    line = trim($0)
    if (line == "") next
    if (index(line, "->")) {
        split(line, pair, "->")
        peer[trim(pair[1]) SUBSEP trim(pair[2])] = 1
        next
    }
    level_count++
    if (index(line, ":")) {
        name = trim(substr(line, 1, index(line, ":") - 1))
        level[name] = level_count
        only[name] = trim(substr(line, index(line, ":") + 1))
        n = split(only[name], seen, /[ \t]+/)
        for (i = 1; i <= n; i++) may[name SUBSEP seen[i]] = 1
        next
    }
    n = split(line, names, /[ \t]+/)
    for (i = 1; i <= n; i++) level[names[i]] = level_count
    next
}
FILENAME == pending {
    sub(/#.*/, "")
    if (NF == 2) known[$1 " " $2] = 1
    next
}
FILENAME == folders { is_folder[$0] = 1; next }
FILENAME == files { is_file[$0] = 1; next }
FILENAME == includes {
    # file:line:text
    file = substr($0, 1, index($0, ":") - 1)
    rest = substr($0, length(file) + 2)
    line_number = substr(rest, 1, index(rest, ":") - 1)
    match(rest, /"[^"]*"/)
    header = substr(rest, RSTART + 1, RLENGTH - 2)
    from = folder_of(file)
    if (from == "") next

    # The compiler looks beside the including file first, then under src/.
    directory = file
    sub(/\/[^\/]*$/, "", directory)
    target = normalize(directory "/" header)
    if (!(target in is_file)) target = normalize(header)
    to = folder_of(target)
    if (to == "" || to == from || !(to in is_folder)) next

    where = file ":" line_number
    if ((file " " header) in known) {
        if (verbose) print shown "/" where ": pending: " from " includes \"" header "\""
        used[file " " header] = 1
        pending_count++
        next
    }
    if (!(from in level))
        report(where, "folder " from " is not in LAYERS")
    else if (!(to in level))
        report(where, "includes \"" header "\" of folder " to ", which is not in LAYERS")
    else if (from in only) {
        if (!((from SUBSEP to) in may))
            report(where, from " may include only " only[from] ", not \"" header "\"")
    } else if (level[to] == level[from]) {
        if (!((from SUBSEP to) in peer))
            report(where, from " includes \"" header "\" of its peer " to \
                   " (allow it in LAYERS with \"" from " -> " to "\" if it is meant)")
    } else if (level[to] > level[from])
        report(where, from " includes \"" header "\" of " to ", a layer above it")
    next
}
END {
    for (entry in known)
        if (!(entry in used))
            print shown "/LAYERS.pending: no longer needed, remove it: " entry
    if (pending_count)
        print "check-layers: known breaks listed in LAYERS.pending: " pending_count " (-v lists them)"
    if (broken) {
        print "check-layers: includes that break the layers of " shown "/LAYERS: " broken
        exit 1
    }
}
' LAYERS "$work/pending" "$work/folders" "$work/files" "$work/includes"
