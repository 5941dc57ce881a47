/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_WATCHEDEDIT_P_H
#define ORTHON_WATCHEDEDIT_P_H

#include <QPointer>

class QEvent;
class QTextEdit;

namespace Orthon
{

// A QTextEdit that the spell layer decorates but does not own. Its children
// (our highlighter and decorator among them) are destroyed from inside
// ~QWidget, when the object is no longer a QTextEdit and its destroyed()
// signal has not yet come: from then on the edit must not be used, nor a
// QPointer<QTextEdit> to it read.
class WatchedEdit
{
public:
    explicit WatchedEdit(QTextEdit *edit);

    // The edit, or null once it is gone or its destruction has begun.
    QTextEdit *get() const;
    // The edit as a QObject, safe to use until ~QObject (to disconnect).
    QObject *object() const { return m_editObject; }
    bool isEdit(const QObject *object) const;
    bool isViewport(const QObject *object) const;

    void watch(QObject *filter) const;
    // To be called from filter's eventFilter() with every event it sees.
    void noteEvent(const QObject *watched, const QEvent *event);

private:
    bool isBeingDestroyed() const;

    QTextEdit *const m_edit;
    // QObject guards: reading a QPointer<QTextEdit> downcasts.
    const QPointer<QObject> m_editObject;
    const QPointer<QObject> m_viewport;
    bool m_destroyEventSeen = false;
};

} // namespace Orthon

#endif
