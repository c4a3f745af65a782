#!/usr/bin/env bash
# The installed game folder holds exactly the files that install_layout.cmake
# lists, each with the bytes of the source the list names, and the launcher
# stands where the list puts it: a personal install of the build into a
# scratch prefix. A file installed but missing from the list, or listed but
# not installed, fails here.
#
#   tests/tools/install_layout_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
folder=$(sed -n 's/^SKARN_INSTALL_FOLDER:STRING=//p' "$build_dir/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/skarn-layout.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The list as the install reads it: "name|from" a line, then the launcher.
cat >"$work/print.cmake" <<CMAKE
include("$source_dir/cmake/install_layout.cmake")
foreach(entry IN LISTS SKARN_LAYOUT_FILES)
  skarn_layout_entry("\${entry}" name from)
  message(NOTICE "file|\${name}|\${from}")
endforeach()
skarn_layout_entry("\${SKARN_LAYOUT_LAUNCHER}" launcher)
message(NOTICE "launcher|\${launcher}|")
CMAKE
cmake -P "$work/print.cmake" 2>"$work/layout"

cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

failed=0
expected=()
while IFS='|' read -r what name from; do
  if [ "$what" = launcher ]; then
    expected+=("$name")
    [ -x "$work/prefix/$name" ] || { echo "the launcher $name is not installed" >&2; failed=1; }
    continue
  fi
  expected+=("$folder/$name")
  source=""
  case "$from" in
    build:*) source="$build_dir/game/${from#build:}" ;;
    source:* | operator:*) source="$source_dir/${from#*:}" ;;
    target:*) ;;
    *) echo "$name comes from $from, which the test does not know" >&2; failed=1 ;;
  esac
  if [ ! -f "$work/prefix/$folder/$name" ]; then
    echo "$name is in the layout but not installed" >&2
    failed=1
  elif [ -n "$source" ] && ! cmp -s "$source" "$work/prefix/$folder/$name"; then
    echo "the installed $name is not $source" >&2
    failed=1
  fi
done <"$work/layout"

actual=$(cd "$work/prefix" && find . ! -type d -printf '%P\n' | sort)
listed=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$listed" ]; then
  echo "the installed files are not the layout's:" >&2
  diff <(echo "$listed") <(echo "$actual") >&2 || true
  failed=1
fi
exit $failed
