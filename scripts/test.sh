#!/usr/bin/env bash
# Builds Quillmere and runs every test:
#   1. build/       the normal build; the whole ctest suite under a virtual X display; the
#                   end-to-end tests run there twice, on the bare display and (the tests named
#                   openbox.*) under the openbox window manager (scripts/with-openbox.sh);
#   2. build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer build; the whole suite again;
#   3. build-fuzz/  clang + libFuzzer; every *_fuzzer target runs for 60 s on a copy of its seed
#                   corpus fuzz/corpus/<target>/, with the dictionary fuzz/<target>.dict when
#                   there is one;
#   4. build-clang/ the program's libraries and the program built with clang;
#   5. the form of the code: scripts/check-format.sh (clang-format) and scripts/check-tidy.sh
#                   (clang-tidy over src/ with build/'s compile commands).
# Every build but the sanitizer one treats a warning as an error, with the strict warnings on
# (shadowed names, conversions that may change a value or its sign).
# Every stage runs even when an earlier one failed (the tests of a tree that did not build are
# skipped); the script exits non-zero when any step or test failed.
set -uo pipefail

fail() {
  failures+=("$1")
  failed=$((failed + 1))
}

stage() {
  echo
  echo "==> $*"
}

# configure_and_build DIR BUILD_TYPE [cmake args...]
configure_and_build() {
  local dir=$1 type=$2
  shift 2
  stage "configure and build $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" &&
    ninja -C "$dir" -j"$jobs"
}

# run_suite DIR [VAR=value...]: the whole ctest suite of DIR under Xvfb.
run_suite() {
  local dir=$1
  shift
  local log="$dir/ctest-output.log"
  stage "ctest in $dir"
  (cd "$dir" && env "$@" "${xvfb[@]}" ctest --output-on-failure --no-tests=error -j"$jobs") 2>&1 |
    tee "$log"
  local rc=${PIPESTATUS[0]}
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -n "$summary" ]]; then
    local total bad
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  if [[ $rc -ne 0 ]]; then
    failures+=("ctest in $dir")
    [[ -n "$summary" ]] || failed=$((failed + 1))
  fi
}

# run_check NAME COMMAND...: one check that passes or fails as a whole.
run_check() {
  local name=$1
  shift
  stage "$name"
  if "$@"; then
    passed=$((passed + 1))
  else
    fail "$name"
  fi
}

# run_fuzzer EXECUTABLE: one bounded libFuzzer run on a scratch copy of the target's corpus.
run_fuzzer() {
  local bin=$1
  local name
  name=$(basename "$bin")
  local work="build-fuzz/run/$name"
  local log="build-fuzz/run/$name.log"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [[ -d "fuzz/corpus/$name" ]]; then
    cp -R "fuzz/corpus/$name/." "$work/corpus/"
  fi
  local dict=()
  if [[ -f "fuzz/$name.dict" ]]; then
    dict=(-dict="fuzz/$name.dict")
  fi
  stage "fuzz $name for ${fuzz_seconds}s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" -max_total_time="$fuzz_seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1
  local rc=$?
  if [[ $rc -eq 0 ]]; then
    tail -n 12 "$log"
    echo "$name: passed"
    passed=$((passed + 1))
  else
    tail -n 80 "$log"
    echo "$name: FAILED (exit $rc; full log $log, inputs in $work/artifacts/)"
    fail "fuzz $name"
  fi
}

# The whole run is one function, read in full before it starts, so that editing this file
# during a run cannot change the run.
main() {
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cd "$root"

  bash scripts/install-deps.sh || exit 1

  jobs=$(nproc)
  fuzz_seconds=60
  # -noreset: the server does not reset whenever its last client leaves, which would refuse a
  # test that connects at that moment (the tests come and go one by one).
  xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
  export LIBGL_ALWAYS_SOFTWARE=1
  export QT_QPA_PLATFORM=xcb

  passed=0
  failed=0
  failures=()

  # 1. Normal build, all tests.
  # Every option is given, so that a tree configured differently before is set right again.
  strict=(-DQM_STRICT_WARNINGS=ON -DQM_WERROR=ON)
  if configure_and_build build RelWithDebInfo -DQM_BUILD_GUI=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON \
    -DQM_SANITIZE=OFF -DQM_FUZZ=OFF "${strict[@]}"; then
    run_suite build
  else
    fail "build of build/"
  fi

  # 2. Sanitizer build, all tests again: assertions on, -O1 (compiles faster than -O2 and keeps
  #    the sanitizers' stack traces close to the source).
  if configure_and_build build-asan Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" -DQM_BUILD_GUI=ON \
    -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=ON -DQM_FUZZ=OFF -DQM_STRICT_WARNINGS=ON -DQM_WERROR=OFF; then
    run_suite build-asan ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  else
    fail "build of build-asan/"
  fi

  # 3. Fuzz targets.
  if CC=clang CXX=clang++ configure_and_build build-fuzz RelWithDebInfo -DQM_FUZZ=ON -DQM_SANITIZE=OFF "${strict[@]}"; then
    mapfile -t fuzzers < <(find build-fuzz -path build-fuzz/run -prune -o \
      -type f -perm -u+x -name '*_fuzzer' -print | sort)
    if [[ ${#fuzzers[@]} -eq 0 ]]; then
      echo "fuzz/CMakeLists.txt builds no executable named *_fuzzer"
      fail "fuzz targets"
    fi
    for f in "${fuzzers[@]}"; do
      run_fuzzer "$f"
    done
  else
    fail "build of build-fuzz/"
  fi

  # 4. The program with clang: its warnings too are errors.
  if CC=clang CXX=clang++ configure_and_build build-clang RelWithDebInfo -DQM_BUILD_GUI=ON -DQM_BUILD_TESTS=OFF \
    -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=OFF -DQM_FUZZ=OFF "${strict[@]}"; then
    passed=$((passed + 1))
  else
    fail "build of build-clang/"
  fi

  # 5. The form of the code.
  run_check "format" bash scripts/check-format.sh
  if [[ -f build/compile_commands.json ]]; then
    run_check "clang-tidy" env JOBS="$jobs" bash scripts/check-tidy.sh build
  else
    fail "clang-tidy (build/ was not configured)"
  fi

  echo
  if [[ ${#failures[@]} -ne 0 ]]; then
    echo "Failed: ${failures[*]}"
  fi
  echo "Summary: $passed passed, $failed failed"
  [[ ${#failures[@]} -eq 0 ]]
}

main; exit
