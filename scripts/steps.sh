# Shared by play.sh and test.sh (sourced): say each stage as it starts, keep
# the full output of every command in a log file, show a build's progress on
# one line, and on a failure print the first error and where the whole log is.

if [ -t 1 ]; then steps_tty=1; else steps_tty=0; fi

step() {
  printf '==> %s\n' "$*"
}

# The first line that looks like an error, with a few lines around it.
first_error() {
  local log=$1 n
  n=$(grep -n -m1 -E '(error|Error|ERROR|FAILED|Failed|fatal|No such file)' "$log" | cut -d: -f1)
  if [ -n "$n" ]; then
    sed -n "$(( n > 3 ? n - 3 : 1 )),$(( n + 8 ))p" "$log"
  else
    tail -n 15 "$log"
  fi
}

fail() {
  local log=$1 what=$2
  [ "$steps_tty" = 1 ] && printf '\n'
  printf '!!  %s failed. First error:\n' "$what" >&2
  first_error "$log" | sed 's/^/    /' >&2
  printf '    full log: %s\n' "$log" >&2
  exit 1
}

# run LOG WHAT CMD...: runs CMD with its output appended to LOG.
run() {
  local log=$1 what=$2
  shift 2
  "$@" >> "$log" 2>&1 || fail "$log" "$what"
}

# build LOG WHAT CMD...: like run, for a cmake build (or apt with a status
# stream); its "[ 42%]" and "[12/345]" markers drive a one-line progress bar (a line per tenth when the
# output is not a terminal, so CI logs stay short).
build() {
  local log=$1 what=$2
  shift 2
  local status=0 last=-1
  set +e
  {
    "$@" 2>&1
    echo "__steps_status $?"
  } | while IFS= read -r line; do
    case $line in
      "__steps_status "*) echo "${line#__steps_status }" > "$log.status"; continue ;;
    esac
    printf '%s\n' "$line" >> "$log"
    pct=""
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      pct=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      pct=$(( BASH_REMATCH[1] * 100 / BASH_REMATCH[2] ))
    elif [[ $line =~ ^dlstatus:[^:]*:([0-9]+) ]]; then
      pct=$(( BASH_REMATCH[1] * 3 / 10 ))          # apt: downloads, then
    elif [[ $line =~ ^pmstatus:[^:]*:([0-9]+) ]]; then
      pct=$(( 30 + BASH_REMATCH[1] * 7 / 10 ))     # unpacking and setting up
    fi
    [ -z "$pct" ] && continue
    if [ "$steps_tty" = 1 ]; then
      filled=$(( pct / 4 ))
      printf '\r    [%-25s] %3d%%' "$(printf '%*s' "$filled" '' | tr ' ' '#')" "$pct"
    elif [ $(( pct / 10 )) -gt "$last" ]; then
      last=$(( pct / 10 ))
      printf '    %s: %d%%\n' "$what" "$pct"
    fi
  done
  set -e
  status=$(cat "$log.status" 2>/dev/null || echo 1)
  rm -f "$log.status"
  [ "$status" = 0 ] || fail "$log" "$what"
  [ "$steps_tty" = 1 ] && printf '\r    [%-25s] 100%%\n' "#########################"
  return 0
}

# wait_each DIR LINES NAME PID [NAME PID...]: waits for background jobs in
# turn, naming each; one that fails shows the last LINES lines of its log
# DIR/NAME.log (the whole log for 0). 1 when any failed, after all have ended.
wait_each() {
  local dir=$1 lines=$2 failed=0
  shift 2
  while [ $# -ge 2 ]; do
    if wait "$2"; then
      printf '    -- %s\n' "$1"
    else
      printf '    -- %s FAILED\n' "$1"
      if [ "$lines" = 0 ]; then cat "$dir/$1.log"; else tail -n "$lines" "$dir/$1.log"; fi
      failed=1
    fi
    shift 2
  done
  return "$failed"
}
