#!/usr/bin/env bash
# Remakes the shipped level texts into a folder (default: a new temporary
# one), one line of settings per level, so the whole set comes back from its
# seeds. A line is one of:
#   "--seed S ..."  generator settings; every generated line names its seed
#   "hand"          made by hand: the shipped text is copied unchanged
#   "copy NNN"      the same text as level NNN (the controller never plays
#                   the last text, so it repeats the one before)
# A level touched up by hand after it was generated is listed in TOUCHED
# with what was done; its shipped text is copied (--raw makes it from its
# seed instead), and the script names it at the end.
#   tools/make_levels.sh [-j JOBS] [--raw] [--compare] [OUT_DIR] [LEVEL...]
# --compare: tell which made texts differ from the shipped ones (exit 1).
# -j: generator processes at once (default 1; the machine's share is 4).
set -euo pipefail
cd "$(dirname "$0")/.."
gen=./build/default/tools/carpark_levels
shipped=assets/levels
jobs=1 raw=0 compare=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --raw) raw=1; shift ;;
    --compare) compare=1; shift ;;
    *) break ;;
  esac
done
out=${1:-$(mktemp -d)}
shift || true
mkdir -p "$out"
all="0 1 2 3 4 5 6 7"

declare -A L=(
  [001]="hand"
  [002]="--seed 2 --cars 5 --colours 3 --directions 0 --window 1 --run 0.95 --packed --min-random-win 0.5 --max-random-win 0.85 --min-lookahead-win 0.95"
  [003]="--seed 3 --cars 6 --colours 3 --directions 0 2 4 6 --window 1 --run 0.95 --packed --symmetric --outward 1 --min-random-win 0.45 --max-random-win 0.8 --min-lookahead-win 0.95"
  [004]="--seed 4 --cars 7 --colours 3 --directions 0 1 2 6 7 1 7 --window 2 --run 0.9 --packed --symmetric --outward 1 --min-random-win 0.4 --max-random-win 0.7 --min-lookahead-win 0.95"
  [005]="--seed 5 --cars 7 --colours 3 --directions $all --size-weights 2 1 0 --window 2 --run 0.85 --packed --symmetric --outward 1 --min-lookahead-win 0.88 --max-lookahead-win 0.96"
  [006]="--seed 6 --cars 8 --colours 4 --directions $all --size-weights 3 2 0 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.86 --max-lookahead-win 0.94"
  [007]="--seed 107 --cars 8 --colours 4 --directions $all --size-weights 3 1 1 --window 2 --run 0.85 --packed --symmetric --outward 1 --min-lookahead-win 0.84 --max-lookahead-win 0.87"
  [008]="--seed 8 --cars 9 --colours 4 --directions $all --size-weights 3 2 1 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.82 --max-lookahead-win 0.9"
  [009]="--seed 409 --cars 9 --colours 4 --directions $all --size-weights 3 2 1 --mystery 1 --window 2 --run 0.8 --packed --symmetric --outward 1 --min-lookahead-win 0.78 --max-lookahead-win 0.85"
  [010]="--seed 10 --cars 11 --colours 5 --directions $all --size-weights 3 2 1 --mystery 2 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.62 --max-lookahead-win 0.72"
  [011]="--seed 11 --cars 8 --colours 4 --directions $all --size-weights 3 1 0 --garages 1 --garage-cars 2 --window 2 --run 0.85 --packed --outward 1 --min-lookahead-win 0.82 --max-lookahead-win 0.9"
  [012]="--seed 12 --cars 10 --colours 5 --directions $all --size-weights 3 2 1 --mystery 1 --garages 2 --garage-cars 2 --window 3 --run 0.75 --packed --outward 1 --min-lookahead-win 0.7 --max-lookahead-win 0.78"
  [013]="--seed 13 --cars 9 --colours 4 --directions $all --size-weights 3 1 0 --belt-cars 3 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.72 --max-lookahead-win 0.82"
  [014]="--seed 14 --cars 10 --colours 5 --directions $all --size-weights 3 2 1 --mystery 1 --belt-cars 4 --window 3 --run 0.75 --packed --outward 1 --min-lookahead-win 0.64 --max-lookahead-win 0.72"
  [015]="--seed 15 --cars 12 --colours 5 --directions $all --size-weights 3 2 1 --mystery 2 --garages 2 --garage-cars 3 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.48 --max-lookahead-win 0.56"
  [016]="--seed 16 --cars 9 --colours 4 --directions $all --size-weights 3 1 0 --garages 1 --garage-cars 2 --belt-cars 3 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.68 --max-lookahead-win 0.76"
  [017]="--seed 17 --cars 11 --colours 5 --directions $all --size-weights 3 2 1 --mystery 1 --garages 1 --garage-cars 3 --belt-cars 3 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.55 --max-lookahead-win 0.63"
  [018]="--seed 18 --cars 13 --colours 6 --directions $all --size-weights 3 2 1 --mystery 2 --garages 2 --garage-cars 2 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.52 --max-lookahead-win 0.6"
  [019]="--seed 419 --cars 12 --colours 6 --directions $all --size-weights 3 2 1 --mystery 2 --garages 1 --garage-cars 3 --belt-cars 4 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.49 --max-lookahead-win 0.57"
  [020]="--seed 220 --cars 14 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --garages 2 --garage-cars 3 --belt-cars 4 --window 3 --run 0.55 --packed --outward 1 --min-lookahead-win 0.31 --max-lookahead-win 0.36"
  [021]="--seed 421 --cars 11 --colours 5 --directions $all --size-weights 3 2 1 --mystery 1 --garages 1 --garage-cars 2 --belt-cars 4 --window 3 --run 0.75 --packed --outward 1 --min-lookahead-win 0.54 --max-lookahead-win 0.62 --steady-belts"
  [022]="--seed 22 --cars 14 --colours 6 --directions $all --size-weights 3 2 1 --mystery 2 --garages 2 --garage-cars 3 --belt-cars 3 --window 3 --run 0.65 --packed --outward 1 --min-lookahead-win 0.4 --max-lookahead-win 0.48"
  [023]="--seed 23 --cars 15 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --garages 2 --garage-cars 2 --belt-cars 4 --window 3 --run 0.65 --packed --outward 1 --min-lookahead-win 0.35 --max-lookahead-win 0.4"
  [024]="--seed 24 --cars 15 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --garages 2 --garage-cars 3 --belt-cars 4 --window 3 --run 0.6 --packed --outward 1 --min-lookahead-win 0.3 --max-lookahead-win 0.35"
  # The endless tail, 25 to 59: all hard and mixed, the queue reader's win
  # between 22% and 33%, the mix changing from level to level; after 59 the
  # game goes back to 25. Belt levels are won without a one-step belt gap.
  [025]="--seed 2501 --cars 13 --colours 7 --directions $all --size-weights 4 3 1 --mystery 3 --window 3 --run 0.65 --packed --outward 1 --garages 1 --garage-cars 3 --belt-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [026]="--seed 2601 --cars 19 --colours 8 --directions $all --size-weights 4 3 2 --mystery 5 --window 4 --run 0.7 --packed --symmetric --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [027]="--seed 2701 --cars 12 --colours 7 --directions $all --size-weights 3 3 1 --mystery 3 --window 3 --run 0.65 --packed --outward 1 --garages 2 --garage-cars 3 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [028]="--seed 2801 --cars 14 --colours 7 --directions $all --size-weights 4 2 1 --mystery 3 --window 3 --run 0.7 --packed --symmetric --outward 1 --belt-cars 6 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [029]="--seed 2901 --cars 14 --colours 7 --directions $all --size-weights 3 2 2 --mystery 4 --window 4 --run 0.7 --packed --outward 1 --garages 1 --garage-cars 4 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [030]="--seed 3001 --cars 11 --colours 7 --directions $all --size-weights 4 3 1 --mystery 2 --window 3 --run 0.65 --packed --outward 1 --garages 2 --garage-cars 3 --belt-cars 4 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [031]="--seed 3101 --cars 18 --colours 8 --directions $all --size-weights 4 3 1 --mystery 5 --window 3 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [032]="--seed 3201 --cars 13 --colours 6 --directions $all --size-weights 3 3 1 --mystery 3 --window 3 --run 0.65 --packed --outward 1 --belt-cars 7 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [033]="--seed 3301 --cars 14 --colours 8 --directions $all --size-weights 4 3 2 --mystery 4 --window 4 --run 0.7 --packed --symmetric --outward 1 --garages 1 --garage-cars 3 --belt-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [034]="--seed 3401 --cars 11 --colours 7 --directions $all --size-weights 4 2 2 --mystery 3 --window 3 --run 0.6 --packed --outward 1 --garages 2 --garage-cars 4 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [035]="--seed 3501 --cars 20 --colours 8 --directions $all --size-weights 4 3 1 --mystery 5 --window 4 --run 0.65 --packed --symmetric --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [036]="--seed 3601 --cars 10 --colours 7 --directions $all --size-weights 4 3 1 --mystery 2 --window 3 --run 0.65 --packed --outward 1 --garages 3 --garage-cars 2 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [037]="--seed 3701 --cars 13 --colours 7 --directions $all --size-weights 3 3 1 --mystery 3 --window 4 --run 0.7 --packed --outward 1 --belt-cars 6 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [038]="--seed 3801 --cars 10 --colours 7 --directions $all --size-weights 4 2 1 --mystery 2 --window 3 --run 0.65 --packed --symmetric --outward 1 --garages 2 --garage-cars 3 --belt-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [039]="--seed 3901 --cars 14 --colours 8 --directions $all --size-weights 4 3 2 --mystery 4 --window 4 --run 0.7 --packed --outward 1 --garages 1 --garage-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [040]="--seed 4001 --cars 19 --colours 8 --directions 0 1 2 3 5 6 7 --size-weights 4 3 1 --mystery 6 --window 3 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [041]="--seed 4101 --cars 11 --colours 7 --directions $all --size-weights 3 3 1 --mystery 3 --window 3 --run 0.65 --packed --outward 1 --garages 1 --garage-cars 4 --belt-cars 6 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [042]="--seed 4201 --cars 12 --colours 7 --directions $all --size-weights 4 2 1 --mystery 3 --window 4 --run 0.7 --packed --symmetric --outward 1 --belt-cars 7 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [043]="--seed 4301 --cars 13 --colours 7 --directions $all --size-weights 3 2 2 --mystery 3 --window 3 --run 0.65 --packed --symmetric --outward 1 --garages 2 --garage-cars 3 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [044]="--seed 4401 --cars 8 --colours 6 --directions $all --size-weights 4 3 1 --mystery 2 --window 3 --run 0.65 --packed --outward 1 --garages 4 --garage-cars 2 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [045]="--seed 4501 --cars 11 --colours 7 --directions $all --size-weights 4 3 1 --mystery 3 --window 3 --run 0.7 --packed --outward 1 --garages 2 --garage-cars 2 --belt-cars 6 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [046]="--seed 4601 --cars 17 --colours 7 --directions $all --size-weights 3 3 2 --mystery 6 --window 4 --run 0.7 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [047]="--seed 4701 --cars 15 --colours 8 --directions $all --size-weights 4 3 1 --mystery 4 --window 4 --run 0.65 --packed --outward 1 --belt-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [048]="--seed 4801 --cars 10 --colours 7 --directions $all --size-weights 4 2 1 --mystery 2 --window 3 --run 0.6 --packed --outward 1 --garages 3 --garage-cars 3 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [049]="--seed 4901 --cars 13 --colours 8 --directions $all --size-weights 4 3 1 --mystery 3 --window 4 --run 0.7 --packed --symmetric --outward 1 --garages 1 --garage-cars 4 --belt-cars 4 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [050]="--seed 5001 --cars 20 --colours 8 --directions $all --size-weights 4 3 2 --mystery 5 --window 4 --run 0.7 --packed --symmetric --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [051]="--seed 5101 --cars 11 --colours 7 --directions $all --size-weights 3 3 1 --mystery 3 --window 3 --run 0.65 --packed --outward 1 --garages 2 --garage-cars 4 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [052]="--seed 5201 --cars 14 --colours 7 --directions $all --size-weights 4 3 1 --mystery 3 --window 3 --run 0.65 --packed --symmetric --outward 1 --belt-cars 7 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [053]="--seed 5302 --cars 11 --colours 7 --directions $all --size-weights 4 2 2 --mystery 3 --window 3 --run 0.7 --packed --outward 1 --garages 1 --garage-cars 3 --belt-cars 7 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [054]="--seed 5401 --cars 9 --colours 7 --directions $all --size-weights 3 3 1 --mystery 2 --window 4 --run 0.7 --packed --outward 1 --garages 4 --garage-cars 2 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [055]="--seed 5501 --cars 18 --colours 8 --directions $all --size-weights 4 3 1 --mystery 5 --window 3 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [056]="--seed 5601 --cars 11 --colours 8 --directions $all --size-weights 4 3 1 --mystery 3 --window 4 --run 0.7 --packed --symmetric --outward 1 --garages 2 --garage-cars 3 --belt-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [057]="--seed 5701 --cars 14 --colours 7 --directions $all --size-weights 3 3 2 --mystery 4 --window 3 --run 0.65 --packed --outward 1 --belt-cars 6 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [058]="--seed 5801 --cars 15 --colours 8 --directions $all --size-weights 4 3 1 --mystery 4 --window 4 --run 0.7 --packed --outward 1 --garages 1 --garage-cars 4 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [059]="--seed 5901 --cars 9 --colours 7 --directions $all --size-weights 4 3 1 --mystery 2 --window 3 --run 0.65 --packed --outward 1 --garages 3 --garage-cars 2 --belt-cars 5 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33 --steady-belts"
  [060]="copy 059"
)

