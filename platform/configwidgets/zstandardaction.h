#ifndef ZSTANDARDACTION_H
#define ZSTANDARDACTION_H

#include <VantroConfigWidgets/vantroconfigwidgets_export.h>

#include <QAction>
#include <QString>

class QObject;

// Ready-made actions for common commands: translated text and tool tip, a
// themed icon (with fallbacks for desktops without the theme) and the
// standard shortcuts, which follow changes of the shortcut configuration.
namespace ZStandardAction
{
enum StandardAction {
    ActionNone = 0,
    Clear,
    Find,
    FindNext,
    FindPrev,
    Replace
};

// Creates the action as a child of parent (the caller may also delete it).
VANTROCONFIGWIDGETS_EXPORT QAction *create(StandardAction id, QObject *parent);
// The object name every created action carries ("edit_find", ...).
VANTROCONFIGWIDGETS_EXPORT QString name(StandardAction id);

template<typename Receiver, typename Slot>
inline QAction *create(StandardAction id, const Receiver *receiver, Slot slot, QObject *parent)
{
    QAction *action = create(id, parent);
    if (action)
        QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}

VANTROCONFIGWIDGETS_EXPORT QAction *clear(QObject *parent);
VANTROCONFIGWIDGETS_EXPORT QAction *find(QObject *parent);
VANTROCONFIGWIDGETS_EXPORT QAction *findNext(QObject *parent);
VANTROCONFIGWIDGETS_EXPORT QAction *findPrev(QObject *parent);
VANTROCONFIGWIDGETS_EXPORT QAction *replace(QObject *parent);
}

#endif
