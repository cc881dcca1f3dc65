#!/usr/bin/env bash
# Tree rules that the compiler does not check: every C++ file is clang-formatted, and no file
# includes another module's detail/ or tests/ headers (what another module needs is a public
# header or a fixture in testing/). Exit 1 with the offending files listed.
# Usage: check-tree.sh [TREE] (a git work tree; the default is this repository).
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0

if ! command -v clang-format >/dev/null; then
    echo "check-tree: clang-format is not installed" >&2
    exit 1
fi
mapfile -t sources < <(git ls-files '*.h' '*.cpp' '*.c')
if ! unformatted=$(printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 50 clang-format --dry-run -Werror 2>&1); then
    echo "check-tree: not clang-formatted (run clang-format -i on these):" >&2
    printf '%s\n' "$unformatted" | grep -oE '^[^:]+\.(h|cpp|c):' | sort -u | sed 's/:$//; s/^/  /' >&2
    status=1
fi

# "<module>/.../detail/..." or "<module>/.../tests/..." included from outside <module>/.
private=$(printf '%s\n' "${sources[@]}" | xargs grep -HnE '^\s*#\s*include\s*"[A-Za-z0-9_]+/([^"]*/)?(detail|tests)/' |
    awk -F: '{
        file = $1; split(file, parts, "/"); owner = parts[1]
        match($0, /"[A-Za-z0-9_]+\//); target = substr($0, RSTART + 1, RLENGTH - 2)
        if (owner != target) print "  " file ":" $2 ": " substr($0, index($0, "#"))
    }')
if [ -n "$private" ]; then
    echo "check-tree: includes of another module's detail/ or tests/:" >&2
    printf '%s\n' "$private" >&2
    status=1
fi
[ $status -eq 0 ] && echo "check-tree: ok (${#sources[@]} files formatted, no private includes across modules)"
exit $status
