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
  # One new idea every five levels, each first on a level that shows it off
  # and is no harder than its neighbours; between them the rhythm is medium,
  # medium, hard, breather. 4 diagonals, 9 six-seaters, 14 mystery cars,
  # 19 a garage, 24 a belt, 29 ten-seaters (in the tail).
  [005]="--seed 505 --cars 8 --colours 4 --directions $all --size-weights 1 0 0 --window 2 --run 0.8 --packed --symmetric --outward 1 --min-lookahead-win 0.84 --max-lookahead-win 0.96"
  [006]="--seed 606 --cars 8 --colours 4 --directions $all --size-weights 1 0 0 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.8 --max-lookahead-win 0.9"
  [007]="--seed 707 --cars 9 --colours 4 --directions $all --size-weights 1 0 0 --window 2 --run 0.75 --packed --outward 1 --min-lookahead-win 0.72 --max-lookahead-win 0.8"
  [008]="--seed 808 --cars 8 --colours 3 --directions $all --size-weights 1 0 0 --window 2 --run 0.85 --packed --outward 1 --min-lookahead-win 0.85 --max-lookahead-win 0.96"
  [009]="--seed 909 --cars 8 --colours 4 --directions $all --size-weights 1 3 0 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.84 --max-lookahead-win 0.92"
  [010]="--seed 1010 --cars 9 --colours 4 --directions $all --size-weights 3 2 0 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.78 --max-lookahead-win 0.86"
  [011]="--seed 1111 --cars 10 --colours 5 --directions $all --size-weights 3 2 0 --window 2 --run 0.75 --packed --outward 1 --min-lookahead-win 0.74 --max-lookahead-win 0.82"
  [012]="--seed 1212 --cars 11 --colours 5 --directions $all --size-weights 3 2 0 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.62 --max-lookahead-win 0.7"
  [013]="--seed 1313 --cars 9 --colours 4 --directions $all --size-weights 3 2 0 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.8 --max-lookahead-win 0.88"
  [014]="--seed 1414 --cars 10 --colours 4 --directions $all --size-weights 3 2 0 --mystery 2 --window 2 --run 0.8 --packed --symmetric --outward 1 --min-lookahead-win 0.76 --max-lookahead-win 0.84"
  [015]="--seed 1515 --cars 11 --colours 5 --directions $all --size-weights 3 2 0 --mystery 2 --window 2 --run 0.75 --packed --outward 1 --min-lookahead-win 0.68 --max-lookahead-win 0.76"
  [016]="--seed 1616 --cars 12 --colours 5 --directions $all --size-weights 3 2 0 --mystery 3 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.64 --max-lookahead-win 0.72"
  [017]="--seed 1717 --cars 13 --colours 6 --directions $all --size-weights 3 2 0 --mystery 3 --window 3 --run 0.65 --packed --outward 1 --min-lookahead-win 0.5 --max-lookahead-win 0.58"
  [018]="--seed 1818 --cars 11 --colours 5 --directions $all --size-weights 3 2 0 --mystery 2 --window 3 --run 0.8 --packed --outward 1 --min-lookahead-win 0.7 --max-lookahead-win 0.8"
  [019]="--seed 1919 --cars 9 --colours 5 --directions $all --size-weights 3 2 0 --mystery 1 --garages 1 --garage-cars 3 --window 2 --run 0.8 --packed --outward 1 --min-lookahead-win 0.68 --max-lookahead-win 0.78"
  [020]="--seed 2020 --cars 11 --colours 6 --directions $all --size-weights 3 2 0 --mystery 2 --garages 1 --garage-cars 3 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.58 --max-lookahead-win 0.66"
  [021]="--seed 2121 --cars 12 --colours 6 --directions $all --size-weights 3 2 0 --mystery 2 --garages 2 --garage-cars 2 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.54 --max-lookahead-win 0.62"
  [022]="--seed 2222 --cars 13 --colours 7 --directions $all --size-weights 3 2 0 --mystery 3 --garages 2 --garage-cars 3 --window 3 --run 0.6 --packed --outward 1 --min-lookahead-win 0.4 --max-lookahead-win 0.48"
  [023]="--seed 2323 --cars 12 --colours 6 --directions $all --size-weights 3 2 0 --mystery 2 --garages 1 --garage-cars 2 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.62 --max-lookahead-win 0.72"
  [024]="--seed 2424 --cars 10 --colours 6 --directions $all --size-weights 3 2 0 --mystery 1 --belt-cars 5 --window 3 --run 0.7 --packed --outward 1 --min-lookahead-win 0.56 --max-lookahead-win 0.66"
  # The endless tail, 25 to 59 (after 59 the game goes back to 25): rounds of
  # medium, medium, hard, breather that grow from round to round (more cars,
  # spread over the whole car park, laid out in figures), the mix of garages
  # and belts changing from level to level.
  [025]="--seed 2501 --cars 12 --colours 7 --directions $all --size-weights 3 2 0 --mystery 2 --garages 1 --garage-cars 3 --window 3 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [026]="--seed 2601 --cars 13 --colours 7 --directions $all --size-weights 3 2 0 --mystery 3 --belt-cars 5 --window 3 --run 0.65 --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [027]="--seed 2701 --cars 14 --colours 7 --directions $all --size-weights 3 2 0 --mystery 3 --garages 2 --garage-cars 3 --window 3 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [028]="--seed 2801 --cars 12 --colours 6 --directions $all --size-weights 3 2 0 --mystery 2 --window 3 --run 0.7 --packed --symmetric --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [029]="--seed 2901 --cars 12 --colours 7 --directions $all --size-weights 2 1 2 --mystery 2 --window 3 --run 0.65 --packed --symmetric --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [030]="--seed 3001 --cars 13 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --garages 1 --garage-cars 3 --belt-cars 5 --window 3 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [031]="--seed 3101 --cars 15 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --shape diamond --window 4 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [032]="--seed 3201 --cars 12 --colours 7 --directions $all --size-weights 3 2 1 --mystery 2 --garages 2 --garage-cars 2 --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [033]="--seed 3301 --cars 14 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --belt-cars 6 --window 3 --run 0.65 --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [034]="--seed 3401 --cars 14 --colours 8 --directions $all --size-weights 3 2 1 --mystery 3 --garages 2 --garage-cars 3 --window 4 --run 0.65 --symmetric --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [035]="--seed 3501 --cars 16 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 1 --garage-cars 4 --belt-cars 5 --window 4 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [036]="--seed 3601 --cars 13 --colours 7 --directions $all --size-weights 3 2 1 --mystery 2 --shape ring --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [037]="--seed 3701 --cars 15 --colours 8 --directions $all --size-weights 3 2 1 --mystery 3 --garages 1 --garage-cars 3 --belt-cars 6 --window 4 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [038]="--seed 3801 --cars 15 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --shape cross --window 4 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [039]="--seed 3901 --cars 17 --colours 8 --directions $all --size-weights 3 2 1 --mystery 5 --garages 2 --garage-cars 3 --window 4 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [040]="--seed 4001 --cars 14 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --belt-cars 5 --window 3 --run 0.7 --symmetric --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [041]="--seed 4101 --cars 16 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 3 --garage-cars 2 --window 4 --run 0.65 --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [042]="--seed 4201 --cars 16 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --belt-cars 6 --window 4 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [043]="--seed 4301 --cars 17 --colours 8 --directions $all --size-weights 3 2 1 --mystery 5 --shape diamond --window 4 --run 0.6 --packed --symmetric --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [044]="--seed 4401 --cars 14 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --garages 2 --garage-cars 2 --belt-cars 5 --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [045]="--seed 4501 --cars 17 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 1 --garage-cars 4 --window 4 --run 0.65 --symmetric --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [046]="--seed 4601 --cars 17 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --belt-cars 6 --window 4 --run 0.65 --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [047]="--seed 4701 --cars 16 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 1 --garage-cars 3 --belt-cars 5 --window 4 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [048]="--seed 4801 --cars 15 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --shape twin --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [049]="--seed 4901 --cars 18 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 1 --garage-cars 3 --belt-cars 6 --window 4 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [050]="--seed 5001 --cars 16 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 1 --garage-cars 3 --window 4 --run 0.65 --symmetric --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [051]="--seed 5101 --cars 19 --colours 8 --directions $all --size-weights 3 2 1 --mystery 6 --window 4 --run 0.6 --packed --symmetric --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [052]="--seed 5201 --cars 16 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --garages 2 --garage-cars 2 --window 3 --run 0.7 --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [053]="--seed 5301 --cars 19 --colours 8 --directions $all --size-weights 3 2 1 --mystery 5 --shape ring --garages 1 --garage-cars 3 --window 4 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [054]="--seed 5401 --cars 19 --colours 8 --directions $all --size-weights 3 2 1 --mystery 5 --belt-cars 6 --window 4 --run 0.65 --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [055]="--seed 5501 --cars 17 --colours 8 --directions $all --size-weights 3 2 1 --mystery 5 --garages 2 --garage-cars 2 --belt-cars 5 --window 4 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
  [056]="--seed 5601 --cars 16 --colours 7 --directions $all --size-weights 3 2 1 --mystery 3 --shape cross --belt-cars 5 --window 3 --run 0.7 --packed --outward 1 --max-random-win 0.2 --min-lookahead-win 0.55 --max-lookahead-win 0.75"
  [057]="--seed 5701 --cars 17 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --garages 2 --garage-cars 2 --window 4 --run 0.65 --symmetric --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [058]="--seed 5801 --cars 20 --colours 8 --directions $all --size-weights 3 2 1 --mystery 5 --belt-cars 6 --window 4 --run 0.65 --packed --outward 1 --max-random-win 0.05 --min-lookahead-win 0.36 --max-lookahead-win 0.5"
  [059]="--seed 5901 --cars 16 --colours 8 --directions $all --size-weights 3 2 1 --mystery 4 --shape diamond --garages 1 --garage-cars 3 --window 4 --run 0.6 --packed --outward 1 --max-random-win 0.02 --min-lookahead-win 0.22 --max-lookahead-win 0.33"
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
