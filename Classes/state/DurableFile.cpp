/*
 * Replaces a file by writing a complete temporary beside it, flushing that, copying the current
 * version to the previous one and then renaming. `replace` drives the helpers in that order, so
 * until the last rename the target's old content is not modified in place. Before each step it
 * asks the fault hook, the only shared state, which a mutex guards. `setAside` takes unreadable
 * files out of this cycle under numbered names.
 */
#include "state/DurableFile.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace durable {

namespace {

constexpr mode_t fileMode = 0664;
constexpr mode_t folderMode = 0775;

std::mutex hookMutex;
FaultHook faultHook;

// The lock is held while the hook runs, so a hook must not call `setFaultHook` or `replace`
// itself: the mutex is not recursive. Without a hook every step goes ahead.
bool proceed(Step step, std::string& bytes)
{
    const std::scoped_lock lock(hookMutex);
    return !faultHook || faultHook(step, bytes);
}

// `write` may take only part of the data: if it accepts 4096 of 10000 bytes, the loop goes on with
// the remaining 5904. An interrupted call is repeated, while a result of zero counts as failure so
// that the loop cannot spin.
bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename changes the folder, not the file, so flushing the file alone does not make the new name
// survive a power cut.
bool syncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

bool makeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // Only the folders made here get the shared mode: the ones above them belong to someone else.
    std::vector<std::filesystem::path> missing;
    // The missing folders are collected before any is made, since afterwards they could not be
    // told from older ones. For `a/b/c` with only `a` present, the list is `a/b/c`, `a/b`.
    for (auto part = folder; !part.empty() && part != part.parent_path() && !std::filesystem::exists(part, error);
         part = part.parent_path())
        missing.push_back(part);
    // The mask is the process's; the folders are shared with the game's other tools.
    const mode_t old = ::umask(0);
    std::filesystem::create_directories(folder, error);
    for (const auto& part : missing)
        if (std::filesystem::is_directory(part, error))
            ::chmod(part.c_str(), folderMode);
    ::umask(old);
    // The error codes above are not examined; what counts is whether the folder exists at the end,
    // even if another process made it meanwhile.
    return std::filesystem::is_directory(folder, error);
}

} // namespace

void setFaultHook(FaultHook hook)
{
    const std::scoped_lock lock(hookMutex);
    faultHook = std::move(hook);
}

std::filesystem::path previousPath(const std::filesystem::path& path)
{
    return path.string() + ".prev";
}

std::filesystem::path temporaryPath(const std::filesystem::path& path)
{
    return path.string() + ".tmp";
}

bool replace(const std::filesystem::path& path, std::string_view bytes, const Check& isWhole)
{
    const auto folder = path.parent_path();
    if (!makeFolder(folder)) {
        engine::log("Cannot create the folder {}", folder.string());
        return false;
    }
    // A copy, because the hook may shorten it while `bytes` keeps the intended length.
    std::string content(bytes);
    const auto temporary = temporaryPath(path);
    if (!proceed(Step::WriteTemporary, content))
        return false;
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, fileMode);
    if (descriptor < 0) {
        engine::log("Cannot write {}", temporary.string());
        return false;
    }
    // Comparing the lengths turns content shortened by the hook into a failed write, just as a
    // full disk would.
    bool written = writeAll(descriptor, content) && content.size() == bytes.size();
    std::string none;
    // A stop by the hook leaves the temporary file lying, as a kill would. The next replacement
    // truncates it on opening.
    if (!proceed(Step::SyncTemporary, none)) {
        ::close(descriptor);
        return false;
    }
    written = written && ::fsync(descriptor) == 0;
    // `close` stands first so that it runs even after a failed write; the other order would leak
    // the descriptor.
    written = ::close(descriptor) == 0 && written;
    if (!written) {
        engine::log("Writing {} failed; the old file stays", path.string());
        ::unlink(temporary.c_str());
        return false;
    }

    if (!proceed(Step::KeepPrevious, none))
        return false;
    // A copy, not a second name: whatever rewrites the current file in place must not reach the previous one.
    const auto current = read(path);
    // On a first save there is no current file, and neither branch runs.
    if (current && isWhole && !isWhole(*current)) {
        // Damaged since it was written: kept for whoever can recover it, and the good previous version stays.
        setAside(path);
    } else if (current) {
        const auto previous = previousPath(path);
        // The previous version gets its own temporary, `.prev.tmp`, so a stop during the copy
        // leaves the older `.prev` whole. A failed copy does not stop the save; the older previous
        // version simply stays.
        const auto copy = temporaryPath(previous);
        const int copyDescriptor = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, fileMode);
        bool copied = copyDescriptor >= 0 && writeAll(copyDescriptor, *current) && ::fsync(copyDescriptor) == 0;
        if (copyDescriptor >= 0)
            copied = ::close(copyDescriptor) == 0 && copied;
        if (!copied || ::rename(copy.c_str(), previous.c_str()) != 0)
            ::unlink(copy.c_str());
    }

    if (!proceed(Step::Replace, none))
        return false;
    // Renaming within one folder swaps the name in a single step, so a reader finds either the old
    // file or the new one, never a partial one.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        engine::log("Cannot replace {}", path.string());
        ::unlink(temporary.c_str());
        return false;
    }
    // The target and its previous version lie in the same folder, so one flush covers both
    // renames.
    return syncFolder(folder);
}

std::optional<std::string> read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return content;
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& path)
{
    for (int number = 1; number < 1000; ++number) {
        std::filesystem::path aside = path.string() + ".damaged" + std::to_string(number);
        std::error_code error;
        // `rename` would silently overwrite an existing copy, so taken names are skipped: with
        // `.damaged1` and `.damaged2` present the file becomes `.damaged3`.
        if (std::filesystem::exists(aside, error))
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0)
            return std::nullopt;
        syncFolder(path.parent_path());
        engine::log("{} cannot be read; kept as {}", path.string(), aside.string());
        return aside;
    }
    return std::nullopt;
}

} // namespace durable
