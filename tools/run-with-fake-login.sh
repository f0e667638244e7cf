#!/usr/bin/env bash
# Usage: tools/run-with-fake-login.sh BUILD_DIR PORT [Sk.exe arguments...]
# Runs Sk.exe under wine with its login server at the fake one
# (fake_login_server.exe of the build) on 127.0.0.1:PORT, and stops the fake
# when the product ends. Run inside tools/test-env.sh.
set -u
build=$1; port=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
fake="$build/bin/fake_login_server.exe"
fake_pid=""
if [ -f "$fake" ]; then
  bash "$here/wine-run.sh" "$fake" "$port" &
  fake_pid=$!
else
  echo "run-with-fake-login: $fake is not built; Sk.exe runs without a login server" >&2
fi
bash "$here/wine-run.sh" "$build/bin/Sk.exe" "-authsrv=127.0.0.1:$port" "$@"
rc=$?
[ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null
exit $rc
