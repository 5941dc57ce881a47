#ifndef ZCURSOR_H
#define ZCURSOR_H

#include <VantroWidgetsAddons/vantrowidgetsaddons_export.h>

class QEvent;
class QObject;
class QWidget;

// Mouse pointer helpers for widgets people type in.
class VANTROWIDGETSADDONS_EXPORT ZCursor
{
public:
    // Hides the mouse pointer over widget while the user types and shows it
    // again when the mouse moves, the widget loses focus or the pointer
    // leaves it. With customEventFilter the widget's own event filter hands
    // its events to autoHideEventFilter() instead of ZCursor watching them.
    static void setAutoHideCursor(QWidget *widget, bool enable, bool customEventFilter = false);
    static void autoHideEventFilter(QObject *watched, QEvent *event);

private:
    ZCursor() = delete;
};

#endif
