#!/usr/bin/env bash
# Makes the viewer's data folder, which is the viewer programs' working directory:
#   DIR/Fonts/   the 18 compiled font files, converted by vorn-font-convert under the names the
#                viewer reads, from Debian font packages and two npm packages;
#   DIR/Albums/  logo.vorn (pages 0-5), figure.vorn (page 9) and one picture album for each of
#                pages 10-16, compiled by vorn-compile -pict from tools/viewer-pictures/.
# tools/viewer-data/README.md lists every source. Only what changed is made again: each output
# keeps a stamp in DIR/.stamps/, the SHA-256 of its tool, its inputs and its options, and is
# remade when that differs (or the output is gone). The tools come from build/release.
#
#   tools/make-viewer-data.sh [DIR]        (default: build/viewer)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# > 1)) || [[ ${1:-} == -* ]]; then
  echo "Usage: tools/make-viewer-data.sh [DIR]" >&2
  exit 2
fi
dir=${1:-$root/build/viewer}
convert=$root/build/release/tools/vorn-font-convert
compile=$root/build/release/programs/vorn-compile
pictures=$root/tools/viewer-pictures
for tool in "$convert" "$compile"; do
  [[ -x $tool ]] || { echo "Error: $tool is missing: build it first (ninja -C build/release)." >&2; exit 1; }
done

"$root/tools/install-deps.sh"
"$root/tools/fetch-npm-fonts.sh" "$dir/.sources"
mkdir -p "$dir/Fonts" "$dir/Albums" "$dir/.stamps"

npm=$dir/.sources
# The fonts, from the table that the converter's tests read too.
fonts=()
while read -r name source needs; do
  [[ -z $name || $name == \#* ]] && continue
  fonts+=("$name ${source/#npm\//$npm/} $needs")
done <"$root/tools/viewer-data/fonts.txt"
# file name in Albums/, picture source in tools/viewer-pictures/ (the page in the comment).
albums=(
  "logo.vorn      logo.svg"       # pages 0-5
  "figure.vorn    figure.svg"     # page 9
  "tiger.vorn     tiger.svg"      # page 10
  "geranium.vorn  geranium.svg"   # page 11
  "park.vorn      park.svg"       # page 12, gradients
  "trumpet.vorn   trumpet.svg"    # page 13
  "owl.vorn       owl.svg"        # page 14
  "beach.vorn     beach.svg"      # page 15, gradients
  "lizard.vorn    lizard.svg"     # page 16, gradients
)

# Each output's stamp is the SHA-256 of its tool and its inputs with its options. Every file is
# hashed by one sha256sum run: a second run with nothing to do starts almost no processes.
declare -A hash=()
hash_inputs=("$convert" "$compile" "$root/tools/viewer-data/cjk-subset.txt")
sources=()
for entry in "${fonts[@]}"; do
  read -r _ source _ <<<"$entry"
  [[ -f $source ]] || { echo "Error: $source is missing (see tools/viewer-data/README.md)." >&2; exit 1; }
  sources+=("$source")
done
hash_inputs+=("${sources[@]}")
for entry in "${albums[@]}"; do
  read -r _ source _ <<<"$entry"
  hash_inputs+=("$pictures/$source")
done
while read -r sum path; do hash[$path]=$sum; done < <(sha256sum "${hash_inputs[@]}")

# Jobs run side by side, at most this many at once.
max_jobs=${VORN_DATA_JOBS:-3}
made=0
current=0
pids=()
names=()

# True when output (relative to DIR) exists with the stamp key.
is_current() {
  local stamp="$dir/.stamps/${1##*/}.stamp" line=""
  [[ -f $dir/$1 && -f $stamp ]] && read -r line <"$stamp" && [[ $line == "$2" ]]
}

# Starts "$@" in the background for output $1 (relative to DIR) with stamp key $2; the job
# writes to a temporary file, given as the command's last argument, that replaces the output
# only when the tool succeeds.
start_job() {
  local output=$1 key=$2
  shift 2
  while (($(jobs -rp | wc -l) >= max_jobs)); do wait -n || true; done
  (
    start=$(date +%s%N)
    tmp="$dir/$output.tmp"
    stamp="$dir/.stamps/${output##*/}"
    if "$@" "$tmp" >"$stamp.log" 2>&1 && [[ -s $tmp ]]; then
      mv "$tmp" "$dir/$output"
      echo "$key" >"$stamp.stamp"
      ms=$((($(date +%s%N) - start) / 1000000))
      printf '%s: %d bytes in %d.%03d s\n' "$output" "$(stat -c %s "$dir/$output")" $((ms / 1000)) $((ms % 1000))
    else
      rm -f "$tmp" "$stamp.stamp"
      echo "Error: making $output failed:" >&2
      cat "$stamp.log" >&2
      exit 1
    fi
  ) &
  pids+=($!)
  names+=("$output")
  made=$((made + 1))
}

# The fonts, largest source first so that the long conversions start early; a font whose
# source and options equal an earlier one's is copied from it once that one is made.
declare -A first_with_key=()
copies=()
while read -r _ index; do
  read -r name source needs <<<"${fonts[$index]}"
  options=(-compress)
  inputs=("$source")
  for need in $needs; do
    case $need in
      subset)
        # The whole CJK face (65,535 glyphs) would make a file of hundreds of MB.
        options+=(--subset-file "$root/tools/viewer-data/cjk-subset.txt")
        inputs+=("$root/tools/viewer-data/cjk-subset.txt")
        ;;
      face=*) options+=(--face "${need#face=}") ;;
      space) options+=(--add-space) ;;
    esac
  done
  key="${hash[$convert]}"
  for input in "${inputs[@]}"; do key+=" ${hash[$input]}"; done
  key+=" ${options[*]}"
  if is_current "Fonts/$name" "$key"; then
    current=$((current + 1))
  elif [[ -n ${first_with_key[$key]:-} ]]; then
    copies+=("${first_with_key[$key]} $name")
  else
    start_job "Fonts/$name" "$key" "$convert" "$source" "${options[@]}"
  fi
  first_with_key[$key]=${first_with_key[$key]:-$name}
done < <(mapfile -t sizes < <(stat -L -c %s "${sources[@]}")
  for i in "${!sizes[@]}"; do echo "${sizes[$i]} $i"; done | sort -rn)

# vorn-compile takes the output after -o, so the job's temporary file goes last.
compile_to() { "$compile" "$1" -pict -o "$2"; }
for entry in "${albums[@]}"; do
  read -r name source _ <<<"$entry"
  key="${hash[$compile]} ${hash[$pictures/$source]} -pict"
  if is_current "Albums/$name" "$key"; then
    current=$((current + 1))
    continue
  fi
  start_job "Albums/$name" "$key" compile_to "$pictures/$source"
done

status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { status=1; echo "Error: ${names[$i]} was not made." >&2; }
done
((status == 0)) || exit 1
for pair in "${copies[@]}"; do
  read -r from to <<<"$pair"
  if [[ -f $dir/Fonts/$from ]]; then
    cp "$dir/Fonts/$from" "$dir/Fonts/$to"
    cp "$dir/.stamps/$from.stamp" "$dir/.stamps/$to.stamp"
    echo "Fonts/$to: copied from Fonts/$from"
    made=$((made + 1))
  fi
done
if ((made == 0)); then
  echo "Viewer data in $dir: nothing to redo ($current files up to date)."
else
  echo "Viewer data in $dir: $made made, $current up to date."
fi
