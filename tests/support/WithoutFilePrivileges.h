#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace velmo::testing {

// While it lives, the calling thread meets file permissions as an ordinary
// user does: a superuser's file-access capabilities leave its effective set
// (they stay permitted and come back afterwards), so a read-only folder
// refuses writes even when the tests run as root. The store's hand-driven
// runtime runs background jobs on the test's thread, so they are covered.
class WithoutFilePrivileges {
public:
    WithoutFilePrivileges()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            throw std::system_error(errno, std::generic_category(), "capget");
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        if (::syscall(SYS_capset, &header_, reduced) != 0)
            throw std::system_error(errno, std::generic_category(), "capset");
        dropped_ = true;
    }

    ~WithoutFilePrivileges()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }

    WithoutFilePrivileges(const WithoutFilePrivileges&) = delete;
    WithoutFilePrivileges& operator=(const WithoutFilePrivileges&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace velmo::testing
