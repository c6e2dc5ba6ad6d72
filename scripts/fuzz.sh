#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS  runs each fuzzer of the fuzz build for that long, from its kept cases. What it learns goes
# to build/fuzz/found/NAME/; an input that breaks the code is left as build/fuzz/found/NAME-crash-... to keep.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
status=0
for fuzzer in build/fuzz/tests/fuzz/fuzz_*; do
    name=${fuzzer##*/fuzz_}
    mkdir -p "build/fuzz/found/$name"
    echo "fuzzing $name for $seconds s"
    "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/found/$name-" "build/fuzz/found/$name" "tests/fuzz/corpus/$name" || status=1
done
exit $status
