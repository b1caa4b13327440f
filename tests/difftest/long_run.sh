#!/usr/bin/env bash
# A long run of the differential test: seeds FIRST to FIRST+COUNT-1 split
# over JOBS processes (nproc by default), each finding's files kept in
# DIR/findings, and the outcome tables of all parts summed at the end.
# usage: tests/difftest/long_run.sh BUILD FIRST COUNT DIR [JOBS]
set -eu
if [ $# -lt 4 ]; then
    echo "usage: $0 BUILD FIRST COUNT DIR [JOBS]" >&2
    exit 2
fi
build=$1 first=$2 count=$3 dir=$4 jobs=${5:-$(nproc)}
mkdir -p "$dir/findings"
start=$(date +%s)
part=$(((count + jobs - 1) / jobs))
for ((job = 0; job < jobs; ++job)); do
    from=$((first + job * part))
    left=$((first + count - from))
    n=$((left < part ? left : part))
    [ "$n" -gt 0 ] || break
    "$build/tests/difftest/difftest" "$from" "$n" --findings "$dir/findings" \
        >"$dir/part$job.txt" 2>&1 &
done
wait || true
echo "seeds $first to $((first + count - 1)): $count programs in $(($(date +%s) - start)) s, $jobs processes"
# Each part: its findings as they came ("seed N: ..." and their outputs), then
# "outcome  tame  full  all" and a row an outcome, then "  verdict: reason: N".
awk '
    /^seed [0-9]+: / { findings[++n] = $0; next }
    /^outcome / { table = 1; next }
    table && /^[a-z][A-Za-z ()'"'"']+ +[0-9]+ +[0-9]+ +[0-9]+$/ {
        name = $0; sub(/ +[0-9]+ +[0-9]+ +[0-9]+$/, "", name)
        if (!(name in all)) order[++rows] = name
        tame[name] += $(NF-2); full[name] += $(NF-1); all[name] += $NF; next }
    { table = 0 }
    /^  [a-z]/ { split($0, parts, ": "); key = $0; sub(/: [0-9]+$/, "", key)
                 reasons[key] += parts[length(parts)] }
    END {
        printf "%-34s %8s %8s %8s\n", "outcome", "tame", "full", "all"
        for (i = 1; i <= rows; ++i)
            printf "%-34s %8d %8d %8d\n", order[i], tame[order[i]], full[order[i]], all[order[i]]
        for (key in reasons) printf "%s: %d\n", key, reasons[key]
        for (i = 1; i <= n; ++i) print findings[i]
    }' "$dir"/part*.txt
