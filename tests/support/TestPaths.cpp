/*
 * Finds folders from the place of the running program, not from the working directory, and makes
 * temporary folders that live as long as their object.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace test {

namespace {

/// Tests and benchmarks run from build/<preset>/<folder>/.
fs::path buildRoot()
{
    // Drops the program's name, its folder and the preset, which leaves build/ itself.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
}

} // namespace

fs::path sourceFolder()
{
    return buildRoot().parent_path();
}

fs::path assetFolder()
{
    return buildRoot() / "assets";
}

fs::path fixture(std::string_view name)
{
    return sourceFolder() / "tests" / "fixtures" / name;
}

fs::path screenFile(std::string_view name)
{
    fs::create_directories(buildRoot() / "screens");
    return buildRoot() / "screens" / (std::string(name) + ".png");
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp overwrites the six X in place, so the string must be writable.
    std::string pattern = fs::temp_directory_path() / "corner-kings-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), pattern);
    folder = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error code the removal reports no failure by throwing, which a destructor must not
    // do.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace test
