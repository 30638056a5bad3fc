#!/usr/bin/env bash
# Runs scripts/apt-mirror over apt folders of each layout and compares what it prints.
set -uo pipefail
lookup=$1
fixtures=$(dirname "$0")/apt
failed=0

expect() {
  local folder=$1 want_status=$2 want_out=$3 want_err=$4 out err status
  err=$(mktemp)
  out=$("$lookup" "$fixtures/$folder" 2>"$err")
  status=$?
  local said_ok=1
  if [ -z "$want_err" ]; then [ -s "$err" ] && said_ok=0; else grep -q -- "$want_err" "$err" || said_ok=0; fi
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] || [ "$said_ok" = 0 ]; then
    echo "FAIL $folder: status $status, printed '$out', said '$(cat "$err")'"
    failed=1
  else
    echo "ok   $folder"
  fi
  rm -f "$err"
}

#      folder    status  stdout                              stderr holds
expect deb822    0       http://deb822.mirror.test/debian    ''
expect one-line  0       http://one-line.mirror.test/debian  ''
expect both      0       http://deb822.mirror.test/debian    ''
expect neither   1       ''                                  'no apt source in .*neither serves bookworm'
expect missing   1       ''                                  'no apt source in .*missing serves bookworm'
exit $failed
