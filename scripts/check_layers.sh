#!/usr/bin/env bash
# Holds every folder to the includes its README allows. Each layer's README has a
# "May include" table: every engine folder's own (engine/<folder>/README.md), the game's,
# the app's, the benchmarks' and the tools'. A file may include its own folder and what the
# table names: a folder (`engine/scene`) or one file of it (`engine/scene/engine.h`).
# The game's folders also stand in one order, the one docs/architecture.md writes down
# between the "game-order" markers: a game folder includes and links only itself and the
# folders below it. An engine folder's library links only the folders its table names.
# Fails when the docs, the includes or the build disagree. Usage: check_layers.sh [root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

fail=0
complain() {
  echo "$*" >&2
  fail=1
}

# The entries of a README's "May include" table, one a line, without backticks.
table_of() {
  awk '/^\| *May include *\|/ { t = 1; next }
       t && /^\|/ { split($0, c, "|"); gsub(/[ `]/, "", c[2]); if (c[2] !~ /^-+$/) print c[2]; next }
       t { exit }' "$1"
}

# Every include of our own folders in the layers' files, as "file:line:path".
includes=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(engine|game|app|bench|tests|tools|fuzz)/[^"]+"' \
             engine game app bench tools 2>/dev/null |
           sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1:\2:\3/' || true)

# allowed PATH ENTRY...: PATH is one of the entries or inside one of them.
allowed() {
  local path=$1 e
  shift
  for e in "$@"; do
    [[ "$path" == "$e" || "$path" == "$e"/* ]] && return 0
  done
  return 1
}

# The layer a file belongs to: its engine folder, or game, app, bench, tools.
# Sets `layer`.
layer_of() {
  case "$1" in
    engine/*/*) local rest=${1#engine/}; layer="engine/${rest%%/*}" ;;
    *) layer=${1%%/*} ;;
  esac
}

# --- every layer's table ---------------------------------------------------------------
declare -A table_text
for dir in engine/*/ game/ app/ bench/ tools/; do
  dir=${dir%/}
  [[ -d "$dir" ]] || continue
  readme=$dir/README.md
  if [[ ! -f "$readme" ]]; then
    complain "$readme: missing (each layer's README has a \"May include\" table)"
  elif [[ -z "$(table_of "$readme")" ]]; then
    complain "$readme: no \"May include\" table"
  else
    table_text[$dir]=$(table_of "$readme")
  fi
done
declare -A table_warned
while IFS=: read -r file line inc; do
  [[ -z "$inc" ]] && continue
  layer_of "$file"
  [[ -n "${table_text[$layer]+x}" ]] || continue
  mapfile -t table <<<"${table_text[$layer]}"
  allowed "$inc" "$layer" "${table[@]}" && continue
  complain "$file:$line: includes $inc, which $layer/README.md does not allow"
done <<<"$includes"

# --- engine libraries link only what their tables name -------------------------------
declare -A folder_of_target
while IFS= read -r cm; do
  while read -r t; do
    folder_of_target[$t]=$(dirname "$cm")
  done < <(grep -oE 'rs_add_library\( *rs_[a-z_]+' "$cm" | sed -E 's/.*\( *//')
done < <(find engine game -name CMakeLists.txt | sort)
for dir in engine/*/; do
  dir=${dir%/}
  cm=$dir/CMakeLists.txt
  [[ -f "$cm" && -f "$dir/README.md" ]] || continue
  mapfile -t table < <(table_of "$dir/README.md")
  own=$(grep -oE 'rs_add_library\( *rs_[a-z_]+' "$cm" | sed -E 's/.*\( *//' | head -1)
  for t in $(grep -oE '\brs_[a-z_]+' "$cm" | sort -u); do
    [[ "$t" == "$own" || "$t" == rs_add_library || "$t" == rs_warnings ]] && continue
    to=${folder_of_target[$t]:-}
    if [[ -z "$to" ]]; then
      complain "$cm: links $t, which no engine or game folder builds"
      continue
    fi
    ok=0
    for e in "${table[@]}"; do
      [[ "$e" == "$to" || "$e" == "$to"/* ]] && ok=1
    done
    [[ $ok -eq 1 ]] || complain "$cm: links $t ($to), which $dir/README.md does not allow"
  done
done

# --- the game's folders in their order ------------------------------------------------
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

# The folder of a path under game/: the longest folder of the order that holds it
# ("foundation/pooling", "weapons/ui"), the first component otherwise; "." for the
# top-level files. Sets `gfolder`.
game_folder_of() {
  local p=${1#game/}
  case "$p" in
    */*) ;;
    *) gfolder="."; return ;;
  esac
  gfolder=${p%/*}
  while [[ "$gfolder" == */* ]]; do
    [[ -n "${rank[$gfolder]:-}" ]] && return
    gfolder=${gfolder%/*}
  done
}

while IFS= read -r file; do
  game_folder_of "$file"
  from=$gfolder
  [[ -n "${rank[$from]:-}" ]] || complain "$file: folder '$from' is not in the order in $doc"
done < <(find game -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
while IFS=: read -r file line inc; do
  [[ "$file" == game/* && "$inc" == game/* ]] || continue
  game_folder_of "$file"
  from=$gfolder
  from_rank=${rank[$from]:-}
  [[ -z "$from_rank" ]] && continue
  game_folder_of "$inc"
  to=$gfolder
  to_rank=${rank[$to]:-}
  if [[ -z "$to_rank" ]]; then
    complain "$file:$line: includes $inc from folder '$to', which is not in the order"
  elif [[ "$from" != "$to" && "$to_rank" -ge "$from_rank" ]]; then
    complain "$file:$line: includes $inc: '$from' may not use '$to' (order in $doc)"
  fi
done <<<"$includes"

# The build: each game folder's library links only game libraries below it.
while IFS= read -r cm; do
  dir=$(dirname "$cm")
  game_folder_of "$dir/x"
  from=$gfolder
  from_rank=${rank[$from]:-}
  [[ -z "$from_rank" ]] && continue
  for t in $(grep -oE '\brs_game[a-z_]*' "$cm" | sort -u); do
    r=${target_rank[$t]:-}
    if [[ -z "$r" ]]; then
      complain "$cm: target $t is not in the order in $doc"
    elif [[ "$r" -gt "$from_rank" ]]; then
      complain "$cm: links $t, above '$from' (order in $doc)"
    fi
  done
done < <(find game -name CMakeLists.txt | sort)

if [[ $fail -ne 0 ]]; then
  echo "check_layers: includes or links break the layers" >&2
  exit 1
fi
echo "check_layers: every folder keeps to its layers"
