# Counting for scripts/test.sh, sourced by it and by its stages in test.d/.
# Every stage adds lines "PASSED FAILED" to the file named by TALVANE_TEST_TALLY;
# test.sh sums them into its closing line. Run on its own, a stage counts nothing.

tally_add() {
  if [ -n "${TALVANE_TEST_TALLY:-}" ]; then echo "$1 $2" >>"$TALVANE_TEST_TALLY"; fi
  return 0
}

# Prints the sums so far: "PASSED FAILED".
tally_sum() {
  local passed=0 failed=0 p f
  if [ -n "${TALVANE_TEST_TALLY:-}" ] && [ -f "$TALVANE_TEST_TALLY" ]; then
    while read -r p f; do
      passed=$((passed + p))
      failed=$((failed + f))
    done <"$TALVANE_TEST_TALLY"
  fi
  echo "$passed $failed"
}

# ctest with the arguments given, in the working folder; its cases join the tally.
# The status is ctest's. A run that fails without a failed case to show for it
# (ctest itself broke, no tests were found) counts one failure, never none.
counted_ctest() {
  local out status summary total failed
  out=$(mktemp)
  ctest --no-tests=error "$@" 2>&1 | tee "$out" && status=0 || status=${PIPESTATUS[0]}
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1 || true)
  rm -f "$out"
  if [ -n "$summary" ]; then
    failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    tally_add $((total - failed)) "$failed"
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then tally_add 0 1; fi
  elif [ "$status" -ne 0 ]; then
    tally_add 0 1
  fi
  return "$status"
}

# NAME COMMAND...: runs a step of the test run. A step that fails without
# counting a failure of its own (a build, a missing package) counts as one.
counted_step() {
  local name=$1 before status=0
  shift
  before=$(tally_sum)
  "$@" || status=$?
  if [ "$status" -ne 0 ] && [ "$(tally_sum | cut -d' ' -f2)" = "${before#* }" ]; then
    tally_add 0 1
  fi
  if [ "$status" -ne 0 ]; then echo "== $name failed (exit status $status)"; fi
  return "$status"
}

# The closing line, "N passed, N failed", alone and last; then the exit: non-zero
# when anything failed, and when nothing ran at all (that proves nothing).
tally_finish() {
  local sums passed failed
  sums=$(tally_sum)
  passed=${sums% *}
  failed=${sums#* }
  echo "$passed passed, $failed failed"
  if [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]; then exit 0; fi
  exit 1
}
