#pragma once

#include <sys/types.h>

#include <vector>

// Memory of a process together with every process it started, the browser engine's included.
namespace ProcTree {

// The process and all its descendants that are alive now.
std::vector<pid_t> withDescendants(pid_t root);

// The proportional set size of the process and all its descendants, in KiB: shared pages are
// split between the processes that share them, so the sum counts each page once.
long pssKiB(pid_t root);

// The memory that the process and its descendants hold alone (unique set size), in KiB: unlike
// the proportional size, it does not change when other programs map the same libraries.
long ussKiB(pid_t root);

}  // namespace ProcTree
