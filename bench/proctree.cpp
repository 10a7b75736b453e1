/*
 * Measures the memory of a process and of every process below it, from Linux's /proc.
 * withDescendants reads each numeric /proc entry's parent from its stat file, then walks that
 * parent-to-children map breadth-first from the root. pssKiB and ussKiB sum fields of smaps_rollup
 * over every process in that tree; a process whose file cannot be read adds nothing.
 */
#include "proctree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace ProcTree {
namespace {

// The parent of a process from /proc/PID/stat; the command name may hold blanks and brackets,
// so the fields are read after its last closing bracket.
pid_t parentOf(const std::filesystem::path& stat)
{
    std::ifstream in(stat);
    std::string line;
    if (!std::getline(in, line))
        return -1;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 1));
    char state;
    pid_t parent = -1;
    // After the closing bracket come the state letter and then the parent pid, so ") S 1234 ..."
    // gives 1234.
    fields >> state >> parent;
    return parent;
}

}  // namespace

std::vector<pid_t> withDescendants(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t parent = parentOf(entry.path() / "stat");
        // Entries with no readable stat file are left out, and so are processes whose parent is 0.
        if (parent > 0)
            children.emplace(parent, pid_t(std::atoi(name.c_str())));
    }
    std::vector<pid_t> tree{root};
    // The vector grows while it is read, so each child found is searched in turn; an index stays
    // valid where an iterator would not after push_back.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

namespace {

// The sum of the given fields of /proc/PID/smaps_rollup over the tree.
long sumKiB(pid_t root, std::initializer_list<std::string_view> fields)
{
    long total = 0;
    for (const pid_t pid : withDescendants(root)) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string key;
        while (in >> key) {
            // Only keys ending in a colon, such as "Pss:", are matched against the field names,
            // with the colon dropped.
            if (!key.empty() && key.back() == ':' &&
                std::find(fields.begin(), fields.end(), std::string_view(key).substr(0, key.size() - 1)) != fields.end()) {
                long value = 0;
                in >> value;
                total += value;
            }
            // The rest of the line, such as the kB unit, is skipped before the next key.
            in.ignore(4096, '\n');
        }
    }
    return total;
}

}  // namespace

long pssKiB(pid_t root)
{
    return sumKiB(root, {"Pss"});
}

long ussKiB(pid_t root)
{
    // Private pages, clean or dirty, are the ones no other process shares.
    return sumKiB(root, {"Private_Clean", "Private_Dirty"});
}

}  // namespace ProcTree
