// The cloud-save object as the server hands it back: whatever it holds, only whole, readable files come out of it.
#include "Fuzzer.h"

#include "net/wire/CloudSave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int parts = data[0] % 8;
    const auto restored = cloudsave::unpackObject(fuzz::bytesOf(data + 1, size - 1), parts);
    if (!restored)
        return 0;
    for (const cloudsave::Restored& file : *restored)
        if (!file.file || static_cast<std::int64_t>(file.bytes.size()) > cloudsave::maxFileSize)
            fuzz::broken("a restored file is larger than a save file may be");
    return 0;
}
