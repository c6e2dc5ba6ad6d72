#include "host/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

namespace {

constexpr const char* lockName = "instance.lock";
constexpr mode_t permissions = 0644;

} // namespace

InstanceLock::InstanceLock(const std::filesystem::path& folder)
{
    // An advisory lock on an open file: the system drops it when the process dies, so no stale lock is left.
    descriptor = ::open((folder / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, permissions);
    held = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

InstanceLock::~InstanceLock()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace host
