# Sourced by scripts/test and scripts/fuzz-sanitized: the test programs' scratch folders (their
# registries, homes, data and settings files, all under TMPDIR) go to memory where the machine has
# a tmpfs with room. The code under test flushes every saved file to disk (fsync), so on a disk
# the suite spends much of its time waiting for the disk, most of all beside a build. The folder is
# open to all as /tmp is: the whole-program tests' lab accounts write there too.
# ORVEXA_TEST_SCRATCH=disk keeps TMPDIR as it is.
orvexa_test_scratch() {
  [ "${ORVEXA_TEST_SCRATCH:-}" != disk ] || return 0
  local shm=/dev/shm
  [ -d "$shm" ] && [ -w "$shm" ] || return 0
  [ "$(stat -f -c %T "$shm" 2>/dev/null)" = tmpfs ] || return 0
  local free_kib
  free_kib="$(df -Pk "$shm" | awk 'NR == 2 { print $4 }')"
  [ "${free_kib:-0}" -ge $((4 * 1024 * 1024)) ] || return 0
  # A short name: local sockets inside the tests' folders must stay within 107 bytes of path.
  ORVEXA_SCRATCH_DIR="$(mktemp -d "$shm/oxXXXXXX")"
  chmod 1777 "$ORVEXA_SCRATCH_DIR"
  trap 'rm -rf "$ORVEXA_SCRATCH_DIR"' EXIT
  export TMPDIR="$ORVEXA_SCRATCH_DIR"
}
orvexa_test_scratch
