#ifndef QUELORA_TEST_XSERVER_H
#define QUELORA_TEST_XSERVER_H

#include <QElapsedTimer>
#include <QPoint>

// Input injected into the X server the test runs on (XTest) and the pointer
// it shows (XFixes). Kept apart: X11's headers define names Qt uses.
class XServer
{
public:
    // A letter key by its character, or one of these.
    using Key = int;
    static const Key Shift = -1;
    static const Key Tab = -2;
    static const Key Menu = -3;
    // Pointer buttons as X numbers them.
    enum Button { LeftButton = 1, RightButton = 3 };

    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isValid() const;
    void movePointer(const QPoint &global);
    // Moves the pointer to global and presses and releases button there. A
    // click that Qt would take as the second of a double click with the one
    // before waits until it no longer can.
    void click(const QPoint &global, Button button);
    void tap(Key key);
    // Whether the pointer the server shows has any visible pixel.
    bool pointerVisible();

private:
    struct _XDisplay *m_display;
    QElapsedTimer m_sinceClick;
    Button m_lastButton = LeftButton;
};

#endif
