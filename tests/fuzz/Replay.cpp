// Runs a fuzzer's entry over kept cases, for builds without libFuzzer: each argument is a case or a folder of them.
#include "Fuzzer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int count, char** arguments)
{
    std::vector<fs::path> cases;
    // The first argument is the program's own name.
    for (int index = 1; index < count; ++index) {
        const fs::path given = arguments[index];
        // Folders are searched to any depth, and a path that is not a folder is taken as a case as
        // it stands.
        if (fs::is_directory(given)) {
            for (const auto& entry : fs::recursive_directory_iterator(given))
                if (entry.is_regular_file())
                    cases.push_back(entry.path());
        } else {
            cases.push_back(given);
        }
    }
    // Fails the run, so that an empty folder does not pass as a success.
    if (cases.empty()) {
        std::fprintf(stderr, "no cases to replay\n");
        return 1;
    }
    for (const fs::path& path : cases) {
        // Binary mode keeps every byte of the case as it was stored.
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A broken promise aborts the process inside this call, so the count below is printed only
        // when all cases have held.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu cases replayed\n", cases.size());
    return 0;
}
