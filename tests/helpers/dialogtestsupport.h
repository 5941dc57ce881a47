#ifndef QUELORA_TEST_DIALOGTESTSUPPORT_H
#define QUELORA_TEST_DIALOGTESTSUPPORT_H

// Finding the widgets of the find and replace dialogs the way a user does
// (by their labels) and answering their pop-up menus.

#include <VantroCompletion/zhistorycombobox.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace DialogTest
{

template<typename Button>
Button *buttonLabelled(const QWidget *dialog, const QString &label)
{
    const auto buttons = dialog->findChildren<Button *>();
    for (Button *button : buttons) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

inline QCheckBox *checkBox(const QWidget *dialog, const QString &label)
{
    return buttonLabelled<QCheckBox>(dialog, label);
}

inline QPushButton *pushButton(const QWidget *dialog, const QString &label)
{
    return buttonLabelled<QPushButton>(dialog, label);
}

inline QPushButton *okButton(const QWidget *dialog)
{
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

inline QPushButton *closeButton(const QWidget *dialog)
{
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(QDialogButtonBox::Close) : nullptr;
}

inline QLabel *label(const QWidget *dialog, const QString &text)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (QLabel *candidate : labels) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The history combo box a label names (its buddy).
inline ZHistoryComboBox *combo(const QWidget *dialog, const QString &labelText)
{
    const QLabel *found = label(dialog, labelText);
    return found ? qobject_cast<ZHistoryComboBox *>(found->buddy()) : nullptr;
}

inline QLineEdit *field(const QWidget *dialog, const QString &labelText)
{
    ZHistoryComboBox *box = combo(dialog, labelText);
    return box ? box->lineEdit() : nullptr;
}

inline QLineEdit *findField(const QWidget *dialog)
{
    return field(dialog, QStringLiteral("&Text to find:"));
}

inline QLineEdit *replacementField(const QWidget *dialog)
{
    return field(dialog, QStringLiteral("Replace&ment text:"));
}

// The control that has the focus; a combo box stands for its line edit.
inline QWidget *focusedControl()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && qobject_cast<ZHistoryComboBox *>(focused->parentWidget()))
        return focused->parentWidget();
    return focused;
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks once control is back in the event loop. Used from inside a
// ModalAnswerer action when the click opens another modal box: that box can
// only be answered after the action has returned.
inline void clickLater(QAbstractButton *button)
{
    QTimer::singleShot(0, button, [button] { click(button); });
}

// Replaces a field's text as a user does: select everything, then type.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Replaces a field's text as a user pastes it: select everything, then the
// paste shortcut.
inline void pasteInto(QLineEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// How the dialogs refuse an expression: their own sentence, then the
// regular-expression library's reason (as Qt reports it) and the offset in
// the pattern where it stopped.
inline QString invalidPatternMessage(const QString &pattern, int offset)
{
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    return QStringLiteral("Invalid PCRE pattern syntax.\n") + expression.errorString()
        + QStringLiteral(" at offset ") + QString::number(offset) + QLatin1Char('.');
}

inline bool isInvalidPatternMessage(const QString &text)
{
    return text.startsWith(QLatin1String("Invalid PCRE pattern syntax.\n"));
}

// Moves the cursor as a user does: Home, then Right up to position, then
// Shift+Right over selectionLength characters.
inline void placeCursor(QLineEdit *edit, int position, int selectionLength = 0)
{
    QTest::keyClick(edit, Qt::Key_Home);
    for (int i = 0; i < position; ++i)
        QTest::keyClick(edit, Qt::Key_Right);
    for (int i = 0; i < selectionLength; ++i)
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
}

// Shows the dialog and makes it the active window, so that keys reach its
// focus widget. Without a window manager the X server does not give the
// focus again to a window that was hidden and shown again, so the
// application is then told directly, as a window manager's focus change
// would tell it. (QTest::qWaitForWindowActive() alone is also content when
// only the dialog's transient parent is active.)
inline bool showAndActivate(QDialog *dialog)
{
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowExposed(dialog))
        return false;
    if (QApplication::activeWindow() != dialog)
        QApplication::setActiveWindow(dialog);
    return QApplication::activeWindow() == dialog;
}

} // namespace DialogTest

#endif
