#include "ztoggleaction.h"
#include "ztoggleaction_p.h"

ZToggleActionPrivate::ZToggleActionPrivate(ZToggleAction *qq)
    : q_ptr(qq)
{
}

ZToggleActionPrivate::~ZToggleActionPrivate() = default;

void ZToggleActionPrivate::init()
{
    Q_Q(ZToggleAction);
    q->setCheckable(true);
}

/*!
    \class ZToggleAction
    \brief A checkable action: triggered(bool) and toggled(bool) carry the new
    state.
*/

/*!
    Creates a checkable action without text, a child of \a parent.
*/
ZToggleAction::ZToggleAction(QObject *parent)
    : ZToggleAction(*new ZToggleActionPrivate(this), parent)
{
}

/*!
    Creates a checkable action with the text \a text, a child of \a parent.
*/
ZToggleAction::ZToggleAction(const QString &text, QObject *parent)
    : ZToggleAction(*new ZToggleActionPrivate(this), parent)
{
    setText(text);
}

/*!
    Creates a checkable action with the icon \a icon and the text \a text, a
    child of \a parent.
*/
ZToggleAction::ZToggleAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZToggleAction(*new ZToggleActionPrivate(this), parent)
{
    setIcon(icon);
    setText(text);
}

/*!
    For derived actions: creates the action with \a dd, the private data of the
    derived class, which it takes ownership of.
*/
ZToggleAction::ZToggleAction(ZToggleActionPrivate &dd, QObject *parent)
    : QAction(parent)
    , d(&dd)
{
    d->init();
}

/*!
    Destroys the action.
*/
ZToggleAction::~ZToggleAction() = default;