# Levels whose shipped text was changed by hand after the generator made it.
declare -A TOUCHED=(
)

levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then mapfile -t levels < <(printf '%s\n' "${!L[@]}" | sort); fi
for n in "${levels[@]}"; do
  if [ -z "${L[$n]+set}" ]; then echo "no settings line for level $n" >&2; exit 2; fi
  case " ${L[$n]} " in
    " hand "|" copy "[0-9][0-9][0-9]" "|*" --seed "*) ;;
    *) echo "level $n: a generated line names its seed (--seed S)" >&2; exit 2 ;;
  esac
done

failed=()
make_one() {  # make_one NNN: writes $out/level_NNN.json
  local n=$1 line=${L[$1]}
  local file="$out/level_$n.json"
  if [ "$line" = hand ] || { [ -n "${TOUCHED[$n]+set}" ] && [ $raw -eq 0 ]; }; then
    cp "$shipped/level_$n.json" "$file"
    return
  fi
  case "$line" in
    copy\ *) return ;;  # after every generated level, below
  esac
  local extra=(--candidates 400)
  case " $line " in *" --candidates "*) extra=() ;; esac
  # shellcheck disable=SC2086
  $gen generate "${extra[@]}" $line --out "$file" > "$out/level_$n.log" 2>&1
}

