#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Replaces save files so that a kill, a power cut or a full disk at any moment leaves the last complete version in
/// place or, failing that, the one before it. Safe from any thread; writes of one path must not overlap.
namespace durable {

/// The steps of a replacement, in order.
enum class Step {
    /// Writing the new bytes into the temporary file beside the target.
    WriteTemporary,
    /// Flushing the temporary file to the disk.
    SyncTemporary,
    /// Copying the current version to the previous one.
    KeepPrevious,
    /// Renaming the temporary file over the target.
    Replace,
};

/// Tests stand in for a kill or a failing disk: before each step the hook may return false, which stops the
/// replacement where it is, as a kill would. At `WriteTemporary` it may also shorten the bytes that reach the disk.
using FaultHook = std::function<bool(Step step, std::string& bytes)>;
void setFaultHook(FaultHook hook);

/// Where the version before the last one is kept.
std::filesystem::path previousPath(const std::filesystem::path& path);
std::filesystem::path temporaryPath(const std::filesystem::path& path);

/// Tells whether the bytes of a file are a whole, readable version.
using Check = std::function<bool(std::string_view bytes)>;

/// Writes `bytes` to `path`: temporary file, checked write, fsync, the old version kept as the previous one, rename,
/// fsync of the folder. Creates a missing folder. False, with the old file untouched, when any step fails.
/// With `isWhole`, a current file that fails it is set aside instead of becoming the previous version.
bool replace(const std::filesystem::path& path, std::string_view bytes, const Check& isWhole = {});

/// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> read(const std::filesystem::path& path);

/// Moves a file that cannot be read out of the way of later saves, under a name that no earlier copy has.
/// Returns the new name, or nothing when the file could not be moved.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path);

} // namespace durable
