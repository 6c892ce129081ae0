# Sourced by the scripts that build or run tests: how many jobs at once. CMAKE_BUILD_PARALLEL_LEVEL (the compile
# and link jobs of `cmake --build`) and CTEST_PARALLEL_LEVEL (the tests run at once by ctest) are taken from the
# environment when set there; else the build gets every processor, but at most one job per 1.5 GB of the memory
# available, and the tests get every processor. The heaviest compile of the project, tests/app/tst_main_window.cpp
# (Qt Test and Qt Widgets) at -O2 -g, peaks at 0.77 GB (/usr/bin/time -v; 0.69 GB with the sanitizers at -O0, and
# the heaviest of the Windows build 0.48 GB); the largest link takes 0.23 GB. The bound leaves room for the
# linker, the tests' own programs and the page cache.
vxt_processors=$(nproc 2>/dev/null || echo 2)
vxt_available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
vxt_build_jobs=$vxt_processors
if [ -n "$vxt_available_kb" ]; then
  vxt_by_memory=$((vxt_available_kb / (1536 * 1024)))
  [ "$vxt_by_memory" -ge 1 ] || vxt_by_memory=1
  [ "$vxt_by_memory" -lt "$vxt_build_jobs" ] && vxt_build_jobs=$vxt_by_memory
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$vxt_build_jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$vxt_processors}
unset vxt_processors vxt_available_kb vxt_build_jobs vxt_by_memory
