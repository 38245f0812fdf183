#!/usr/bin/env bash
# Lists, for every folder of a module, the sibling folders its files include, and fails when
# those includes form a cycle. Usage: tools/check-layers.sh [MODULE...] (default: frame data).
set -euo pipefail
cd "$(dirname "$0")/.."

modules=("$@")
((${#modules[@]})) || modules=(frame data)

status=0
for module in "${modules[@]}"; do
    # One "from to" pair per include of one folder of the module by another (or by itself, so
    # that folders without includes still count as nodes).
    edges=$(grep -rEo --include='*.h' --include='*.cpp' "^#include \"$module/[^/\"]+/" "$module" |
        sed -E "s#^$module/([^/]+)/.*:\#include \"$module/([^/]+)/#\1 \2#" | sort -u || true)
    for folder in $(find "$module" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort); do
        uses=$(awk -v f="$folder" '$1 == f && $2 != f { print $2 }' <<<"$edges" | paste -sd' ')
        echo "$module/$folder -> ${uses:-(none)}"
        edges+=$'\n'"$folder $folder"
    done
    if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null); then
        echo "check-layers: the folders of $module include each other in a cycle:" >&2
        grep -v 'input contains a loop' <<<"$loop" | sed 's/^tsort: /  /' >&2
        status=1
    fi
done
exit $status
