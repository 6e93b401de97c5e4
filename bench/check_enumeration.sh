#!/bin/sh
# Checks in the built program that the enumeration is real: its time per combination stays flat
# from an amount of 1000 to 4000. Had the compiler folded the innermost loop into adding Q + 1,
# the work would grow like the cube of the amount instead of its fourth power, and the time per
# combination at 4000 would fall to about a quarter of that at 1000; below a half fails.
# Usage: check_enumeration.sh path/to/coincount_bench
set -eu
"$1" '--benchmark_filter=^BM_PerCombination/CountBruteForce/(1000|4000)$' --benchmark_min_time=0.05 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '
        NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"per_combination\"") column = i; next }
        /\/1000"/ { small = $column }
        /\/4000"/ { large = $column }
        END {
            if (!column || small == "" || large == "") { print "no timings read"; exit 1 }
            printf "time per combination: %.3g ns at 1000, %.3g ns at 4000\n", small * 1e9, large * 1e9
            if (large < small / 2) { print "the enumeration has been folded"; exit 1 }
        }'
