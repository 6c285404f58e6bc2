// Starts a command on the X server in DISPLAY and prints one line:
//   <ms from just before exec to the first frame> <peak RSS in KiB then> <KiB read from storage then>
// The first frame is the moment the screen's pixel at X,Y shows the colour given
// (for the quiz and the baseline, the face of the Start button): the window is
// mapped and painted. The command is then ended, and whatever it started.
//
// --evict LIST  first drops each file named in LIST (one path a line) from the
//               page cache, as any user may do with a file it can read, so the
//               start is cold; a fourth figure tells how many KiB of them stayed
//               cached (pages another process maps cannot be dropped).
// --files OUT   writes to OUT every file the command and its descendants map or
//               hold open at the first frame, one path a line.
//
// usage: firstframe [--evict LIST] [--files OUT] X Y RRGGBB COMMAND [ARGUMENT...]

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long pixelAt(Display *display, int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// The first number on the line of /proc/PID/FILE that starts with KEY, or -1.
long long procField(pid_t pid, const char *file, const std::string &key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size()));
    }
    return -1;
}

std::vector<std::string> readLines(const char *path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Written back first, since dirty pages (a file just built) cannot be dropped.
void evict(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

long long cachedKiB(const std::vector<std::string> &paths)
{
    const long page = sysconf(_SC_PAGESIZE);
    long long pages = 0;
    for (const std::string &path : paths) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void *map = mmap(nullptr, st.st_size, PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) {
                std::vector<unsigned char> resident((st.st_size + page - 1) / page);
                if (mincore(map, st.st_size, resident.data()) == 0)
                    pages += std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
                munmap(map, st.st_size);
            }
        }
        close(fd);
    }
    return pages * page / 1024;
}

// The command's descendants, children before grandchildren. Found through every
// process's parent, since /proc/PID/task/TID/children is not in every kernel.
std::vector<pid_t> descendants(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const auto nameEnd = text.rfind(')'); // the name in parentheses may hold spaces
            if (nameEnd == std::string::npos)
                continue;
            std::istringstream rest(text.substr(nameEnd + 1));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            parents.emplace_back(pid, parent);
        }
        closedir(proc);
    }
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto &[pid, parent] : parents) {
            if (parent == found[i])
                found.push_back(pid);
        }
    }
    found.erase(found.begin());
    return found;
}

void writeFiles(const char *out, pid_t root)
{
    std::vector<pid_t> pids = descendants(root);
    pids.push_back(root);
    std::set<std::string> files;
    for (pid_t pid : pids) {
        const std::string dir = "/proc/" + std::to_string(pid);
        std::ifstream maps(dir + "/maps");
        for (std::string line; std::getline(maps, line);) {
            const auto slash = line.find('/');
            if (slash != std::string::npos && line.find(" (deleted)") == std::string::npos)
                files.insert(line.substr(slash));
        }
        std::error_code error;
        for (const auto &fd : std::filesystem::directory_iterator(dir + "/fd", error)) {
            const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
            if (!error && std::filesystem::is_regular_file(target, error))
                files.insert(target.string());
        }
    }
    std::ofstream list(out);
    for (const std::string &file : files)
        list << file << '\n';
}

int fail(const char *message)
{
    std::fprintf(stderr, "firstframe: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const char *evictList = nullptr;
    const char *filesOut = nullptr;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        if (std::strcmp(argv[arg], "--evict") == 0)
            evictList = argv[arg + 1];
        else if (std::strcmp(argv[arg], "--files") == 0)
            filesOut = argv[arg + 1];
        else
            return fail("unknown option");
    }
    if (argc - arg < 4)
        return fail("usage: firstframe [--evict LIST] [--files OUT] X Y RRGGBB COMMAND [ARGUMENT...]");
    const int x = std::atoi(argv[arg]);
    const int y = std::atoi(argv[arg + 1]);
    const unsigned long colour = std::strtoul(argv[arg + 2], nullptr, 16);
    char **command = argv + arg + 3;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return fail("cannot open the display");
    if (pixelAt(display, x, y) == colour)
        return fail("the screen shows the colour before the command starts");

    std::vector<std::string> toEvict;
    long long stillCached = 0;
    if (evictList) {
        toEvict = readLines(evictList);
        if (toEvict.empty())
            return fail("nothing to evict");
        evict(toEvict);
        stillCached = cachedKiB(toEvict);
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    while (pixelAt(display, x, y) != colour) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return fail("the command ended before its first frame");
        if (Clock::now() - start > std::chrono::seconds(60))
            return fail("no first frame within 60 s");
        usleep(100);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const long long rss = procField(pid, "status", "VmHWM:");
    const long long read = procField(pid, "io", "read_bytes:");
    if (filesOut)
        writeFiles(filesOut, pid);
    // Whatever the command started goes first: a tracer, say, then finishes its log.
    for (pid_t descendant : descendants(pid))
        kill(descendant, SIGTERM);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    // Leave the screen as it was found, for the next run.
    while (pixelAt(display, x, y) == colour)
        usleep(100);
    XCloseDisplay(display);
    if (evictList)
        std::printf("%.2f %lld %lld %lld\n", ms, rss, read / 1024, stillCached);
    else
        std::printf("%.2f %lld %lld\n", ms, rss, read / 1024);
    return 0;
}
