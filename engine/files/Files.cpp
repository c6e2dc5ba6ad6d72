#include "engine/files/Files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace engine::files {

namespace {

/// The folders that a lookup tries.
struct Places {
    fs::path assetFolder;
    std::vector<fs::path> searchPaths;
    std::vector<std::string> resolutionOrder;
};

/// Where names are looked up. A lookup copies the places and searches without the lock, so that a slow disk holds
/// up no other thread.
struct Lookup {
    std::mutex mutex;
    Places places;
    fs::path writableFolder;
};

/// Never destroyed: the background queue may still read files while the process ends.
Lookup& lookup()
{
    static auto& state = *new Lookup;
    return state;
}

bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

/// Tries every folder in the order in which they are searched.
std::string search(const Places& state, const fs::path& name)
{
    auto tryFolder = [&](const fs::path& folder) -> std::string {
        for (const auto& sub : state.resolutionOrder) {
            if (auto candidate = folder / sub / name; isFile(candidate))
                return candidate.lexically_normal().string();
        }
        if (auto candidate = folder / name; isFile(candidate))
            return candidate.lexically_normal().string();
        return {};
    };
    for (const auto& folder : state.searchPaths) {
        if (auto path = tryFolder(folder); !path.empty())
            return path;
    }
    if (!state.assetFolder.empty())
        return tryFolder(state.assetFolder);
    return {};
}

/// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor(descriptor) {}
    ~Descriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor; }
    /// Closes now, reporting whether the last writes reached the file.
    bool close() { return ::close(std::exchange(descriptor, -1)) == 0; }

private:
    int descriptor;
};

bool syncFolder(const fs::path& folder)
{
    const Descriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return directory.get() >= 0 && ::fsync(directory.get()) == 0;
}

} // namespace

void setAssetFolder(const fs::path& folder)
{
    auto& state = lookup();
    const std::scoped_lock lock(state.mutex);
    state.places = {fs::absolute(folder), {}, {}};
}

void setWritableFolder(const fs::path& folder)
{
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    auto& state = lookup();
    const std::scoped_lock lock(state.mutex);
    state.writableFolder = fs::absolute(folder);
}

std::string writablePath()
{
    auto& state = lookup();
    const std::scoped_lock lock(state.mutex);
    std::string path = state.writableFolder.string();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

void addSearchPath(const fs::path& folder)
{
    auto& state = lookup();
    const std::scoped_lock lock(state.mutex);
    state.places.searchPaths.push_back(fs::absolute(folder));
}

void setResolutionOrder(std::vector<std::string> folders)
{
    auto& state = lookup();
    const std::scoped_lock lock(state.mutex);
    state.places.resolutionOrder = std::move(folders);
}

std::string fullPath(std::string_view name)
{
    if (name.empty())
        return {};
    const fs::path path(name);
    if (path.is_absolute())
        return isFile(path) ? path.string() : std::string();

    // Nothing is cached: a file written into an earlier search path must win over an asset at once.
    Places places;
    {
        auto& state = lookup();
        const std::scoped_lock lock(state.mutex);
        places = state.places;
    }
    return search(places, path);
}

bool exists(std::string_view name)
{
    return !fullPath(name).empty();
}

std::optional<std::string> read(std::string_view name)
{
    const std::string path = fullPath(name);
    if (path.empty())
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

bool writeSynced(const fs::path& path, std::string_view bytes)
{
    if (path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error)
            return false;
    }
    constexpr mode_t permissions = 0644;
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions));
    if (file.get() < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(file.get()) == 0 && file.close();
}

bool renameSynced(const fs::path& from, const fs::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    return syncFolder(to.parent_path());
}

bool writeAtomically(const fs::path& path, std::string_view bytes)
{
    // Each writer has its own temporary name, so that two threads saving the same file never share one.
    static std::atomic<unsigned> counter;
    fs::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (writeSynced(temporary, bytes) && renameSynced(temporary, path))
        return true;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

} // namespace engine::files
