# Shared by the shell tests (sourced): a failure message and a private
# working directory removed when the test ends, however it ends.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Sets `work` to a fresh temporary directory, removed on exit.
make_work_dir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}
