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

ZToggleAction::ZToggleAction(QObject *parent)
    : ZToggleAction(*new ZToggleActionPrivate(this), parent)
{
}

ZToggleAction::ZToggleAction(const QString &text, QObject *parent)
    : ZToggleAction(*new ZToggleActionPrivate(this), parent)
{
    setText(text);
}

ZToggleAction::ZToggleAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZToggleAction(*new ZToggleActionPrivate(this), parent)
{
    setIcon(icon);
    setText(text);
}

ZToggleAction::ZToggleAction(ZToggleActionPrivate &dd, QObject *parent)
    : QAction(parent)
    , d(&dd)
{
    d->init();
}

ZToggleAction::~ZToggleAction() = default;
