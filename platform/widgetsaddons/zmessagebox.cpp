#include "zmessagebox.h"

#include "zstandardguiitem.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

/*!
    \namespace ZMessageBox
    \brief Modal message boxes that block until the user answers and return
    the answer.

    A box given a "don't show again" (or "don't ask again") name offers a
    check box; a remembered answer is kept in the application's settings and
    returned at once the next time, without a box.
*/

/*!
    \enum ZMessageBox::Option
    Flags that change how a box is shown, combined in ZMessageBox::Options.
    \value Notify announces the box to the desktop, as an accessibility alert.
    \value AllowLink links in the text open in the user's browser.
    \value Dangerous the secondary button is the default one.
    \value PlainCaption the caption is shown as given.
    \value NoExec shows the box and returns at once, without waiting for the answer.
    \value WindowModal the box is modal to its parent window only.
*/

/*!
    \typedef ZMessageBox::Options
    A set of ZMessageBox::Option flags.
*/

/*!
    \enum ZMessageBox::ButtonCode
    The answer of a message box.
    \value Ok the user pressed OK (or closed a box with a single button).
    \value Cancel the box could not be answered.
    \value PrimaryAction the user chose the first action.
    \value SecondaryAction the user chose the second action or closed the box.
    \value Continue the user chose to continue.
*/

namespace ZMessageBox
{
namespace
{

const QString settingsGroup()
{
    return QStringLiteral("Notification Messages");
}

// Only texts wrapped in <qt> are rich text: anything else, including text
// that happens to look like markup, is shown as written.
Qt::TextFormat formatOf(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String("<qt>"), Qt::CaseInsensitive) ? Qt::RichText
                                                                                  : Qt::PlainText;
}

bool storedAnswer(const QString &name, ButtonCode *answer)
{
    if (name.isEmpty())
        return false;
    QSettings settings;
    settings.beginGroup(settingsGroup());
    if (!settings.contains(name))
        return false;
    *answer = static_cast<ButtonCode>(settings.value(name).toInt());
    return true;
}

void storeAnswer(const QString &name, ButtonCode answer)
{
    QSettings settings;
    settings.beginGroup(settingsGroup());
    settings.setValue(name, static_cast<int>(answer));
}

QPushButton *addButton(QMessageBox *box, const ZGuiItem &item, QMessageBox::ButtonRole role)
{
    auto *button = new QPushButton(box);
    ZGuiItem::assign(button, item);
    box->addButton(button, role);
    return button;
}

QMessageBox *createBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                       const QString &caption, const QString &dontShowAgainName, Options options)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(icon);
    box->setWindowTitle(caption);
    box->setTextFormat(formatOf(text));
    box->setText(text);
    box->setWindowModality(options & WindowModal ? Qt::WindowModal : Qt::ApplicationModal);
    box->setTextInteractionFlags(options & AllowLink ? Qt::TextBrowserInteraction
                                                     : Qt::TextSelectableByMouse);
    if (!dontShowAgainName.isEmpty()) {
        box->setCheckBox(new QCheckBox(zi18nc("@option:check", "Do not show this message again")
                                           .toString(),
                                       box));
    }
    if (options & Notify) {
        // Announced once the box is on screen, so that screen readers read it.
        QTimer::singleShot(0, box, [box] {
            QAccessibleEvent event(box, QAccessible::Alert);
            QAccessible::updateAccessibility(&event);
            QApplication::alert(box);
        });
    }
    return box;
}

// Runs the box; returns the clicked button or null when the box went away
// without an answer (its parent was destroyed meanwhile).
QAbstractButton *runBox(QMessageBox *box, Options options, bool *remember)
{
    if (options & NoExec) {
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        *remember = false;
        return nullptr;
    }
    QPointer<QMessageBox> guard(box);
    box->exec();
    if (!guard)
        return nullptr;
    *remember = box->checkBox() && box->checkBox()->isChecked();
    return box->clickedButton();
}

void showSingleButton(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                      const QString &caption, const QString &name, Options options)
{
    ButtonCode stored;
    if (storedAnswer(name, &stored))
        return;
    QMessageBox *box = createBox(parent, icon, text, caption, name, options);
    addButton(box, ZStandardGuiItem::ok(), QMessageBox::AcceptRole);
    QPointer<QMessageBox> guard(box);
    bool remember = false;
    runBox(box, options, &remember);
    if (remember)
        storeAnswer(name, Ok);
    if (!(options & NoExec))
        delete guard.data();
}

} // namespace

/*!
    Shows \a text in a modal information box with one button and returns
    when the user closed it. The box is a child of \a parent, titled
    \a caption ("Information" when empty), shown as \a options say. With a
    non-empty \a dontShowAgainName the user may suppress later boxes of that
    name.
*/
void information(QWidget *parent, const QString &text, const QString &caption,
                 const QString &dontShowAgainName, Options options)
{
    showSingleButton(parent, QMessageBox::Information, text,
                     caption.isEmpty() ? zi18nc("@title:window", "Information").toString() : caption,
                     dontShowAgainName, options);
}

/*!
    Shows \a text in a modal error box, a child of \a parent titled
    \a caption ("Error" when empty) and shown as \a options say, and returns
    when the user closed it.
*/
void error(QWidget *parent, const QString &text, const QString &caption, Options options)
{
    showSingleButton(parent, QMessageBox::Critical, text,
                     caption.isEmpty() ? zi18nc("@title:window", "Error").toString() : caption,
                     QString(), options);
}

/*!
    Asks \a text in a box that is a child of \a parent, titled \a caption,
    with the buttons \a primaryAction and \a secondaryAction, shown as
    \a options say. With a non-empty \a dontAskAgainName the user may have
    the answer remembered for later questions of that name. Returns PrimaryAction when the first was
    chosen and SecondaryAction for the second one or for closing the box;
    Cancel when the box could not be answered (NoExec, or its parent went
    away while it was shown).
*/
ButtonCode questionTwoActions(QWidget *parent, const QString &text, const QString &caption,
                              const ZGuiItem &primaryAction, const ZGuiItem &secondaryAction,
                              const QString &dontAskAgainName, Options options)
{
    ButtonCode stored;
    if (storedAnswer(dontAskAgainName, &stored))
        return stored;
    QMessageBox *box = createBox(parent, QMessageBox::Question, text,
                                 caption.isEmpty() ? zi18nc("@title:window", "Question").toString()
                                                   : caption,
                                 dontAskAgainName, options);
    QPushButton *primary = addButton(box, primaryAction, QMessageBox::AcceptRole);
    QPushButton *secondary = addButton(box, secondaryAction, QMessageBox::RejectRole);
    box->setDefaultButton(options & Dangerous ? secondary : primary);
    box->setEscapeButton(secondary);
    QPointer<QMessageBox> guard(box);
    bool remember = false;
    QAbstractButton *clicked = runBox(box, options, &remember);
    ButtonCode answer = Cancel;
    if (clicked == primary)
        answer = PrimaryAction;
    else if (clicked == secondary)
        answer = SecondaryAction;
    if (remember && answer != Cancel)
        storeAnswer(dontAskAgainName, answer);
    if (!(options & NoExec))
        delete guard.data();
    return answer;
}

} // namespace ZMessageBox
