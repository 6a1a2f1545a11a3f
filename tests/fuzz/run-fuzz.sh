#!/usr/bin/env bash
# run-fuzz.sh TARGET SEEDS WORK ARTIFACTS SECONDS
# Fuzzes TARGET for SECONDS from the seed corpus SEEDS (read only) and the working corpus WORK
# (where new inputs go); a crash is written to ARTIFACTS and fails the run.
set -eu
target=$1 seeds=$2 work=$3 artifacts=$4 seconds=$5
mkdir -p "$work" "$artifacts"
exec "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds"
