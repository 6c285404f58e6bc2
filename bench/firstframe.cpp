// Starts a command on the X server in DISPLAY and prints one line:
//   <milliseconds from just before exec to the first frame> <peak RSS in KiB then>
// The first frame is the moment the screen's pixel at X,Y shows the colour given
// (for the quiz and the baseline, the face of the Start button): the window is
// mapped and painted. The command is then ended.
//
// usage: firstframe X Y RRGGBB COMMAND [ARGUMENT...]

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long pixelAt(Display *display, int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

long peakRssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

int fail(const char *message)
{
    std::fprintf(stderr, "firstframe: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5)
        return fail("usage: firstframe X Y RRGGBB COMMAND [ARGUMENT...]");
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const unsigned long colour = std::strtoul(argv[3], nullptr, 16);
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return fail("cannot open the display");
    if (pixelAt(display, x, y) == colour)
        return fail("the screen shows the colour before the command starts");

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[4], argv + 4);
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
    const long rss = peakRssKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    // Leave the screen as it was found, for the next run.
    while (pixelAt(display, x, y) == colour)
        usleep(100);
    std::printf("%.2f %ld\n", ms, rss);
    return 0;
}
