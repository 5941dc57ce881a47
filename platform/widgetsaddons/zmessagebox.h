#ifndef ZMESSAGEBOX_H
#define ZMESSAGEBOX_H

#include <VantroWidgetsAddons/vantrowidgetsaddons_export.h>

#include <VantroWidgetsAddons/zguiitem.h>

#include <QFlags>
#include <QString>

class QWidget;

// Modal message boxes that block until the user answers and return the answer.
namespace ZMessageBox
{
enum Option {
    Notify = 1,        // announce the box to the desktop (accessibility alert)
    AllowLink = 2,     // links in the text open in the user's browser
    Dangerous = 4,     // the secondary button is the default one
    PlainCaption = 8,  // the caption is shown as given
    NoExec = 16,       // show the box and return at once (the answer is not waited for)
    WindowModal = 32,  // modal to the parent window only
};
Q_DECLARE_FLAGS(Options, Option)

enum ButtonCode {
    Ok = 1,
    Cancel = 2,
    PrimaryAction = 3,
    SecondaryAction = 4,
    Continue = 5,
};

VANTROWIDGETSADDONS_EXPORT void information(QWidget *parent, const QString &text,
                                            const QString &caption = QString(),
                                            const QString &dontShowAgainName = QString(),
                                            Options options = Notify);

VANTROWIDGETSADDONS_EXPORT void error(QWidget *parent, const QString &text,
                                      const QString &caption = QString(),
                                      Options options = Notify);

VANTROWIDGETSADDONS_EXPORT ButtonCode questionTwoActions(QWidget *parent, const QString &text,
                                                         const QString &caption,
                                                         const ZGuiItem &primaryAction,
                                                         const ZGuiItem &secondaryAction,
                                                         const QString &dontAskAgainName = QString(),
                                                         Options options = Notify);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZMessageBox::Options)

#endif
