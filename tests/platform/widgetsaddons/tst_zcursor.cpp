// Auto-hiding of the mouse pointer, driven by real input: key presses and
// pointer moves are injected into the X server (XTest) and what the server
// shows is read back from it (XFixes), not from Qt.

#include <VantroWidgetsAddons/zcursor.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <windowfocus.h>
#include <xserver.h>

namespace
{
// Counts the key releases a widget receives: the last event of a key
// injected into the server, so a safe point to look at the result.
class KeyReleaseCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

}

// An application's own event filter that hands the events on, as
// setAutoHideCursor(widget, true, true) expects.
class ForwardingFilter : public QObject
{
public:
    int forwarded = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ++forwarded;
        ZCursor::autoHideEventFilter(watched, event);
        return QObject::eventFilter(watched, event);
    }
};

class tst_ZCursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hidesWhileTyping_data();
    void hidesWhileTyping();
    void customEventFilter();

private:
    XServer m_server;
};

void tst_ZCursor::initTestCase()
{
    QVERIFY2(m_server.isValid(), "the X server offers no XTest or XFixes");
}

void tst_ZCursor::hidesWhileTyping_data()
{
    QTest::addColumn<bool>("scrollArea");
    QTest::newRow("text edit (pointer over its viewport)") << true;
    QTest::newRow("line edit") << false;
}

void tst_ZCursor::hidesWhileTyping()
{
    QFETCH(bool, scrollArea);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *watched = nullptr;
    QWidget *pointerWidget = nullptr;
    if (scrollArea) {
        auto *edit = new QTextEdit(&window);
        edit->setTabChangesFocus(true);
        watched = edit;
        pointerWidget = edit->viewport();
    } else {
        watched = new QLineEdit(&window);
        pointerWidget = watched;
    }
    layout->addWidget(watched);
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    window.resize(400, 300);
    window.move(50, 50);
    QVERIFY(QueloraTest::showAndFocus(&window, watched));
    KeyReleaseCounter releases;
    watched->installEventFilter(&releases);
    const auto text = [watched] {
        if (auto *edit = qobject_cast<QTextEdit *>(watched))
            return edit->toPlainText();
        return static_cast<QLineEdit *>(watched)->text();
    };
    const auto tap = [&](XServer::Key symbol) {
        const int before = releases.count;
        m_server.tap(symbol);
        return QTest::qWaitFor([&] { return releases.count > before; });
    };
    const Qt::CursorShape ownShape = pointerWidget->cursor().shape();

    const QPoint centre = pointerWidget->mapToGlobal(pointerWidget->rect().center());
    m_server.movePointer(centre);
    QTRY_VERIFY(pointerWidget->underMouse());
    QTRY_VERIFY(m_server.pointerVisible());

    ZCursor::setAutoHideCursor(watched, true);

    // Typing hides it.
    QVERIFY(tap('a'));
    QCOMPARE(text(), QStringLiteral("a"));
    QTRY_VERIFY(!m_server.pointerVisible());

    // A modifier alone is no typing.
    m_server.movePointer(centre + QPoint(3, 3));
    QTRY_VERIFY(m_server.pointerVisible());
    QVERIFY(tap(XServer::Shift));
    QVERIFY(m_server.pointerVisible());
    QCOMPARE(pointerWidget->cursor().shape(), ownShape);

    // Moving the mouse shows it again, with the widget's own shape.
    QVERIFY(tap('b'));
    QTRY_VERIFY(!m_server.pointerVisible());
    m_server.movePointer(centre + QPoint(8, 5));
    QTRY_VERIFY(m_server.pointerVisible());
    QCOMPARE(pointerWidget->cursor().shape(), ownShape);

    // Losing the focus shows it again.
    QVERIFY(tap('c'));
    QTRY_VERIFY(!m_server.pointerVisible());
    m_server.tap(XServer::Tab);
    QTRY_VERIFY(other->hasFocus());
    QTRY_VERIFY(m_server.pointerVisible());
    QCOMPARE(pointerWidget->cursor().shape(), ownShape);

    // Leaving the window shows it again.
    watched->setFocus();
    QTRY_VERIFY(watched->hasFocus());
    QVERIFY(tap('d'));
    QTRY_VERIFY(!m_server.pointerVisible());
    m_server.movePointer(window.frameGeometry().bottomRight() + QPoint(200, 200));
    QTRY_VERIFY(!pointerWidget->underMouse());
    QTRY_COMPARE(pointerWidget->cursor().shape(), ownShape);
    m_server.movePointer(centre);
    QTRY_VERIFY(pointerWidget->underMouse());
    QTRY_VERIFY(m_server.pointerVisible());
    QCOMPARE(text(), QStringLiteral("abcd"));

    // Switched off, typing leaves it alone.
    ZCursor::setAutoHideCursor(watched, false);
    QVERIFY(tap('e'));
    QCOMPARE(text(), QStringLiteral("abcde"));
    QVERIFY(m_server.pointerVisible());
    QCOMPARE(pointerWidget->cursor().shape(), ownShape);
}

void tst_ZCursor::customEventFilter()
{
    QLineEdit edit;
    edit.resize(300, 60);
    edit.move(50, 50);
    QVERIFY(QueloraTest::showAndActivate(&edit));
    KeyReleaseCounter releases;
    edit.installEventFilter(&releases);
    const auto tap = [&](XServer::Key key) {
        const int before = releases.count;
        m_server.tap(key);
        return QTest::qWaitFor([&] { return releases.count > before; });
    };
    const QPoint centre = edit.mapToGlobal(edit.rect().center());
    m_server.movePointer(centre);
    QTRY_VERIFY(edit.underMouse());
    QTRY_VERIFY(m_server.pointerVisible());

    // ZCursor watches nothing itself: without the application's filter
    // typing changes nothing.
    ZCursor::setAutoHideCursor(&edit, true, true);
    QVERIFY(tap('a'));
    QCOMPARE(edit.cursor().shape(), Qt::IBeamCursor);

    ForwardingFilter filter;
    edit.installEventFilter(&filter);
    QVERIFY(tap('b'));
    QVERIFY(filter.forwarded > 0);
    QTRY_VERIFY(!m_server.pointerVisible());
    m_server.movePointer(centre + QPoint(4, 2));
    QTRY_VERIFY(m_server.pointerVisible());
    QCOMPARE(edit.cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    ZCursor::setAutoHideCursor(&edit, false);
}

QTEST_MAIN(tst_ZCursor)
#include "tst_zcursor.moc"
