#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

/// The system's font, GL and sound libraries keep caches until the process ends. The sanitizers look these hooks up
/// by their reserved names.
extern "C" const char* __lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:_dri.so\nleak:libEGL\n"
           "leak:libgallium\nleak:libLLVM\nleak:libdbus\n";
}

extern "C" const char* __lsan_default_options() // NOLINT(bugprone-reserved-identifier)
{
    return "print_suppressions=0";
}

/// Dynamic TLS is not followed: after the GL driver's libraries unload, the leak checker would read their threads'
/// stale TLS entries and crash on its way out, although nothing leaked.
extern "C" const char* __asan_default_options() // NOLINT(bugprone-reserved-identifier)
{
    return "intercept_tls_get_addr=0";
}

extern "C" const char* __ubsan_default_options() // NOLINT(bugprone-reserved-identifier)
{
    return "print_stacktrace=1";
}
