// Does to one window what a window manager does when it minimises or restores it: sets the
// window's WM_STATE to iconic (or normal) and unmaps (or maps) it. bench/idle.sh uses it on a bare
// X server, which has no window manager of its own.
//   bench_window_state <window id, decimal or 0x hex> iconic|normal
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

int main(int argc, char* argv[]) {
    constexpr std::uint32_t kNormal = 1;
    constexpr std::uint32_t kIconic = 3;
    if (argc != 3 || (std::string_view(argv[2]) != "iconic" && std::string_view(argv[2]) != "normal")) {
        std::fprintf(stderr, "usage: bench_window_state <window id> iconic|normal\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0 || id > UINT32_MAX) {
        std::fprintf(stderr, "bench_window_state: not a window id: %s\n", argv[1]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(id);
    const bool iconic = std::string_view(argv[2]) == "iconic";

    Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        std::fprintf(stderr, "bench_window_state: no X server\n");
        return 1;
    }
    const xcb_atom_t wmState = atomNamed(connection.get(), "WM_STATE");
    const std::uint32_t state[2] = {iconic ? kIconic : kNormal, XCB_WINDOW_NONE};
    using Error = std::unique_ptr<xcb_generic_error_t, decltype(&std::free)>;
    Error error(xcb_request_check(connection.get(), xcb_change_property_checked(connection.get(), XCB_PROP_MODE_REPLACE,
                                                                                window, wmState, wmState, 32, 2, state)),
                &std::free);
    if (!error) {
        const xcb_void_cookie_t cookie = iconic ? xcb_unmap_window_checked(connection.get(), window)
                                                : xcb_map_window_checked(connection.get(), window);
        error.reset(xcb_request_check(connection.get(), cookie));
    }
    if (error) std::fprintf(stderr, "bench_window_state: X error %d on window %s\n", error->error_code, argv[1]);
    return error ? 1 : 0;
}
