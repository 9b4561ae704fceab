#pragma once

#include <optional>
#include <string>

namespace tess {

// How the window's pictures reach an X server. Through shared memory, Qt's X backing store asks the
// server a question before each paint, to know it has read the last picture: every frame costs a
// round trip, a reply read by Qt's event thread and a wakeup of each thread. Sent through the
// socket, a small frame costs one write. The sign-in header draws small frames for as long as
// nobody signs in, and nothing the program draws is large or frequent enough for the copy to
// matter, so pictures go through the socket unless the user's environment chose already.
struct XcbSharedImages {
    static constexpr const char* kOffVariable = "QT_XCB_NO_MITSHM";

    XcbSharedImages() = delete;

    // Before the application is made: Qt reads the variable as it connects to the server.
    static void turnOffUnlessChosen();
    // The variable as the process's environment gave it (absent where unset), read at the first
    // call: programs the app starts get it back, their pictures going the way their user chose.
    static const std::optional<std::string>& chosen();
};

}  // namespace tess
