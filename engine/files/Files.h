#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Finds and reads the game's files. Everything here is safe from any thread.
namespace engine::files {

/// Where the built assets are. Searched after the search paths; resets those and the resolution order.
void setAssetFolder(const std::filesystem::path& folder);

/// Where the player's files are; it is created when missing.
void setWritableFolder(const std::filesystem::path& folder);

/// The writable folder, ending in '/'.
std::string writablePath();

void addSearchPath(const std::filesystem::path& folder);

/// Sub-folders that are tried, in this order, in each search path before the path itself.
void setResolutionOrder(std::vector<std::string> folders);

/// The absolute path of the first match, or "" when there is none. An absolute name is taken as it is.
std::string fullPath(std::string_view name);

bool exists(std::string_view name);

/// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> read(std::string_view name);

/// Writes and syncs `path`, creating its folder when missing. False when any step fails.
bool writeSynced(const std::filesystem::path& path, std::string_view bytes);

/// Renames, and syncs the folder so that the new name survives a power cut.
bool renameSynced(const std::filesystem::path& from, const std::filesystem::path& to);

/// Replaces `path` through a temporary file: it holds the old bytes or the new ones, whatever happens.
bool writeAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine::files