# Each level in its own process, at most $jobs at once; a failure leaves a mark.
rm -f "$out"/level_*.failed
running=0
for n in "${levels[@]}"; do
  { make_one "$n" || touch "$out/level_$n.failed"; } &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for n in "${levels[@]}"; do
  if [ -f "$out/level_$n.failed" ]; then failed+=("$n"); rm -f "$out/level_$n.failed"; fi
done

# Copies last, so they take the text just made when their source was remade.
for n in "${levels[@]}"; do
  case "${L[$n]}" in
    copy\ *)
      src=${L[$n]#copy }
      if [ -f "$out/level_$src.json" ]; then cp "$out/level_$src.json" "$out/level_$n.json"
      elif [ -f "$shipped/level_$src.json" ]; then cp "$shipped/level_$src.json" "$out/level_$n.json"
      else echo "level $n: no text $src to copy" >&2; failed+=("$n"); fi ;;
  esac
done

echo "levels in $out"
touched=()
for n in "${levels[@]}"; do
  if [ -n "${TOUCHED[$n]+set}" ]; then touched+=("$n (${TOUCHED[$n]})"); fi
done
if [ ${#touched[@]} -gt 0 ]; then
  if [ $raw -eq 1 ]; then echo "made from their seeds, shipped touched up by hand:"
  else echo "copied as shipped, touched up by hand after generation:"; fi
  printf '  %s\n' "${touched[@]}"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "outside their settings (see $out/level_NNN.log): ${failed[*]}" >&2
  exit 2
fi
if [ $compare -eq 1 ]; then
  differ=()
  for n in "${levels[@]}"; do
    cmp -s "$out/level_$n.json" "$shipped/level_$n.json" || differ+=("$n")
  done
  if [ ${#differ[@]} -gt 0 ]; then echo "differ from the shipped texts: ${differ[*]}"; exit 1; fi
  echo "every made text equals the shipped one"
fi
