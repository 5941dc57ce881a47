#ifndef QUELORA_TEST_WINDOWFOCUS_H
#define QUELORA_TEST_WINDOWFOCUS_H

// Bringing a window up the way a user's click on it does, so that key
// events reach it: shown, on screen, active, and (for typing) focused.

#include <QTest>
#include <QWidget>

namespace QueloraTest
{

// Shows the top-level window and waits until it is on screen and active.
// It is activated once it is on screen: the X server gives the input focus
// to mapped windows only.
inline bool showAndActivate(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Shows and activates the window, then gives the keyboard focus to focus
// (the window itself when none is given) and waits until it has it.
inline bool showAndFocus(QWidget *window, QWidget *focus = nullptr)
{
    if (!focus)
        focus = window;
    if (!showAndActivate(window))
        return false;
    focus->setFocus();
    return QTest::qWaitFor([focus] { return focus->hasFocus(); });
}

} // namespace QueloraTest

#endif
