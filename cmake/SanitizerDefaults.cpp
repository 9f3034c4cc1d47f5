// Built into every program and test program of a sanitizer build (VEXA_SANITIZE), so the
// test programs, the programs the tests start and a developer's own runs all use the same
// settings without an environment to set up. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS
// in the environment still take precedence.

extern "C" {

const char* __asan_default_options()
{
    return "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Fontconfig keeps its configuration until the process ends (nothing calls FcFini); that is
// the system library's own affair, not a leak of ours.
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
}
