#!/usr/bin/env bash
# Fails when a test, benchmark or tool names a system file (a font, an icon theme, a data file)
# whose Debian package tools/install-deps.sh does not install: such a file is here only by
# chance, and the next fresh machine fails without it. Names the path and its package.
set -euo pipefail
cd "$(dirname "$0")/.."
eval "$(sed -n '/^packages=(/,/^)/p' tools/install-deps.sh)"
listed=" ${packages[*]} "
status=0
paths=$( (grep -rhoE '/usr/share/[A-Za-z0-9_./+-]+' tests bench tools demo backends run.sh test.sh 2>/dev/null || true) \
  | sed 's/[.,;:]*$//' | sort -u)
for p in $paths; do
  if [ ! -e "$p" ]; then
    echo "check-system-files: $p is named by the tests, benchmarks or tools but is not on this machine"
    status=1
    continue
  fi
  owners=$(dpkg -S "$p" 2>/dev/null | grep -v '^diversion' | head -n 1 | cut -d: -f1 | tr -d ' ' | tr ',' ' ')
  if [ -z "$owners" ]; then
    echo "check-system-files: $p belongs to no installed package"
    status=1
    continue
  fi
  ok=0
  for o in $owners; do
    o=${o%%:*}
    if [[ $listed == *" $o "* ]] || [ "$(dpkg-query -W -f='${Essential}' "$o" 2>/dev/null)" = yes ]; then
      ok=1
    fi
  done
  if ((!ok)); then
    echo "check-system-files: $p comes from package $owners, which tools/install-deps.sh does not install"
    status=1
  fi
done
exit $status
