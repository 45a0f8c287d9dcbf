#!/usr/bin/env bash
# The game on a small file system that fills up: progress stored before is read, the
# game warns that it cannot save and plays on to the end of its level (exit 0), and
# nothing stored before is lost or moved aside. Needs root to mount the file system:
# exits 77 (skipped), saying so, otherwise.
exe=$1 content=$2
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: needs root to mount a small tmpfs (CI runs as root)"
  exit 77
fi
disk=$(mktemp -d)
if ! mount -t tmpfs -o size=640k tmpfs "$disk"; then
  echo "SKIP: cannot mount a tmpfs here"
  rmdir "$disk"
  exit 77
fi
trap 'umount -l "$disk"; rmdir "$disk"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
run() { "$exe" --headless --frames 1560 --content "$content" --data-dir "$disk/data" >"$disk/out" 2>"$disk/err"; }

money() { python3 -c "import sqlite3,sys; r=sqlite3.connect('file:$disk/data/settings.db?mode=ro', uri=True).execute(\"select value from settings where key='money'\").fetchone(); print(r[0] if r else 'none')"; }

# First run with room: the level is won and its money stored.
run || fail "the first run exited $?"
before=$(money)
[[ $before =~ ^[1-9][0-9]*$ ]] || fail "the first run stored no money ($before)"
# Then the disk fills up: the game says it cannot save, plays its level to the end and
# leaves the file as it was.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
run
rc=$?
[[ $rc -eq 0 ]] || fail "on the full disk the game exited $rc: $(tail -2 "$disk/err")"
grep -q "state Win entered" "$disk/out" || fail "on the full disk the level was not played to its end"
grep -Eq "settings: .*(cannot be written now|cannot store)" "$disk/err" || fail "on the full disk the game did not warn: $(cat "$disk/err")"
[[ $(money) == "$before" ]] || fail "the money stored before changed on the full disk: $(money), was $before"
# Room again: nothing was lost or moved aside, and the game saves again.
rm -f "$disk/filler"
run || fail "the run after the disk was freed exited $?"
after=$(money)
[[ $after =~ ^[0-9]+$ && $after -gt $before ]] || fail "with room again the money is $after, was $before"
ls "$disk/data" | grep -q corrupt && fail "the settings file was moved aside as damaged"
[[ $failed -eq 0 ]] && echo "full disk: money $before kept, the game warned and played on, then saved again ($after)"
exit $failed
