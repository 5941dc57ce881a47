#include "zcursor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace
{

// Where the pointer of a mouse event is on the screen; Qt 6 gives it in
// fractional pixels.
QPoint globalPointerPosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition().toPoint();
#else
    return event->globalPos();
#endif
}

// One watched widget. The pointer is shown by the viewport of a scroll
// area, so that is where the blank cursor goes.
struct Watched {
    QPointer<QWidget> widget;
    QPointer<QWidget> cursorWidget;
    bool hidden = false;
    bool hadOwnCursor = false;
    QCursor ownCursor;
    QPoint hiddenAt; // global pointer position when it was hidden
};

class AutoHider : public QObject
{
public:
    static AutoHider *instance()
    {
        static QPointer<AutoHider> hider;
        if (!hider)
            hider = new AutoHider(QCoreApplication::instance());
        return hider;
    }

    void watch(QWidget *widget, bool installFilter);
    void unwatch(QWidget *widget);
    void handle(QObject *watched, QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        handle(watched, event);
        return false;
    }

private:
    using QObject::QObject;

    Watched *entryFor(QObject *object);
    void hide(Watched &entry);
    void show(Watched &entry);

    QHash<QWidget *, Watched> m_watched;
};

QWidget *pointerWidget(QWidget *widget)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        return area->viewport();
    return widget;
}

bool isTyping(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return false;
    default:
        break;
    }
    // A key chord is a command, not typing.
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void AutoHider::watch(QWidget *widget, bool installFilter)
{
    if (m_watched.contains(widget))
        return;
    Watched entry;
    entry.widget = widget;
    entry.cursorWidget = pointerWidget(widget);
    m_watched.insert(widget, entry);
    QObject::connect(widget, &QObject::destroyed, this,
                     [this, widget] { m_watched.remove(widget); });
    if (installFilter) {
        widget->installEventFilter(this);
        if (entry.cursorWidget != widget)
            entry.cursorWidget->installEventFilter(this);
    }
}

void AutoHider::unwatch(QWidget *widget)
{
    auto it = m_watched.find(widget);
    if (it == m_watched.end())
        return;
    show(*it);
    widget->removeEventFilter(this);
    if (it->cursorWidget)
        it->cursorWidget->removeEventFilter(this);
    QObject::disconnect(widget, &QObject::destroyed, this, nullptr);
    m_watched.erase(it);
}

Watched *AutoHider::entryFor(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    auto it = m_watched.find(widget);
    if (it != m_watched.end())
        return &*it;
    // Events of a scroll area's viewport belong to the scroll area.
    auto *owner = widget->parentWidget();
    it = owner ? m_watched.find(owner) : m_watched.end();
    return it != m_watched.end() && it->cursorWidget == widget ? &*it : nullptr;
}

void AutoHider::hide(Watched &entry)
{
    QWidget *target = entry.cursorWidget;
    if (entry.hidden || !target || !entry.widget->hasFocus())
        return;
    entry.hadOwnCursor = target->testAttribute(Qt::WA_SetCursor);
    entry.ownCursor = target->cursor();
    entry.hiddenAt = QCursor::pos();
    entry.hidden = true;
    target->setCursor(Qt::BlankCursor);
}

void AutoHider::show(Watched &entry)
{
    if (!entry.hidden)
        return;
    entry.hidden = false;
    QWidget *target = entry.cursorWidget;
    if (!target)
        return;
    if (entry.hadOwnCursor)
        target->setCursor(entry.ownCursor);
    else
        target->unsetCursor();
}

void AutoHider::handle(QObject *watched, QEvent *event)
{
    Watched *entry = entryFor(watched);
    if (!entry || !entry->widget)
        return;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isTyping(static_cast<QKeyEvent *>(event)))
            hide(*entry);
        break;
    case QEvent::MouseMove:
        // Qt also sends moves of its own when widgets change under a still
        // pointer; only a pointer that really moved shows again.
        if (globalPointerPosition(static_cast<QMouseEvent *>(event)) != entry->hiddenAt)
            show(*entry);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        show(*entry);
        break;
    default:
        break;
    }
}

} // namespace

/*!
    \class ZCursor
    \brief Mouse pointer helpers for widgets people type in: the pointer hides
    while the user types.

    The class has only static functions.
*/

/*!
    Switches automatic hiding of the mouse pointer over \a widget on or off.
    While it is on the pointer disappears at the first key typed in the
    focused widget and comes back when the mouse moves or is clicked, the
    widget loses focus, or the pointer leaves the widget. \a enable switches
    it on or off; with \a customEventFilter the widget's own event filter
    hands its events to autoHideEventFilter() instead of ZCursor watching
    them. The widget is not owned.
*/
void ZCursor::setAutoHideCursor(QWidget *widget, bool enable, bool customEventFilter)
{
    if (!widget)
        return;
    if (enable)
        AutoHider::instance()->watch(widget, !customEventFilter);
    else
        AutoHider::instance()->unwatch(widget);
}

/*!
    For widgets switched on with a custom event filter: hand every event of
    the widget (and of a scroll area's viewport) to this function.
*/
void ZCursor::autoHideEventFilter(QObject *watched, QEvent *event)
{
    AutoHider::instance()->handle(watched, event);
}
