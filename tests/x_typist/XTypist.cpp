// Types on the X server named by DISPLAY as a keyboard would, through the XTEST extension: each
// argument is either a key's name ("Tab", "Return"), plain text of lower-case letters and digits,
// typed one key at a time to whichever window has the keyboard, "click:<x>,<y>": the pointer
// moved to that point of the screen and the left button pressed and released there, as a mouse
// does, or "hold:<key>:<ms>": the key held down that long and let go, the X server repeating it
// meanwhile as it repeats a keyboard's (on a bare server after 660 ms, every 40 ms). With --focus,
// the window of that id gets the keyboard first, as a window manager gives it to a window that has
// just appeared (a bare X server has none). Ends 0 once every event went out.
//
//   tess_x_typist [--focus <window id>] ada Tab s3cret Return click:640,512 hold:space:1500

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool press(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0) return false;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    return true;
}

// "click:<x>,<y>" with both numbers whole and not negative; false for any other word.
bool clickAt(const std::string& word, int& x, int& y) {
    char end = 0;
    return std::sscanf(word.c_str(), "click:%d,%d%c", &x, &y, &end) == 2 && x >= 0 && y >= 0;
}

bool click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

// "hold:<key>:<ms>" with a key's name and a whole number of milliseconds up to a minute.
bool holdOf(const std::string& word, KeySym& key, int& ms) {
    char name[64] = {};
    char end = 0;
    if (std::sscanf(word.c_str(), "hold:%63[^:]:%d%c", name, &ms, &end) != 2 || ms < 0 || ms > 60000) return false;
    key = XStringToKeysym(name);
    return key != NoSymbol;
}

// Down as a finger holds it: the server repeats the key itself, as it does a keyboard's, with a
// release and a press of one instant, until it is let go.
bool hold(Display* display, KeySym symbol, int ms) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0) return false;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool plain(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool type(Display* display, const std::string& word) {
    if (int x = 0, y = 0; clickAt(word, x, y)) return click(display, x, y);
    if (KeySym key = NoSymbol; word.rfind("hold:", 0) == 0) {
        int ms = 0;
        return holdOf(word, key, ms) && hold(display, key, ms);
    }
    if (const KeySym named = XStringToKeysym(word.c_str()); named != NoSymbol && word.size() > 1) {
        return press(display, named);
    }
    for (const char c : word) {
        if (!plain(c) || !press(display, static_cast<KeySym>(c))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fputs("tess_x_typist: no X server\n", stderr);
        return 2;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor)) {
        std::fputs("tess_x_typist: the server has no XTEST\n", stderr);
        return 2;
    }
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--focus") == 0) {
        const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
        XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
        XSync(display.get(), False);
        first = 3;
    }
    // Where the keys go, for a test that finds them lost.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display.get(), &focus, &revert);
    std::fprintf(stderr, "tess_x_typist: the keyboard's focus is %s\n",
                 focus == PointerRoot ? "under the pointer" : focus == None ? "nowhere" : "a window");
    for (int i = first; i < argc; ++i) {
        if (!type(display.get(), argv[i])) {
            std::fprintf(stderr, "tess_x_typist: cannot type \"%s\"\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
