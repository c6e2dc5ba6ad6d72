#pragma once

#include <filesystem>
#include <string_view>

namespace test {

/// The top of the source tree.
std::filesystem::path sourceFolder();

/// The built assets.
std::filesystem::path assetFolder();

/// A file under tests/fixtures.
std::filesystem::path fixture(std::string_view name);

/// Where the picture of this name goes: build/screens/<name>.png.
std::filesystem::path screenFile(std::string_view name);

/// An empty folder that is deleted with this object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

} // namespace test
