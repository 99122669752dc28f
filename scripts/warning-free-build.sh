# Sourced by scripts/test and scripts/build-benchmarks: the build is kept free of compiler warnings.
# warning_free_build <build folder> <log file> <caller's name> builds with every core, keeps the
# build's output in the log, and answers the build's failure, or 1 when it printed any warning.
# ccache replays the warnings of cached compiles, so a warm build shows them as well.
warning_free_build() {
  local build="$1" log="$2" caller="$3" status=0
  cmake --build "$build" --parallel "$(nproc)" 2>&1 | tee "$log" || status=$?
  [ "$status" -eq 0 ] || return "$status"
  if grep -q 'warning:' "$log"; then
    echo "$caller: the build printed warnings (the build must stay warning-free):" >&2
    grep 'warning:' "$log" | sort -u >&2
    return 1
  fi
}
