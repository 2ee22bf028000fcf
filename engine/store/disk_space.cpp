#include "store/disk_space.h"

#include <sys/statvfs.h>

#include <cerrno>

namespace eng {

long long FreeDiskBytes(const std::string& path) {
    struct statvfs st;
    int rc;
    do {
        rc = ::statvfs(path.c_str(), &st);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return -1;
    // f_bavail, not f_bfree: the blocks kept for the system administrator are not ours to fill.
    return static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
}

}  // namespace eng
