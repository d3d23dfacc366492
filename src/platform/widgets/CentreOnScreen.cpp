/*
 * Computes where a top-level window should go and whether a remembered place can still be seen.
 * For centring, the frame's margins are added to the window's own size and that outer rectangle is
 * centred on the primary screen. Margins are asked for only on the xcb platform, over Qt's own
 * connection to the X server; elsewhere they count as zero. The visibility test is plain
 * arithmetic on the rectangles handed to it.
 */
#include "CentreOnScreen.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace vellicot {
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// The 0 means the server creates a name it has not met, so NONE comes back only when the request
// itself fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The reply is allocated by xcb with malloc, hence std::free. The count is in 32-bit units, so 4
// asks for at most 16 bytes. An absent property still gives a reply, with format 0, so callers
// check the format as well as the pointer.
Reply cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
    uint32_t count)
{
    return Reply(xcb_get_property_reply(connection,
                     xcb_get_property(connection, 0, window, property, type, 0, count), nullptr),
        &std::free);
}

bool managerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted)
{
    const Reply supported = cardinals(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (!supported || supported->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The length is in bytes, four to an atom: 280 bytes are 70 atoms.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// The frame the window manager will put around the window, which it tells in
// _NET_FRAME_EXTENTS once asked with _NET_REQUEST_FRAME_EXTENTS. A manager that
// does not answer within a moment leaves the window placed by its inner size.
QMargins askedFrameExtents(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return {};
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if there is none yet; the request needs an id even before
    // the window is mapped.
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Without the manager's support no answer would come, and the loop below would wait out its
    // whole time for nothing.
    if (screen == nullptr || !managerSupports(connection, screen->root, request))
        return {};
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The message goes to the root window with the substructure masks, which is how it reaches the
    // window manager rather than the window it names.
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The wait blocks the calling thread, for about 300 ms at worst. The steady clock keeps a
    // change of the system time from stretching it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    do {
        const Reply reply = cardinals(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
            const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            // The property's order is left, right, top, bottom, while QMargins takes left, top,
            // right, bottom: 2, 3, 30, 4 becomes QMargins(2, 30, 3, 4).
            return QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                static_cast<int>(sides[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

QMargins frameExtents(QWidget& window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return askedFrameExtents(window);
    return {};
}

}  // namespace

// For an 800x600 window with a frame of 1 left, 30 top, 1 right and 1 bottom, the outer size is
// 802x631. On a 1920x1080 screen at the origin the inner corner goes to x = 559 + 1 = 560 and y =
// 224 + 30 = 254.
void centreOnScreen(QWidget& window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QMargins frame = frameExtents(window);
    const QSize outer = window.size().grownBy(frame);
    // A window that has its native handle is placed by its inner corner.
    window.move(screen.x() + (screen.width() - outer.width()) / 2 + frame.left(),
        screen.y() + (screen.height() - outer.height()) / 2 + frame.top());
}

bool windowsArePlaced()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// One screen must show enough by itself; parts on two screens are not added up. With a title bar
// of 24, a window whose left edge is at 1900 on a lone screen 1920 wide shows 20 columns and
// fails.
bool placeIsSeen(const QRect& window, const QList<QRect>& screens, int titleBarHeight)
{
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect seen = window.intersected(screen);
        return seen.height() >= titleBarHeight && seen.width() >= titleBarHeight;
    });
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

}  // namespace vellicot
