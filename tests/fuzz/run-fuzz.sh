#!/usr/bin/env bash
# run-fuzz.sh TARGET SEEDS WORK ARTIFACTS SECONDS [MAX_LEN]
# Fuzzes TARGET for SECONDS from the seed corpus SEEDS (read only) and the working corpus WORK
# (where new inputs go), with inputs of at most MAX_LEN bytes (65536 when not given); a crash is
# written to ARTIFACTS and fails the run. $FUZZ_SECONDS, when set, stands for SECONDS.
set -eu
target=$1 seeds=$2 work=$3 artifacts=$4 seconds=${FUZZ_SECONDS:-$5} maxlen=${6:-65536}
mkdir -p "$work" "$artifacts"
exec "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$maxlen" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds"
