#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

/// The one entry of a fuzzer: libFuzzer calls it with each input, and the check's replay with each kept case.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

/// A property of the code under test failed: the input is a fault, and the run stops on it.
[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "fuzzed input broke a promise: %s\n", what);
    std::abort();
}

} // namespace fuzz
