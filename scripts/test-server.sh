#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests that run on the server engine: made in a
# temporary folder, listening only on a Unix socket inside it, trust authentication, one
# superuser (who may create databases) for the tests. Run as root, the server runs as the
# unprivileged "postgres" user (as "nobody" where that user does not exist).
#
#   scripts/test-server.sh run COMMAND...   starts a cluster, runs COMMAND with the
#                                           LEDGEREV_TEST_PG* variables set, stops the cluster
#                                           whatever happens; exits with COMMAND's status
#   eval "$(scripts/test-server.sh start)"  starts a cluster and sets the variables in the
#                                           calling shell (LEDGEREV_TEST_PGDIR included)
#   scripts/test-server.sh stop [FOLDER]    stops the cluster of FOLDER (by default
#                                           $LEDGEREV_TEST_PGDIR) and removes the folder
#
# LEDGEREV_PG_BINDIR chooses the server programs (by default those of the newest version
# in /usr/lib/postgresql). LEDGEREV_TEST_PGFSYNC=on keeps the server's disk flushes, which
# are off by default because nothing of a test cluster outlives it; keep them for figures
# measured against a server.
set -euo pipefail

readonly test_user=ledgerev_test

fail() {
  echo "test-server: $*" >&2
  exit 1
}

server_bindir() {
  if [[ -n "${LEDGEREV_PG_BINDIR:-}" ]]; then
    echo "$LEDGEREV_PG_BINDIR"
    return
  fi
  local newest
  newest=$(find /usr/lib/postgresql -mindepth 3 -maxdepth 3 -path '*/bin/pg_ctl' 2>/dev/null |
    sort -V | tail -n 1)
  [[ -n "$newest" ]] || fail "no PostgreSQL server found in /usr/lib/postgresql (install the postgresql package: scripts/setup.sh does)"
  dirname "$newest"
}

# The user the server runs as: the caller, or an unprivileged one when the caller is root
# (the server refuses to run as root).
server_user() {
  if [[ $(id -u) -ne 0 ]]; then
    id -un
  elif id -u postgres >/dev/null 2>&1; then
    echo postgres
  else
    echo nobody
  fi
}

# Runs a server program as the server's user, from inside the cluster's folder so that the
# current folder is always one that user may enter.
as_server_user() {
  local folder=$1
  shift
  if [[ $(id -u) -ne 0 ]]; then
    (cd "$folder" && "$@")
  else
    (cd "$folder" && runuser -u "$(server_user)" -- "$@")
  fi
}

# A port nothing listens on at 127.0.0.1 (the socket's name carries it), away from 5432 and
# from the range the kernel hands out for outgoing connections.
free_port() {
  local port attempt
  for attempt in $(seq 1 50); do
    port=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  fail "no free local port found"
}

# Starts a cluster; prints the shell lines that export its variables.
start_server() {
  local bindir folder port user fsync
  bindir=$(server_bindir)
  [[ -x "$bindir/initdb" && -x "$bindir/pg_ctl" ]] || fail "no initdb and pg_ctl in $bindir"
  user=$(server_user)
  folder=$(mktemp -d "${TMPDIR:-/tmp}/ledgerev-pg.XXXXXX")
  mkdir "$folder/socket"
  if [[ $(id -u) -eq 0 ]]; then
    chown -R "$user" "$folder"
    runuser -u "$user" -- test -w "$folder" ||
      { rm -rf "$folder"; fail "the user $user cannot write to $folder (choose another TMPDIR)"; }
  fi
  port=$(free_port)
  fsync=${LEDGEREV_TEST_PGFSYNC:-off}

  if ! as_server_user "$folder" "$bindir/initdb" --pgdata="$folder/data" --username="$test_user" \
    --auth=trust --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$folder/initdb.log" 2>&1; then
    cat "$folder/initdb.log" >&2
    rm -rf "$folder"
    fail "could not create the test cluster (initdb's output above)"
  fi
  cat >>"$folder/data/postgresql.conf" <<EOF
port = $port
listen_addresses = ''
unix_socket_directories = '$folder/socket'
fsync = $fsync
synchronous_commit = $fsync
full_page_writes = $fsync
EOF
  if ! as_server_user "$folder" "$bindir/pg_ctl" --pgdata="$folder/data" --log="$folder/server.log" \
    --wait --timeout=60 start >/dev/null 2>"$folder/pg_ctl.log"; then
    echo "--- pg_ctl:" >&2
    cat "$folder/pg_ctl.log" >&2
    echo "--- server log:" >&2
    cat "$folder/server.log" >&2 2>/dev/null || true
    stop_server "$folder" >/dev/null 2>&1
    fail "the test cluster did not start (its log above)"
  fi
  echo "test-server: PostgreSQL $("$bindir/pg_ctl" --version | awk '{print $3}') as $user, socket $folder/socket, port $port" >&2
  printf 'export LEDGEREV_TEST_PGHOST=%q LEDGEREV_TEST_PGPORT=%q LEDGEREV_TEST_PGUSER=%q LEDGEREV_TEST_PGDIR=%q\n' \
    "$folder/socket" "$port" "$test_user" "$folder"
}

# Stops the cluster of a folder made by start_server and removes the folder; never fails,
# so that it can run on every way out.
stop_server() {
  local folder=${1:-}
  [[ -n "$folder" && -d "$folder" ]] || return 0
  if [[ -f "$folder/data/postmaster.pid" ]]; then
    as_server_user "$folder" "$(server_bindir)/pg_ctl" --pgdata="$folder/data" --mode=fast \
      --wait --timeout=30 stop >/dev/null 2>&1 || {
      local pid
      pid=$(head -n 1 "$folder/data/postmaster.pid" 2>/dev/null || true)
      [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null
      sleep 1
    }
  fi
  rm -rf "$folder"
  echo "test-server: stopped, $folder removed" >&2
}

run_with_server() {
  (($#)) || fail "run needs a command"
  local exports
  exports=$(start_server)
  eval "$exports"
  export LEDGEREV_TEST_PGHOST LEDGEREV_TEST_PGPORT LEDGEREV_TEST_PGUSER LEDGEREV_TEST_PGDIR
  trap 'status=$?; stop_server "$LEDGEREV_TEST_PGDIR"; exit $status' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  local status=0
  "$@" || status=$?
  exit "$status"
}

case "${1:-}" in
  run) shift; run_with_server "$@" ;;
  start) start_server ;;
  stop) stop_server "${2:-${LEDGEREV_TEST_PGDIR:-}}" ;;
  *) fail "usage: $0 run COMMAND... | start | stop [FOLDER]" ;;
esac
