/*
 * Feeds pointer and key events to the X server over a display connection separate from Qt's, so
 * they reach the application as real input does. Only isValid() and the destructor allow for a
 * failed connection, so isValid() must have returned true before any other call. Xlib queues
 * requests, hence the flush that ends each input method.
 */
#include "xserver.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

XServer::XServer()
    : m_display(XOpenDisplay(nullptr))
{
}

XServer::~XServer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XServer::isValid() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor)
        && XFixesQueryExtension(m_display, &event, &error);
}

void XServer::movePointer(const QPoint &global)
{
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XFlush(m_display);
}

void XServer::click(const QPoint &global, Button button)
{
    // The timer is invalid until the first click, which therefore goes out at once, as does one
    // with the other button. The wait keeps Qt's event loop running.
    if (m_sinceClick.isValid() && button == m_lastButton) {
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // Nothing to report if it times out: the click is then just sent.
        static_cast<void>(QTest::qWaitFor([this, interval] { return m_sinceClick.elapsed() > interval; }, interval + 1000));
    }
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    XFlush(m_display);
    m_lastButton = button;
    m_sinceClick.start();
}

static KeySym keySymbol(XServer::Key key)
{
    switch (key) {
    case XServer::Shift:
        return XK_Shift_L;
    case XServer::Tab:
        return XK_Tab;
    case XServer::Menu:
        return XK_Menu;
    // A Latin letter's code equals its keysym: 'a' is 0x61, as is XK_a.
    default:
        return KeySym(key);
    }
}

void XServer::tap(Key key)
{
    const KeySym symbol = keySymbol(key);
    // A keycode names a key, not a character, so no Shift is added for a capital.
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
}

bool XServer::pointerVisible()
{
    XFixesCursorImage *image = XFixesGetCursorImage(m_display);
    if (!image)
        return false;
    bool visible = false;
    // Pixels are ARGB: 0x80000000 >> 24 gives alpha 0x80, which counts as visible.
    for (int i = 0; i < image->width * image->height && !visible; ++i)
        visible = (image->pixels[i] >> 24) != 0;
    XFree(image);
    return visible;
}
