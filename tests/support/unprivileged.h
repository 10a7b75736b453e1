#pragma once

// Permission faults cannot be shown as root, who may write anywhere: a test program run as root
// continues as the unprivileged user "nobody". Returns false if that switch failed.
bool dropRootPrivileges();
