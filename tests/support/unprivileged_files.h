#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace tallyscope::testing {

// Makes file permissions bind the calling thread for the scope, also when the tests run as the
// superuser, whom they never stop: its file-system user and group become "nobody" and "nogroup"
// (on Linux these are the thread's own, so the other threads go on as before). Folders on the way
// to a file must then be open to the group and to others, since the superuser's supplementary
// groups still count.
class UnprivilegedFiles {
public:
    UnprivilegedFiles() {
        if (::geteuid() == 0) {
            m_previousGroup = ::setfsgid(nogroup);
            m_previous = ::setfsuid(nobody);
            m_active = true;
        }
    }
    ~UnprivilegedFiles() {
        if (m_active) {
            ::setfsuid(m_previous);
            ::setfsgid(m_previousGroup);
        }
    }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

private:
    static constexpr uid_t nobody = 65534;
    static constexpr gid_t nogroup = 65534;
    int m_previous = 0;
    int m_previousGroup = 0;
    bool m_active = false;
};

} // namespace tallyscope::testing
