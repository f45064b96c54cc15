#!/usr/bin/env bash
# Fails when an include of src/ points back up the order of the folders:
#   platform -> common -> series -> stability -> histogram, meshlog, monitor -> results -> cli -> app, plot
# platform/ holds the system's calls (files, memory pages, the processor), so
# that the folders above it are portable C++; it includes nothing above it.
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
        rank["platform"] = 0; rank["common"] = 1; rank["series"] = 2; rank["stability"] = 3
        rank["histogram"] = 4; rank["meshlog"] = 4; rank["monitor"] = 4
        rank["results"] = 5; rank["cli"] = 6; rank["app"] = 7; rank["plot"] = 7
        order = "platform -> common -> series -> stability -> histogram, meshlog, monitor -> results -> cli -> app, plot"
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
