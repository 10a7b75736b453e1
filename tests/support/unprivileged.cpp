/*
 * If the process runs as root, it switches to the user and group numbered nobody.
 */
#include "unprivileged.h"

#include <grp.h>
#include <unistd.h>

bool dropRootPrivileges()
{
    if (geteuid() != 0)
        return true;
    constexpr uid_t nobody = 65534;
    // Groups and the group id go first, because once the user id is changed the process may no
    // longer change them.
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}
