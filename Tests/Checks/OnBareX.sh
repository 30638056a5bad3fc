#!/usr/bin/env bash
# Runs a command on an X server of its own with no window manager, as a check runs it there, and
# answers the command's status. The server picks a free display itself and names it once it takes
# connections, so runs side by side never share one. (A time limit that kills this script kills
# the server with it: CMake's process kill takes the children too.)
#
#   OnBareX.sh <command> [<argument>...]
set -u
# Without -noreset the server starts over each time its last client leaves, and a client
# connecting meanwhile is turned away.
coproc server { exec Xvfb -displayfd 1 -screen 0 1400x900x24 -nolisten tcp -noreset 2>/dev/null; }
trap 'kill "$server_PID" 2>/dev/null' EXIT
if ! read -r -t 30 number <&"${server[0]}" || [ -z "$number" ]; then
  echo "OnBareX.sh: Xvfb named no display within 30 s" >&2
  exit 70
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
