# Sanitizer settings for the tests and fuzz runs of a build made with
# -DTAGWERK_SANITIZE=ON / -DTAGWERK_FUZZ=ON: every finding is fatal, leaks are
# looked for, and only the leaks of the libraries below us (Qt and what it
# loads) are suppressed. Sourced by scripts/sanitize; source it to run a test
# or fuzz program of such a build by hand.
_san_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# libFuzzer links the C++ library ahead of the shared sanitizer runtime; the
# runtime still intercepts everything it needs, so its order check is off.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:verify_asan_link_order=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$_san_top/tests/sanitizer/lsan.supp:print_suppressions=0
unset _san_top
