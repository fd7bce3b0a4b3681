#!/usr/bin/env bash
# Remakes levels 2..25 with the generator, one line of settings per level, into
# a folder (default: a new temporary one). The shipped levels came from these
# lines; a level that was touched up by hand afterwards says so in docs/levels.md.
#   tools/make_levels.sh [OUT_DIR] [LEVEL...]
set -euo pipefail
cd "$(dirname "$0")/.."
gen=./build/default/tools/carpark_levels
out=${1:-$(mktemp -d)}
shift || true
mkdir -p "$out"
all="0 1 2 3 4 5 6 7"
declare -A L=(
  [002]="--cars 5 --colours 3 --directions 0 --window 1 --run 0.95 --packed --min-random-win 0.5 --max-random-win 0.85 --min-lookahead-win 0.95"
  [003]="--cars 6 --colours 3 --directions 0 4 --window 1 --run 0.95 --packed --symmetric --min-random-win 0.5 --max-random-win 0.75 --min-lookahead-win 0.95"
  [004]="--cars 7 --colours 3 --directions 0 2 6 --window 2 --run 0.9 --packed --outward 1 --min-random-win 0.45 --max-random-win 0.7 --min-lookahead-win 0.95"
  [005]="--seed 105 --cars 8 --colours 4 --directions 0 2 4 6 --size-weights 3 1 0 --window 2 --run 0.9 --packed --symmetric --outward 1 --min-random-win 0.4 --max-random-win 0.6 --min-lookahead-win 0.95"
  [006]="--cars 8 --colours 4 --directions 0 2 4 6 --size-weights 3 1 0 --mystery 1 --window 2 --run 0.85 --packed --outward 1 --min-random-win 0.35 --max-random-win 0.55 --min-lookahead-win 0.95"
  [007]="--cars 9 --colours 4 --directions 0 1 4 7 --size-weights 3 1 0 --mystery 1 --window 2 --run 0.85 --packed --symmetric --outward 1 --min-random-win 0.3 --max-random-win 0.5 --min-lookahead-win 0.95"
  [008]="--cars 10 --colours 4 --directions 0 1 2 4 6 7 --size-weights 3 1 0 --mystery 1 --window 2 --run 0.8 --packed --outward 1 --min-random-win 0.28 --max-random-win 0.45 --min-lookahead-win 0.95"
  [009]="--cars 10 --colours 5 --directions $all --size-weights 3 2 0 --mystery 2 --window 3 --run 0.8 --packed --symmetric --outward 1 --min-random-win 0.25 --max-random-win 0.4 --min-lookahead-win 0.95"
  [010]="--cars 11 --colours 5 --directions 0 2 4 6 --size-weights 3 2 1 --mystery 1 --window 3 --run 0.8 --packed --symmetric --outward 1 --min-random-win 0.18 --max-random-win 0.38 --min-lookahead-win 0.95"
  [011]="--cars 12 --colours 5 --directions $all --size-weights 3 2 1 --mystery 2 --window 3 --run 0.75 --packed --outward 1 --max-random-win 0.35 --min-lookahead-win 0.8 --max-lookahead-win 1"
  [012]="--cars 12 --colours 5 --directions 0 2 4 6 --size-weights 2 2 1 --mystery 2 --window 3 --run 0.75 --packed --symmetric --outward 1 --max-random-win 0.3 --min-lookahead-win 0.75 --max-lookahead-win 0.95"
  [013]="--cars 13 --colours 6 --directions $all --size-weights 3 2 1 --mystery 2 --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.3 --min-lookahead-win 0.7 --max-lookahead-win 0.9"
  [014]="--cars 13 --colours 6 --directions $all --size-weights 2 2 1 --mystery 3 --window 3 --run 0.7 --packed --symmetric --outward 1 --max-random-win 0.27 --min-lookahead-win 0.65 --max-lookahead-win 0.85"
  [015]="--cars 14 --colours 6 --directions $all --size-weights 3 2 1 --mystery 3 --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.25 --min-lookahead-win 0.6 --max-lookahead-win 0.8"
  [016]="--cars 14 --colours 6 --directions $all --size-weights 3 2 2 --mystery 3 --window 3 --run 0.65 --packed --symmetric --outward 1 --max-random-win 0.22 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [017]="--cars 15 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.2 --min-lookahead-win 0.5 --max-lookahead-win 0.7"
  [018]="--cars 15 --colours 7 --directions $all --size-weights 3 3 1 --mystery 3 --window 3 --run 0.65 --packed --symmetric --outward 1 --max-random-win 0.18 --min-lookahead-win 0.45 --max-lookahead-win 0.65"
  [019]="--cars 16 --colours 7 --directions $all --size-weights 3 2 1 --mystery 4 --window 3 --run 0.65 --packed --outward 1 --max-random-win 0.15 --min-lookahead-win 0.4 --max-lookahead-win 0.6"
  [020]="--cars 16 --colours 7 --directions $all --size-weights 4 3 2 --mystery 4 --window 4 --run 0.75 --packed --symmetric --outward 1 --max-random-win 0.12 --min-lookahead-win 0.35 --max-lookahead-win 0.55"
  [021]="--cars 17 --colours 8 --directions $all --size-weights 4 3 1 --mystery 4 --window 3 --run 0.6 --packed --outward 1 --max-random-win 0.11 --min-lookahead-win 0.3 --max-lookahead-win 0.5"
  [022]="--cars 17 --colours 8 --directions $all --size-weights 3 3 2 --mystery 4 --window 4 --run 0.7 --packed --symmetric --outward 1 --max-random-win 0.1 --min-lookahead-win 0.25 --max-lookahead-win 0.45"
  [023]="--cars 18 --colours 8 --directions $all --size-weights 4 3 1 --mystery 5 --window 3 --run 0.6 --packed --outward 1 --max-random-win 0.09 --min-lookahead-win 0.2 --max-lookahead-win 0.4"
  [024]="--cars 18 --colours 8 --directions $all --size-weights 4 3 2 --mystery 5 --window 4 --run 0.7 --packed --symmetric --outward 1 --max-random-win 0.08 --min-lookahead-win 0.15 --max-lookahead-win 0.35"
  [025]="--cars 20 --colours 8 --directions $all --size-weights 4 3 1 --mystery 5 --window 4 --run 0.65 --packed --symmetric --outward 1 --max-random-win 0.06 --min-lookahead-win 0.1 --max-lookahead-win 0.3"
)
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then levels=($(printf '%s\n' "${!L[@]}" | sort)); fi
failed=()
for n in "${levels[@]}"; do
  # shellcheck disable=SC2086
  seed=(--seed "$((10#$n))")  # the level number, unless its line names another seed
  case " ${L[$n]} " in *" --seed "*) seed=() ;; esac
  $gen generate "${seed[@]}" --candidates 400 ${L[$n]} --out "$out/level_$n.json" || failed+=("$n")
done
echo "levels in $out"
if [ ${#failed[@]} -gt 0 ]; then
  echo "outside their settings: ${failed[*]}" >&2
  exit 2
fi
