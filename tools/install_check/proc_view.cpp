#include "tools/install_check/proc_view.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/install_check/report_text.h"

namespace {

// The fields of the process's stat after its command's name (which may hold
// any character, a ')' too): from its state on, empty where the stat read
// empty (the process ended as it was read); false, with why, where it could
// not be read or holds no name.
bool readStatFields(const std::string& proc, std::string& fields, int& error) {
    std::string stat;
    if (!readText(proc + "/stat", stat, error)) return false;
    fields.clear();
    if (stat.empty()) return true;
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        error = EINVAL;
        return false;
    }
    fields = stat.substr(end + 1);
    return true;
}

// The inode of the process namespace the host's kernel starts in: a
// constant of the kernel (PROC_PID_INIT_INO).
constexpr ino_t HostPidNamespace = 0xEFFFFFFCU;

}  // namespace

std::string kernelFile(const char* variable, const char* path) {
    const char* instead = std::getenv(variable);
    return instead != nullptr && *instead != '\0' ? instead : path;
}

bool deniedByTest(const std::string& path) {
    const char* paths = std::getenv("SKARN_INSTALL_CHECK_UNREADABLE");
    if (paths == nullptr) return false;
    std::istringstream words(paths);
    std::string word;
    while (words >> word)
        if (word == path) return true;
    return false;
}

bool isDenial(int error) { return error == EACCES || error == EPERM; }

bool readText(const std::string& path, std::string& text, int& error) {
    if (deniedByTest(path)) {
        error = EACCES;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = errno;
        return false;
    }
    std::ostringstream read;
    read << file.rdbuf();
    text = read.str();
    return true;
}

std::string textOf(const std::string& path) {
    std::string text;
    int error = 0;
    return readText(path, text, error) ? text : std::string();
}

bool readLink(const std::string& path, std::string& target, int& error) {
    if (deniedByTest(path)) {
        error = EACCES;
        return false;
    }
    char read[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), read, sizeof read);
    if (length < 0) {
        error = errno;
        return false;
    }
    target.assign(read, static_cast<std::size_t>(length));
    return true;
}

ProcessKind kindOf(const std::string& proc) {
    std::string fields;
    int error = 0;
    if (!readStatFields(proc, fields, error))
        return error == ENOENT || error == ESRCH ? ProcessKind::Ended : ProcessKind::Live;
    // A live process's stat is never empty: this one ended while it was read.
    if (fields.empty()) return ProcessKind::Ended;
    char state = 0;
    unsigned long flags = 0;
    if (std::sscanf(fields.c_str(), " %c %*d %*d %*d %*d %*d %lu", &state, &flags) != 2) return ProcessKind::Live;
    if (state == 'Z' || state == 'X') return ProcessKind::Ended;
    constexpr unsigned long KernelThreadFlag = 0x00200000;  // the kernel's PF_KTHREAD
    return (flags & KernelThreadFlag) != 0 ? ProcessKind::KernelThread : ProcessKind::Live;
}

std::string userOf(const std::string& proc) {
    std::istringstream status(textOf(proc + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        unsigned long uid = 0;
        if (std::sscanf(line.c_str(), "Uid: %lu", &uid) != 1) continue;
        const passwd* user = ::getpwuid(static_cast<uid_t>(uid));
        return user != nullptr ? shown(user->pw_name) : std::to_string(uid);
    }
    return "someone";
}

std::string commandOf(const std::string& proc) {
    std::string command = textOf(proc + "/comm");
    if (!command.empty() && command.back() == '\n') command.pop_back();
    return command;
}

std::string nameArgument(const std::string& proc) {
    const std::string line = textOf(proc + "/cmdline");
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find('\0', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (words[i] == "-name") return words[i + 1];
    return {};
}

std::set<long> thisProcessAndItsParents() {
    std::set<long> ancestors;
    for (long pid = ::getpid(); pid > 0 && ancestors.insert(pid).second;) {
        std::string fields;
        int error = 0;
        long parent = 0;
        if (!readStatFields("/proc/" + std::to_string(pid), fields, error) ||
            std::sscanf(fields.c_str(), " %*c %ld", &parent) != 1)
            break;
        pid = parent;
    }
    return ancestors;
}

// Kernel threads live in the host's process namespace alone, so one in
// sight shows that /proc lists every process there is; none in sight leaves
// the namespace to tell why not. Processes of other containers, and the
// host's, are out of sight of a container: so are their locks in the
// kernel's lock table.
Sight processesInSight() {
    if (DIR* processes = ::opendir("/proc")) {
        bool kernelThread = false;
        while (const dirent* entry = ::readdir(processes)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0') continue;
            if (kindOf(std::string("/proc/") + entry->d_name) == ProcessKind::KernelThread) {
                kernelThread = true;
                break;
            }
        }
        ::closedir(processes);
        if (kernelThread) return Sight::Every;
    }
    struct stat own {};
    if (deniedByTest("/proc/self/ns/pid") || ::stat("/proc/self/ns/pid", &own) != 0) return Sight::CouldNotTell;
    return own.st_ino == HostPidNamespace ? Sight::SomeHidden : Sight::OwnNamespace;
}
