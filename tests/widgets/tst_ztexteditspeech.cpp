// Speaking on a machine where speech cannot work. The program's plug-in path
// is an empty folder, set before anything asks for a speech engine (Qt keeps
// the list of engines it found first), so no engine can load, as on a machine
// without one installed. The user asks through the context menu and must be
// told why nothing is heard. This is a program of its own because the
// plug-in path and the engine list are the whole process's.

#include <ztextedit.h>

#include <popupmenuchooser.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

class tst_ZTextEditSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void speakingWithoutAnEngineTellsWhy_data();
    void speakingWithoutAnEngineTellsWhy();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_emptyPluginDir;
};

void tst_ZTextEditSpeech::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_emptyPluginDir.isValid());
    QCoreApplication::setLibraryPaths({m_emptyPluginDir.path()});
    QVERIFY(QTextToSpeech::availableEngines().isEmpty());
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZTextEditSpeech::cleanup()
{
    QueloraTest::switchLanguage("");
}

void tst_ZTextEditSpeech::speakingWithoutAnEngineTellsWhy_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << QByteArray() << QStringLiteral("Speak Text")
                             << QStringLiteral("The text cannot be spoken: no speech engine is installed.");
    QTest::newRow("German") << QByteArray("de") << QStringLiteral("Text vorlesen")
                            << QStringLiteral(
                                   "Der Text kann nicht vorgelesen werden: Es ist keine Sprachausgabe installiert.");
}

void tst_ZTextEditSpeech::speakingWithoutAnEngineTellsWhy()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    QueloraTest::switchLanguage(language.constData());
    ZTextEdit edit;
    edit.setPlainText(QStringLiteral("Hello there."));
    edit.resize(400, 300);
    QVERIFY(QueloraTest::showAndActivate(&edit));
    QSignalSpy errors(&edit, &ZTextEdit::speechErrorOccurred);

    // Each request is refused and each is reported once, by the same engine.
    for (int request = 1; request <= 2; ++request) {
        QueloraTest::PopupMenuChooser chooser(entry);
        const QPoint position = edit.viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, edit.viewport()->mapToGlobal(position));
        QCoreApplication::sendEvent(edit.viewport(), &event);
        QVERIFY(chooser.shown());
        // Only the entry makes the engine.
        auto *speech = edit.findChild<QTextToSpeech *>();
        QVERIFY(speech);
        QCOMPARE(edit.findChildren<QTextToSpeech *>().size(), 1);
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
        QCOMPARE(speech->state(), QTextToSpeech::Error);
#else
        QCOMPARE(speech->state(), QTextToSpeech::BackendError);
#endif
        QCOMPARE(errors.size(), request);
        QCOMPARE(errors.last().at(0).toString(), message);
    }
    // Nothing more arrives later from the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 2);
}

QTEST_MAIN(tst_ZTextEditSpeech)
#include "tst_ztexteditspeech.moc"
