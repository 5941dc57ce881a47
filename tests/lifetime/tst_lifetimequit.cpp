// The application ends while a dialog check that the user started from the
// text edit's menu is still on screen. That dialog is a window of its own:
// it must not keep the application running once the edit's window is
// closed, and since a quitting application deletes no window, it must not
// outlive the quit either (the leak checker would report it). An
// application quits only once, so this file makes two programs: one quits
// by closing the last window (QUELORA_QUIT_BY_CLOSING), one by quit(), as
// a Quit entry elsewhere in the application does.

#include "orthontestsupport.h"

#include <ztextedit.h>

#include <Orthon/dialog.h>

#include <popupmenuchooser.h>
#include <testlanguage.h>
#include <windowfocus.h>
#include <xserver.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

class tst_LifetimeQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void quitWithTheDialogCheckOpen();

private:
    OrthonTest::SpellEnvironment m_env;
    XServer m_server;
};

void tst_LifetimeQuit::initTestCase()
{
    QVERIFY(m_env.setUp());
    QueloraTest::useBuildTreeCatalogues();
    QVERIFY2(m_server.isValid(), "needs an X server with the XTest extension");
}

void tst_LifetimeQuit::quitWithTheDialogCheckOpen()
{
    const QString text = QStringLiteral("saluton kaatoo mondo");
    ZTextEdit edit(text);
    edit.setSpellCheckingLanguage(QStringLiteral("eo"));
    edit.resize(500, 300);
    QVERIFY(QueloraTest::showAndActivate(&edit));

    // The user right-clicks into the text and chooses the dialog check.
    QueloraTest::PopupMenuChooser chooser(QStringLiteral("Check Spelling..."));
    m_server.click(edit.viewport()->mapToGlobal(QPoint(5, 5)), XServer::RightButton);
    QVERIFY(QTest::qWaitFor([&chooser] { return chooser.shown() && !QApplication::activePopupWidget(); }));
    QPointer<Orthon::Dialog> dialog;
    QVERIFY(QTest::qWaitFor([&dialog] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *candidate = qobject_cast<Orthon::Dialog *>(window);
            if (candidate && candidate->isVisible() && candidate->windowHandle()->isExposed())
                dialog = candidate;
        }
        return !dialog.isNull();
    }));
    QVERIFY(!dialog->parent());
    QVERIFY(QTest::qWaitFor([&dialog] {
        auto *replace = dialog->findChild<QPushButton *>(QStringLiteral("replaceButton"));
        return replace && replace->isEnabled();
    }));

#ifdef QUELORA_QUIT_BY_CLOSING
    // The window closes as the demo's Quit closes it; the application quits
    // when its last window is gone.
    QTimer::singleShot(0, &edit, &QWidget::close);
#else
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
#endif
    // Should the dialog keep the application running, the guard ends the
    // loop with an error instead of letting the test hang.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(30000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(dialog.isNull());
    // Quitting is not cancelling: the text stays as the user left it.
    QCOMPARE(edit.toPlainText(), text);
}

QTEST_MAIN(tst_LifetimeQuit)
#include "tst_lifetimequit.moc"
