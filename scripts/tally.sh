# Counting for scripts/test.sh, sourced by it and by its stages in test.d/.
# Every stage adds lines "PASSED FAILED" to the file named by TALVANE_TEST_TALLY,
# and "- NAME" for each thing that failed; test.sh sums them into its closing
# line. TALVANE_TEST_STAGE, when set, follows each name ("NAME (sanitizers)"), as
# the same test fails in more than one build. Run on its own, a stage counts nothing.

# PASSED FAILED [NAME]: NAME is what failed, when something did.
tally_add() {
  if [ -n "${TALVANE_TEST_TALLY:-}" ]; then
    echo "$1 $2" >>"$TALVANE_TEST_TALLY"
    if [ "$2" -gt 0 ] && [ -n "${3:-}" ]; then tally_failed "$3"; fi
  fi
  return 0
}

# NAME: one failure's name, counted by tally_add.
tally_failed() {
  if [ -n "${TALVANE_TEST_TALLY:-}" ]; then
    echo "- $1${TALVANE_TEST_STAGE:+ ($TALVANE_TEST_STAGE)}" >>"$TALVANE_TEST_TALLY"
  fi
}

# Prints the sums so far: "PASSED FAILED".
tally_sum() {
  local passed=0 failed=0 p f
  if [ -n "${TALVANE_TEST_TALLY:-}" ] && [ -f "$TALVANE_TEST_TALLY" ]; then
    while read -r p f; do
      [ "$p" = - ] && continue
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
  local name
  out=$(mktemp)
  ctest --no-tests=error "$@" 2>&1 | tee "$out" && status=0 || status=${PIPESTATUS[0]}
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1 || true)
  if [ -n "$summary" ]; then
    failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    tally_add $((total - failed)) "$failed"
    # ctest lists them after its summary: "	 12 - NAME (Failed)".
    sed -n '/^The following tests FAILED:/,$p' "$out" | sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \([^)]*\)[[:space:]]*$/\1/p' |
      while IFS= read -r name; do tally_failed "$name"; done
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then tally_add 0 1 "ctest"; fi
  elif [ "$status" -ne 0 ]; then
    tally_add 0 1 "ctest"
  fi
  rm -f "$out"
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
    tally_add 0 1 "$name"
  fi
  if [ "$status" -ne 0 ]; then echo "== $name failed (exit status $status)"; fi
  return "$status"
}

# The closing line, "N passed, N failed", alone and last, and after it the names of
# what failed (the first 20); then the exit: non-zero when anything failed, and
# when nothing ran at all (that proves nothing).
tally_finish() {
  local sums passed failed names="" count=0 name
  sums=$(tally_sum)
  passed=${sums% *}
  failed=${sums#* }
  if [ -n "${TALVANE_TEST_TALLY:-}" ] && [ -f "$TALVANE_TEST_TALLY" ]; then
    while IFS= read -r name; do
      count=$((count + 1))
      if [ "$count" -le 20 ]; then names="$names${names:+, }$name"; fi
    done < <(sed -n 's/^- //p' "$TALVANE_TEST_TALLY")
    if [ "$count" -gt 20 ]; then names="$names and $((count - 20)) more"; fi
  fi
  echo "$passed passed, $failed failed${names:+: $names}"
  if [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]; then exit 0; fi
  exit 1
}
