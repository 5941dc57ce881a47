/*
 * Drives a ZLinkDialog with simulated keys and clicks and checks the text, address, focus and
 * answer it gives back. Each test builds its own dialog on the stack and declares a Settled guard
 * directly after it. Tests that need focus or input then show the dialog and take a LinkDialogView
 * to reach its widgets. The _data functions supply rows to the test they are named after, which
 * runs once per row with a fresh dialog.
 */
#include <zlinkdialog_p.h>

#include <clearbuttons.h>
#include <windowfocus.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using QueloraTest::showAndActivate;

namespace
{

// The dialog's widgets, found where a user sees them: the two labelled
// fields in the grid and the buttons below it.
struct LinkDialogView {
    // Relies on the grid holding the link text in row 0 and the address in row 1, each with its
    // label in column 0 and its field in column 1. A change to that layout has to be followed
    // here.
    explicit LinkDialogView(ZLinkDialog *dialog)
    {
        auto *grid = dialog->findChild<QGridLayout *>();
        textLabel = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
        textField = qobject_cast<QLineEdit *>(grid->itemAtPosition(0, 1)->widget());
        urlLabel = qobject_cast<QLabel *>(grid->itemAtPosition(1, 0)->widget());
        urlField = qobject_cast<QLineEdit *>(grid->itemAtPosition(1, 1)->widget());
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ok = buttons->button(QDialogButtonBox::Ok);
        cancel = buttons->button(QDialogButtonBox::Cancel);
    }

    QLabel *textLabel = nullptr;
    QLineEdit *textField = nullptr;
    QLabel *urlLabel = nullptr;
    QLineEdit *urlField = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// An address longer than a line edit keeps by default (32767 characters),
// with markup and blanks in it.
QString longUrl()
{
    // The start has 23 characters and each round adds 15, so the loop stops after 6826 rounds at
    // 102413 characters. The last one is a blank, which matters where trimming is compared.
    QString url = QStringLiteral("https://example.org/?q=");
    while (url.size() < 100 * 1024)
        url += QStringLiteral("<b>a&b</b> \"x\" ");
    return url;
}

// Declared after a dialog, lets its clear buttons settle before it goes.
struct Settled {
    explicit Settled(QWidget *dialog)
        : window(dialog)
    {
    }
    // Locals are destroyed in reverse order, so this runs while the dialog still exists, also when
    // a failed check leaves the test early.
    ~Settled() { QueloraTest::settleClearButtons(window); }
    // Not owned; the dialog has to outlive this guard.
    QWidget *window;
};

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name.
class tst_ZLinkDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDialogAsksForTextFirst();
    void okFollowsTheTypedLinkText_data();
    void okFollowsTheTypedLinkText();
    void setLinkTextMovesOnToTheAddress_data();
    void setLinkTextMovesOnToTheAddress();
    void textIsTrimmedAndAddressKeptAsTyped();
    void emptyAddressIsAccepted();
    void longAddressComesBackWhole();
    void pastedLongAddressComesBackWhole();
    void answers_data();
    void answers();
    void returnWithoutLinkTextDoesNotAccept();
};

void tst_ZLinkDialog::newDialogAsksForTextFirst()
{
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manage Link"));
    QVERIFY(dialog.isModal());
    QCOMPARE(view.textLabel->text(), QStringLiteral("Link Text:"));
    QCOMPARE(view.urlLabel->text(), QStringLiteral("Link URL:"));
    QVERIFY(!view.textLabel->buddy());
    QVERIFY(!view.urlLabel->buddy());
    QVERIFY(view.textField->isClearButtonEnabled());
    QVERIFY(view.urlField->isClearButtonEnabled());
    QVERIFY(!view.ok->isEnabled());
    QVERIFY(view.cancel->isEnabled());
    // Focus may arrive only once events have been processed, so the comparison is retried rather
    // than made once.
    QTRY_COMPARE(QApplication::focusWidget(), view.textField);
}

void tst_ZLinkDialog::okFollowsTheTypedLinkText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("okEnabled");
    // OK needs at least one character that is not white space: three blanks leave it disabled, two
    // blanks and an x enable it.
    QTest::newRow("blanks only") << QStringLiteral("   ") << false;
    QTest::newRow("a tab") << QStringLiteral("\t") << false;
    QTest::newRow("one visible character after blanks") << QStringLiteral("  x") << true;
    QTest::newRow("a word") << QStringLiteral("Test") << true;
}

void tst_ZLinkDialog::okFollowsTheTypedLinkText()
{
    QFETCH(QString, typed);
    QFETCH(bool, okEnabled);
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    // Tab moves the focus on in a dialog; put it into the field directly.
    if (typed == QLatin1String("\t"))
        view.textField->insert(typed);
    else
        QTest::keyClicks(view.textField, typed);
    // Confirms that the input arrived unaltered, so the check of OK judges the row's text and not
    // a part of it.
    QCOMPARE(view.textField->text(), typed);
    QCOMPARE(view.ok->isEnabled(), okEnabled);
    // The address never enables OK on its own.
    view.textField->clear();
    QTest::keyClicks(view.urlField, QStringLiteral("https://example.org"));
    QVERIFY(!view.ok->isEnabled());
}

void tst_ZLinkDialog::setLinkTextMovesOnToTheAddress_data()
{
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<bool>("focusOnAddress");
    QTest::addColumn<bool>("okEnabled");
    // A visible text sends the focus on to the address; an empty or blank one leaves it on the
    // link text, with OK disabled.
    QTest::newRow("a text") << QStringLiteral("Test") << true << true;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("blanks") << QStringLiteral("  ") << false << false;
}

