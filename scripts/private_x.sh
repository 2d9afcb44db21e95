# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that run the viewer on a private Xvfb: every wait has a bound and
# ends, when it runs out, in one line naming what did not happen (give_up MESSAGE, which a
# script's own waits use too). Usage: source it, then start_xvfb; trap stop_xvfb EXIT (with
# whatever else the caller's trap must do); window=$(viewer_window PID); ...; await_exit PID
# The server's process, set by start_xvfb for stop_xvfb.
_private_x_server=

# Ends the script with one line naming what did not happen.
give_up() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

start_xvfb() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null)
  _private_x_server=$!
  local number
  read -r -t 30 number <&3 && [ -n "$number" ] || give_up "Xvfb did not start within 30 s"
  export DISPLAY=":$number"
}

stop_xvfb() {
  [ -z "$_private_x_server" ] || kill "$_private_x_server" 2>/dev/null || true
}

# Prints the window of the viewer whose PID is given once it appears, or returns 1 if the viewer
# ends first, as it does when it answers --help or GLUT refuses its options. A viewer without a
# window after 30 s is ended, so that a caller waiting for its end does not wait for ever.
viewer_window() {
  local viewer=$1 window end=$((SECONDS + 30))
  while [ "$SECONDS" -le "$end" ]; do
    window=$(xdotool search --name '^Spirelle$' 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    if ! ps -o stat= -p "$viewer" | grep -qv '^Z'; then
      return 1
    fi
    sleep 0.05
  done
  kill "$viewer" 2>/dev/null || true
  give_up "the viewer's window did not appear within 30 s"
}

# Saves the window's picture in FILE once it differs from the picture whose md5sum is PREVIOUS
# ("" for any picture) and, with steady, once two taken in a row agree; prints its md5sum.
# Waits at most 10 s.
await_picture() {
  local window=$1 file=$2 previous=$3 steady=${4:-} sum last="" end=$((SECONDS + 10))
  while [ "$SECONDS" -le "$end" ]; do
    import -window "$window" "$file"
    sum=$(convert "$file" rgb:- | md5sum)
    if [ "$sum" != "$previous" ] && { [ -z "$steady" ] || [ "$sum" = "$last" ]; }; then
      echo "$sum"
      return 0
    fi
    last=$sum
    sleep 0.05
  done
  give_up "the window's picture did not ${steady:+settle or }change within 10 s"
}

# Waits for the viewer to end and returns its status.
await_exit() {
  timeout 30 tail --pid="$1" -f /dev/null ||
    {
      kill "$1"
      give_up "the viewer did not end within 30 s"
    }
  wait "$1"
}
