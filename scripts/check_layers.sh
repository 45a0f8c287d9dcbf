#!/usr/bin/env bash
# Holds the game's folders to their one-way order: a file in a folder may include
# only its own folder and folders below it, and each folder's library may link only
# game libraries below it. The order is the one docs/architecture.md writes down,
# between the "game-order" markers; the script fails when the docs, the includes or
# the build disagree with it.
set -euo pipefail
cd "$(dirname "$0")/.."

doc=docs/architecture.md
# One rank per line: "N  folder  target", lowest first; folders of one rank are peers.
order=$(sed -n '/<!-- game-order -->/,/<!-- \/game-order -->/p' "$doc" | grep -E '^\| *[0-9]+ *\|' |
        awk -F'|' '{gsub(/[ `]/, "", $2); gsub(/[ `]/, "", $3); gsub(/[ `]/, "", $4); print $2, $3, $4}')
if [[ -z "$order" ]]; then
  echo "check_layers: $doc: no game-order table found" >&2
  exit 1
fi

declare -A rank target_rank
while read -r r folder target; do
  rank[$folder]=$r
  target_rank[$target]=$r
done <<<"$order"

# The folder of a path under game/: a two-level folder when the order lists it
# ("foundation/pooling", "weapons/ui"), the first component otherwise; "." for the
# top-level files.
folder_of() {
  local p=${1#game/}
  case "$p" in
    */*) ;;
    *) echo "."; return ;;
  esac
  local first=${p%%/*}
  local rest=${p#*/}
  local second=${rest%%/*}
  if [[ -n "${rank[$first/$second]:-}" && "$rest" == */* ]]; then
    echo "$first/$second"
  else
    echo "$first"
  fi
}

fail=0
while IFS= read -r file; do
  from=$(folder_of "$file")
  from_rank=${rank[$from]:-}
  if [[ -z "$from_rank" ]]; then
    echo "$file: folder '$from' is not in the order in $doc" >&2
    fail=1
    continue
  fi
  while IFS=: read -r line inc; do
    to=$(folder_of "$inc")
    to_rank=${rank[$to]:-}
    if [[ -z "$to_rank" ]]; then
      echo "$file:$line: includes $inc from folder '$to', which is not in the order" >&2
      fail=1
    elif [[ "$from" != "$to" && "$to_rank" -ge "$from_rank" ]]; then
      echo "$file:$line: includes $inc: '$from' may not use '$to' (order in $doc)" >&2
      fail=1
    fi
  done < <(grep -noE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"game/[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"(game\/[^"]+)"/\1:\2/')
done < <(find game -name '*.h' -o -name '*.cpp' | sort)

# The build: each folder's library links only game libraries below it.
while IFS= read -r cm; do
  dir=$(dirname "$cm")
  from=$(folder_of "$dir/x/y")
  [[ "$dir" == game ]] && from="."
  from_rank=${rank[$from]:-}
  [[ -z "$from_rank" ]] && continue
  for t in $(grep -oE 'rs_game[a-z_]*' "$cm" | sort -u); do
    r=${target_rank[$t]:-}
    if [[ -z "$r" ]]; then
      echo "$cm: target $t is not in the order in $doc" >&2
      fail=1
    elif [[ "$r" -gt "$from_rank" ]]; then
      echo "$cm: links $t, above '$from' (order in $doc)" >&2
      fail=1
    fi
  done
done < <(find game -name CMakeLists.txt | sort)

if [[ $fail -ne 0 ]]; then
  echo "check_layers: the game's folders break their order" >&2
  exit 1
fi
echo "check_layers: game folders follow their order"