void tst_ZLinkDialog::setLinkTextMovesOnToTheAddress()
{
    QFETCH(QString, linkText);
    QFETCH(bool, focusOnAddress);
    QFETCH(bool, okEnabled);
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    // Set before showing, because the row is about where the focus lands when the dialog appears.
    dialog.setLinkText(linkText);
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QCOMPARE(view.ok->isEnabled(), okEnabled);
    QTRY_COMPARE(QApplication::focusWidget(), focusOnAddress ? view.urlField : view.textField);
    // The user types the address at once.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    // In the empty and blank rows the keys went into the link text field, so the address has to
    // stay empty.
    QCOMPARE(dialog.linkUrl(), focusOnAddress ? QStringLiteral("typed") : QString());
}

void tst_ZLinkDialog::textIsTrimmedAndAddressKeptAsTyped()
{
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QTest::keyClicks(view.textField, QStringLiteral("  Test  "));
    QTest::keyClicks(view.urlField, QStringLiteral("  https://example.org/a b  "));
    // Only the link text loses its outer blanks; the address keeps them as well as the one inside
    // it.
    QCOMPARE(dialog.linkText(), QStringLiteral("Test"));
    QCOMPARE(dialog.linkUrl(), QStringLiteral("  https://example.org/a b  "));
}

void tst_ZLinkDialog::emptyAddressIsAccepted()
{
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QTest::keyClicks(view.textField, QStringLiteral("Test"));
    QVERIFY(view.ok->isEnabled());
    // The spy has to exist before the click, or it would miss the signal.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(view.ok, Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.linkUrl(), QString());
    QCOMPARE(dialog.linkText(), QStringLiteral("Test"));
}

void tst_ZLinkDialog::longAddressComesBackWhole()
{
    const QString url = longUrl();
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    // The dialog is not shown here, so the setters and getters alone have to carry the full
    // length.
    dialog.setLinkUrl(url);
    dialog.setLinkText(url);
    QCOMPARE(dialog.linkUrl(), url);
    // The address ends in a blank, so the link text comes back one character shorter than the
    // address.
    QCOMPARE(dialog.linkText(), url.trimmed());
}

void tst_ZLinkDialog::pastedLongAddressComesBackWhole()
{
    const QString url = longUrl();
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    // A link text is needed first: it is what makes the address field take the focus that is
    // awaited below.
    dialog.setLinkText(QStringLiteral("Test"));
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QTRY_COMPARE(QApplication::focusWidget(), view.urlField);
    QApplication::clipboard()->setText(url);
    QTest::keyClick(view.urlField, Qt::Key_V, Qt::ControlModifier);
    // Comparing the sizes first reports a cut address as two numbers instead of two very long
    // strings.
    QCOMPARE(dialog.linkUrl().size(), url.size());
    QCOMPARE(dialog.linkUrl(), url);
}

void tst_ZLinkDialog::answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    // Results are kept as int because that is what finished() carries.
    QTest::newRow("OK") << QStringLiteral("ok") << int(QDialog::Accepted);
    QTest::newRow("Return") << QStringLiteral("return") << int(QDialog::Accepted);
    QTest::newRow("Cancel") << QStringLiteral("cancel") << int(QDialog::Rejected);
    QTest::newRow("Escape") << QStringLiteral("escape") << int(QDialog::Rejected);
    QTest::newRow("window closed") << QStringLiteral("close") << int(QDialog::Rejected);
}

void tst_ZLinkDialog::answers()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    dialog.setLinkText(QStringLiteral("Test"));
    dialog.setLinkUrl(QStringLiteral("https://example.org"));
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Return and Escape are sent to the address field, so they also show that the field lets them
    // through to the dialog. The final branch serves the "close" row.
    if (answer == QLatin1String("ok"))
        QTest::mouseClick(view.ok, Qt::LeftButton);
    else if (answer == QLatin1String("return"))
        QTest::keyClick(view.urlField, Qt::Key_Return);
    else if (answer == QLatin1String("cancel"))
        QTest::mouseClick(view.cancel, Qt::LeftButton);
    else if (answer == QLatin1String("escape"))
        QTest::keyClick(view.urlField, Qt::Key_Escape);
    else
        dialog.close();
    // Each way out has to announce itself once, not once for the button and again for the closing
    // window.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), result);
    QVERIFY(!dialog.isVisible());
}

void tst_ZLinkDialog::returnWithoutLinkTextDoesNotAccept()
{
    ZLinkDialog dialog(nullptr);
    const Settled settled(&dialog);
    QVERIFY(showAndActivate(&dialog));
    const LinkDialogView view(&dialog);
    QTest::keyClicks(view.textField, QStringLiteral("  "));
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::keyClick(view.textField, Qt::Key_Return);
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog.isVisible());
    // One visible character and Return accepts.
    QTest::keyClicks(view.textField, QStringLiteral("a"));
    // The same spy goes from 0 to 1, which shows that it was listening when Return was refused.
    QTest::keyClick(view.textField, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    // The field now holds two blanks and an a; trimming leaves the a.
    QCOMPARE(dialog.linkText(), QStringLiteral("a"));
}

// The Q_OBJECT class is declared in this source file, so its moc output is included below, after
// the declaration it needs.
QTEST_MAIN(tst_ZLinkDialog)
#include "tst_zlinkdialog.moc"
