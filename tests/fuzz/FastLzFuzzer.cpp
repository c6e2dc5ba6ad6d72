// The block decoder of the cloud save on any block, and the coder's round trip on any input.
#include "Fuzzer.h"

#include "net/wire/FastLz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::bytesOf(data, size);
    constexpr std::size_t capacity = 1 << 20;
    if (const auto plain = fastlz::decompress(bytes, capacity); plain && plain->size() > capacity)
        fuzz::broken("the decoder wrote past its capacity");
    for (const int level : {1, 2}) {
        const std::string block = fastlz::compress(bytes, level);
        const auto back = fastlz::decompress(block, bytes.size());
        if (!bytes.empty() && (!back || *back != bytes))
            fuzz::broken("a compressed block does not decompress to its input");
    }
    return 0;
}
