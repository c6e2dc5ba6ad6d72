// The save reader: what a damaged or hostile record file does to the load, and that whatever loads saves again.
#include "Fuzzer.h"

#include "core/plain/Crypto.h"
#include "engine/files/PropertyList.h"
#include "state/AFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses: the bytes as the file holds them, or a text that the file would hold once enciphered.
    const std::string_view rest = fuzz::bytesOf(data + 1, size - 1);
    const std::string file = data[0] % 2 == 0 ? std::string(rest) : Crypto::RC4(rest, Crypto::dataKey());
    const std::optional<engine::ValueMap> map = AFileUtils::decodeRecordFile(file);
    if (!map)
        return 0;
    // A map that was read must write and read back: the next save of it must not be the one that loses it.
    if (!AFileUtils::decodeRecordFile(AFileUtils::encodeRecordFile(*map)))
        fuzz::broken("a map read from a file does not read back once written");
    return 0;
}
