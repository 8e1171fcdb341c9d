#!/usr/bin/env bash
# Runs scripts/check-layers.sh on small source trees and checks its verdict and the file and
# line it names. Usage: CheckLayersTest.sh PATH/TO/check-layers.sh
set -uo pipefail
check=$(realpath "${1:?usage: CheckLayersTest.sh PATH/TO/check-layers.sh}")

# The layering of every tree below; protocol is listed but never created.
layers='platform
protocol
link
config reports fiscal
sim: platform protocol
app
fiscal -> config   # a peer allowed to include another'
headers=(platform/Clock.h link/Link.h link/Frame.h config/Table.h fiscal/Tables.h
    reports/Report.h sim/Sim.h app/TfmMain.h)

# name | exit status | text the output must hold | files, each "path<include,include"
# (a file's includes start on its line 2) | optional LAYERS.pending
cases=(
    "clean tree|0||reports/Report.cpp<reports/Report.h,link/Link.h,platform/Clock.h,ui_Report.h app/Main.cpp<sim/Sim.h,fiscal/Tables.h sim/Sim.cpp<platform/Clock.h|"
    "a folder including one above it|1|src/reports/Report.cpp:3: reports includes \"app/TfmMain.h\"|reports/Report.cpp<link/Link.h,app/TfmMain.h|"
    "an include through ..|1|src/reports/Report.cpp:2:|reports/Report.cpp<../app/TfmMain.h|"
    "a peer without an exception|1|src/config/Table.cpp:2: config includes \"fiscal/Tables.h\" of its peer fiscal|config/Table.cpp<fiscal/Tables.h|"
    "a peer with an exception|0||fiscal/Tables.cpp<config/Table.h|"
    "the simulator beyond its own list|1|src/sim/Sim.cpp:3: sim may include only platform protocol|sim/Sim.cpp<platform/Clock.h,link/Frame.h|"
    "a folder missing from LAYERS|1|src/extra/Tool.cpp:2: folder extra is not in LAYERS|extra/Tool.cpp<platform/Clock.h|"
    "a known break in LAYERS.pending|0|known breaks listed in LAYERS.pending: 1|reports/Report.cpp<app/TfmMain.h|reports/Report.cpp app/TfmMain.h"
    "a new break beside a known one|1|src/config/Table.cpp:2:|reports/Report.cpp<app/TfmMain.h config/Table.cpp<app/TfmMain.h|reports/Report.cpp app/TfmMain.h"
)

passed=0
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name want_status want_text sources pending <<<"$entry"
    tree=$(mktemp -d)
    mkdir -p "$tree/src"
    printf '%s\n' "$layers" >"$tree/src/LAYERS"
    [ -z "$pending" ] || printf '%s\n' "$pending" >"$tree/src/LAYERS.pending"
    for header in "${headers[@]}"; do
        mkdir -p "$tree/src/$(dirname "$header")"
        echo '#pragma once' >"$tree/src/$header"
    done
    for source in $sources; do
        path=${source%%<*}
        mkdir -p "$tree/src/$(dirname "$path")"
        echo '// a source' >"$tree/src/$path"
        IFS=',' read -ra includes <<<"${source#*<}"
        for include in "${includes[@]}"; do
            echo "#include \"$include\"" >>"$tree/src/$path"
        done
    done

    output=$(cd "$tree" && bash "$check" src 2>&1)
    status=$?
    if [ "$status" = "$want_status" ] && [[ "$output" == *"$want_text"* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name: exit $status (wanted $want_status), output:"
        echo "$output"
        echo "(wanted it to hold: $want_text)"
    fi
    rm -rf "$tree"
done

echo "check-layers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
