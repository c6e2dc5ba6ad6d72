#include "tools/assets/Builder.h"

#include <BuildSettings.h>

#include <cstdio>

/// assets SOURCE-FOLDER OUTPUT-FOLDER: builds the game's assets, or lists what is wrong and fails.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE-FOLDER OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    assets::Builder builder(argv[1], argv[2], settings::dataKey);
    if (builder.build())
        return 0;
    std::fputs(builder.problems().describe().c_str(), stderr);
    std::fprintf(stderr, "%zu problems in the assets\n", builder.problems().size());
    return 1;
}

/// The system's font and picture libraries keep caches until the process ends. The leak checker looks these hooks up
/// by their reserved names.
extern "C" const char* __lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:librsvg\nleak:libharfbuzz\n";
}

extern "C" const char* __lsan_default_options() // NOLINT(bugprone-reserved-identifier)
{
    return "print_suppressions=0";
}
