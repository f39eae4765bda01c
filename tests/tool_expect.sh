# Shared by the command-line tests of the project's tools: `fail` counts a
# failure, `expect` runs "$tool" and checks its exit status, its standard
# output and, on a bad file (status 1), that it said exactly one line on
# standard error. The sourcing script sets `tool` and works in its scratch
# folder.
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS EXPECTED_STDOUT -- ARGS...
expect() {
  local status=$1 want=$2 name
  name=$(basename "$tool")
  shift 3
  local got rc
  got=$("$tool" "$@" 2>stderr.txt)
  rc=$?
  [ "$rc" = "$status" ] || fail "$name $*: status $rc, wanted $status ($(cat stderr.txt))"
  [ "$got" = "$want" ] || fail "$name $*: printed [$got], wanted [$want]"
  if [ "$status" = 1 ]; then
    [ "$(wc -l <stderr.txt)" = 1 ] || fail "$name $*: wanted one line on stderr: $(cat stderr.txt)"
  fi
}
