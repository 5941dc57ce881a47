#include "watchededit_p.h"

#include <QEvent>
#include <QTextEdit>

namespace Orthon
{

WatchedEdit::WatchedEdit(QTextEdit *edit)
    : m_edit(edit)
    , m_editObject(edit)
    , m_viewport(edit ? edit->viewport() : nullptr)
{
}

QTextEdit *WatchedEdit::get() const
{
    return m_editObject && !isBeingDestroyed() ? m_edit : nullptr;
}

// ~QWidget deletes the children one by one, clearing each one's entry in
// the list before deleting it, and sends QEvent::Destroy after the last:
// whichever child goes first, from then on the list holds a null entry.
bool WatchedEdit::isBeingDestroyed() const
{
    return m_destroyEventSeen || m_editObject->children().contains(nullptr);
}

bool WatchedEdit::isEdit(const QObject *object) const
{
    return object && object == m_editObject;
}

bool WatchedEdit::isViewport(const QObject *object) const
{
    return object && object == m_viewport;
}

void WatchedEdit::watch(QObject *filter) const
{
    if (m_editObject)
        m_editObject->installEventFilter(filter);
    if (m_viewport)
        m_viewport->installEventFilter(filter);
}

void WatchedEdit::noteEvent(const QObject *watched, const QEvent *event)
{
    if (event->type() == QEvent::Destroy && isEdit(watched))
        m_destroyEventSeen = true;
}

} // namespace Orthon
