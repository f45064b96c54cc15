#!/usr/bin/env bash
# Fails when an include of src/ points back up the order of the folders:
#   common -> series -> stability -> histogram, meshlog, monitor -> results -> cli -> app, plot
# A folder may include the folders before it; within a folder, ui/ may include
# its own core/, and a core/ folder includes no ui/ folder. The entries of the
# programs that build the windows (app/: velmora, plot/: velmora-plot) and
# tools, benchmarks, fuzz targets and tests may include anything; velmora-cli's
# entry (cli/) links no widgets, so it includes neither app/ nor plot/.
set -euo pipefail
cd "$(dirname "$0")/.."

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src --include='*.h' --include='*.cpp' |
    awk '
    BEGIN {
        rank["common"] = 0; rank["series"] = 1; rank["stability"] = 2
        rank["histogram"] = 3; rank["meshlog"] = 3; rank["monitor"] = 3
        rank["results"] = 4; rank["cli"] = 5; rank["app"] = 6; rank["plot"] = 6
        order = "common -> series -> stability -> histogram, meshlog, monitor -> results -> cli -> app, plot"
        bad = 0
    }
    {
        split($0, hit, ":")
        file = hit[1]; line = hit[2]
        target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
        n = split(file, f, "/"); from = f[2]; fromPart = f[3]
        split(target, t, "/"); to = t[1]; toPart = t[2]
        if (from == "app" || from == "plot") next # the entries of the window programs
        if (!(to in rank)) next # a header beside the file, not a folder of src/
        why = ""
        if (fromPart == "core" && toPart != "core") why = "a core/ folder includes no ui/"
        else if (from != to && rank[to] >= rank[from]) why = to " does not come before " from
        if (why != "") {
            printf "%s:%s: includes \"%s\": %s (order: %s)\n", file, line, target, why, order > "/dev/stderr"
            bad = 1
        }
    }
    END {
        if (!bad) print "folder order: every include of src/ points down the order"
        exit bad
    }'
