// The application quits while a dialog check that the user started from the
// text edit's menu is still on screen. That dialog is a window of its own,
// and a quitting application deletes no window: without care it outlives
// everything and the leak checker reports it. A program of its own, because
// an application announces its quit only once.

#include "orthontestsupport.h"

#include <ztextedit.h>

#include <Orthon/dialog.h>

#include <popupmenuchooser.h>
#include <testlanguage.h>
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
    void dialogCheckOpenWhenTheApplicationQuits();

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

void tst_LifetimeQuit::dialogCheckOpenWhenTheApplicationQuits()
{
    const QString text = QStringLiteral("saluton kaatoo mondo");
    ZTextEdit edit(text);
    edit.setSpellCheckingLanguage(QStringLiteral("eo"));
    edit.resize(500, 300);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&edit));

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

    // The application's event loop ends, as when its window's Quit is chosen.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(dialog.isNull());
    // Quitting is not cancelling: the text stays as the user left it.
    QCOMPARE(edit.toPlainText(), text);
}

QTEST_MAIN(tst_LifetimeQuit)
#include "tst_lifetimequit.moc"
