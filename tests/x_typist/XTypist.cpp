// Types on the X server named by DISPLAY as a keyboard would, through the XTEST extension: each
// argument is either a key's name ("Tab", "Return") or plain text of lower-case letters and digits,
// typed one key at a time to whichever window has the keyboard. Ends 0 once every key went out.
//
//   tess_x_typist ada Tab s3cret Return

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <memory>
#include <string>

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

bool plain(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool type(Display* display, const std::string& word) {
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
    for (int i = 1; i < argc; ++i) {
        if (!type(display.get(), argv[i])) {
            std::fprintf(stderr, "tess_x_typist: cannot type \"%s\"\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
