#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer. A folder may
# include its own files and those of the layers below it; the plug-in reaches
# only its own files and the binary interface, the bridge to real players only
# its own files and the platform layer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Bottom to top.
LAYERS="tarvo platform core formats mainwindow pluginhost playlist library tags players autoplaylister options app"

grep -rnE '^\s*#\s*include\s+"[^"]+/' src resource bridge --include='*.cpp' --include='*.h' --include='*.c' |
awk -v layers="$LAYERS" '
BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
{
    split($0, parts, ":"); file = parts[1]; line = parts[2]
    match($0, /"[^"]+"/); target = substr($0, RSTART + 1, RLENGTH - 2)
    to = substr(target, 1, index(target, "/") - 1)
    split(file, dirs, "/")
    if (dirs[1] == "resource") {
        if (to != "tarvo") { print file ":" line ": the plug-in includes " target; bad = 1 }
        next
    }
    if (dirs[1] == "bridge") {
        if (to != "platform") { print file ":" line ": the bridge includes " target; bad = 1 }
        next
    }
    from = dirs[2]
    if (!(from in rank)) { print file ": folder \"" from "\" has no layer in scripts/check_layers.sh"; bad = 1; next }
    if (!(to in rank)) { print file ":" line ": includes " target " of unknown folder \"" to "\""; bad = 1; next }
    if (rank[to] > rank[from]) {
        print file ":" line ": " from " (layer " rank[from] - 1 ") includes " target " (layer " rank[to] - 1 ")"
        bad = 1
    }
}
END { if (bad) exit 1; print "No include runs upward." }'
