/*
 * Declares a QAction made checkable during construction: the public constructors all delegate to
 * the protected one, whose init() call sets the flag.
 */
#ifndef ZTOGGLEACTION_H
#define ZTOGGLEACTION_H

#include <VantroWidgetsAddons/vantrowidgetsaddons_export.h>

#include <QAction>

#include <memory>

class ZToggleActionPrivate;

// A checkable action: triggered(bool) and toggled(bool) carry the new state.
class VANTROWIDGETSADDONS_EXPORT ZToggleAction : public QAction
{
    Q_OBJECT

public:
    explicit ZToggleAction(QObject *parent);
    ZToggleAction(const QString &text, QObject *parent);
    ZToggleAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZToggleAction() override;

protected:
    // Pass dd as an object made with new, because d deletes it.
    ZToggleAction(ZToggleActionPrivate &dd, QObject *parent);
    const std::unique_ptr<ZToggleActionPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZToggleAction)
};

#endif
