#pragma once

#include <filesystem>

namespace host {

/// Held by the one game that uses a writable folder; released when the process ends, however it ends.
class InstanceLock {
public:
    /// Tries to take the folder's lock; see `isHeld`.
    explicit InstanceLock(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// False when another game holds the folder, or the lock file cannot be made.
    bool isHeld() const { return held; }

private:
    int descriptor = -1;
    bool held = false;
};

} // namespace host
