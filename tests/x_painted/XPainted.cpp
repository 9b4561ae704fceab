// Waits until a process's window is painted on the X server named by DISPLAY, as a user would
// first see it: a top-level window carrying the process's id (_NET_WM_PID, which Qt sets), mapped,
// and showing more colours than an unpainted window does (at most the root's two, as the server
// shows what lies under a window nobody painted yet). Ends 0 once it is, 1 when the time ran out
// or the process ended first. Once painted it prints, in nanoseconds, the moment it saw the paint
// (the steady clock, which every process here shares) and the process's main thread's time on a
// processor and waiting for one, as the kernel counts them (schedstat): what is left of the start
// is what the main thread slept, which load does not stretch.
//
//   tess_x_painted <pid> <limit in ms>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A window that goes away while it is looked at is no error here.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

unsigned long pidOf(Display* display, Window window, Atom pidAtom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        pid = *reinterpret_cast<unsigned long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
}

bool painted(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    std::unordered_set<unsigned long> colours;
    for (int y = 0; y < attributes.height && colours.size() <= 2; y += 2) {
        for (int x = 0; x < attributes.width && colours.size() <= 2; x += 2) colours.insert(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours.size() > 2;
}

bool anyPainted(Display* display, unsigned long pid, Atom pidAtom) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) found = pidOf(display, children[i], pidAtom) == pid && painted(display, children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

// "<moment> <on a processor> <waiting for one>", or an empty line when the thread is gone.
std::string paintedLine(unsigned long pid) {
    const auto moment = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    unsigned long long ran = 0;
    unsigned long long waited = 0;
    if (!(schedstat >> ran >> waited)) return "\n";
    return std::to_string(moment.count()) + " " + std::to_string(ran) + " " + std::to_string(waited) + "\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: tess_x_painted <pid> <limit in ms>\n", stderr);
        return 2;
    }
    const auto pid = std::strtoul(argv[1], nullptr, 10);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10));
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fputs("tess_x_painted: no X server\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Atom pidAtom = XInternAtom(display.get(), "_NET_WM_PID", False);
    while (std::chrono::steady_clock::now() < deadline) {
        if (anyPainted(display.get(), pid, pidAtom)) {
            std::fputs(paintedLine(pid).c_str(), stdout);
            return 0;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 1;
}
