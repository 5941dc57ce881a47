// The text edit's own commands against what Qt does without them, in the
// same run. Run it on an X server (xvfb-run).
//
// - Replace-all started from the replace dialog without prompting, 13,000
//   length-changing occurrences per million characters, at 100 KB, 1 MB and
//   5 MB, until the closing message shows; against the same replacements
//   applied with cursors in one edit block to the document of a plain
//   QTextEdit (/0; /1 also puts the cursor at the last replacement and
//   scrolls to it, as the editor does), and to a QTextDocument with no view.
// - A key press through the widget's shortcut handling (a letter and its
//   deletion, and a word move) against the same keys in a plain QTextEdit.
// - Building the context menu with the spell entries and a dozen
//   dictionaries against QTextEdit's standard menu.

#include <zreplacedialog.h>
#include <ztextedit.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <memory>

namespace
{
const QString pattern = QStringLiteral("zq");
const QString replacement = QStringLiteral("xyzzy");

// Prose of short words in lines of about 70 characters, with 13 occurrences
// of the pattern per 1,000 characters.
QString documentText(int size)
{
    static const QStringList words = {QStringLiteral("the"),  QStringLiteral("cat"),   QStringLiteral("sat"),
                                      QStringLiteral("on"),   QStringLiteral("a"),     QStringLiteral("warm"),
                                      QStringLiteral("mat"),  QStringLiteral("while"), QStringLiteral("rain"),
                                      QStringLiteral("fell"), QStringLiteral("softly")};
    QRandomGenerator random(7);
    QString text;
    text.reserve(size + 100);
    int lineLength = 0;
    int occurrences = 0;
    while (text.size() < size) {
        if (occurrences * 1000 < 13 * text.size()) {
            text += pattern;
            ++occurrences;
        } else {
            text += words.at(random.bounded(words.size()));
        }
        lineLength += 5;
        if (lineLength > 70) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

QVector<int> occurrences(const QString &text)
{
    QVector<int> found;
    for (int at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + pattern.size()))
        found.append(at);
    return found;
}

// The same replacements, made with cursors in one edit block.
void replaceInDocument(QTextDocument *document, const QVector<int> &found)
{
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    int shift = 0;
    for (const int at : found) {
        cursor.setPosition(at + shift);
        cursor.setPosition(at + shift + pattern.size(), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        shift += replacement.size() - pattern.size();
    }
    cursor.endEditBlock();
}

QLineEdit *fieldLabelled(QWidget *dialog, const QString &text)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text() == text && label->buddy())
            return label->buddy()->findChild<QLineEdit *>();
    }
    return nullptr;
}

// Notes when a message box is shown, before its event loop runs (and with
// it the view's deferred layout, which the baselines do not wait for
// either).
class ShowWatcher : public QObject
{
public:
    QElapsedTimer timer;
    double seconds = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && seconds == 0 && qobject_cast<QMessageBox *>(watched))
            seconds = timer.nsecsElapsed() / 1e9;
        return false;
    }
};

// Confirms the replace dialog and measures until the closing message is
// shown, then closes it.
double timeReplaceAll(ZTextEdit *edit)
{
    edit->replace();
    auto *dialog = edit->findChild<ZReplaceDialog *>();
    // Typed, as the dialog enables its button on edits.
    for (const auto &field : {qMakePair(QStringLiteral("&Text to find:"), pattern),
                              qMakePair(QStringLiteral("Replace&ment text:"), replacement)}) {
        QLineEdit *line = fieldLabelled(dialog, field.first);
        line->clear();
        QTest::keyClicks(line, field.second);
    }
    // Every occurrence at once, without prompting.
    const auto boxes = dialog->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->text() == QLatin1String("&Prompt on replace"))
            box->setChecked(false);
    }
    QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll.stop();
            box->done(0);
        }
    });
    poll.start();
    watcher.timer.start();
    ok->click();
    qApp->removeEventFilter(&watcher);
    return watcher.seconds;
}

void BM_ReplaceAll_ZTextEdit(benchmark::State &state)
{
    const QString text = documentText(int(state.range(0)));
    ZTextEdit edit;
    edit.resize(600, 400);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit)) {
        state.SkipWithError("no window");
        return;
    }
    QString expected = text;
    expected.replace(pattern, replacement);
    for (auto _ : state) {
        edit.setPlainText(text);
        state.SetIterationTime(timeReplaceAll(&edit));
        if (edit.toPlainText() != expected) {
            state.SkipWithError("wrong result");
            break;
        }
        edit.undo();
        if (edit.toPlainText() != text) {
            state.SkipWithError("not undone by one undo");
            break;
        }
    }
    state.counters["occurrences"] = occurrences(text).size();
}

void BM_ReplaceAll_QTextEditDocument(benchmark::State &state)
{
    const QString text = documentText(int(state.range(0)));
    const QVector<int> found = occurrences(text);
    QTextEdit edit;
    edit.resize(600, 400);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit)) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        edit.setPlainText(text);
        QElapsedTimer timer;
        timer.start();
        edit.viewport()->setUpdatesEnabled(false);
        replaceInDocument(edit.document(), found);
        if (state.range(1)) {
            // As the editor leaves it: the cursor at the start of the last
            // replacement, scrolled into view, which lays the text out up
            // to there.
            QTextCursor cursor(edit.document());
            cursor.setPosition(found.last() + (found.size() - 1) * (replacement.size() - pattern.size()));
            edit.setTextCursor(cursor);
            edit.ensureCursorVisible();
        }
        edit.viewport()->setUpdatesEnabled(true);
        edit.viewport()->update();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void BM_ReplaceAll_BareDocument(benchmark::State &state)
{
    const QString text = documentText(int(state.range(0)));
    const QVector<int> found = occurrences(text);
    QTextDocument document;
    for (auto _ : state) {
        document.setPlainText(text);
        QElapsedTimer timer;
        timer.start();
        replaceInDocument(&document, found);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

template<typename Edit>
void keyPresses(benchmark::State &state)
{
    Edit edit;
    edit.setPlainText(documentText(20000));
    edit.resize(600, 400);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    if (!QTest::qWaitForWindowActive(&edit)) {
        state.SkipWithError("no active window");
        return;
    }
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(10000);
    edit.setTextCursor(cursor);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            QTest::keyClick(&edit, Qt::Key_A);
            QTest::keyClick(&edit, Qt::Key_Backspace);
        } else {
            QTest::keyClick(&edit, Qt::Key_Right, Qt::ControlModifier);
            QTest::keyClick(&edit, Qt::Key_Left, Qt::ControlModifier);
        }
    }
}

void BM_KeyPress_ZTextEdit(benchmark::State &state)
{
    keyPresses<ZTextEdit>(state);
}

void BM_KeyPress_QTextEdit(benchmark::State &state)
{
    keyPresses<QTextEdit>(state);
}

void BM_ContextMenu_ZTextEdit(benchmark::State &state)
{
    // /1: read-only, which has neither the spell nor the editing entries.
    ZTextEdit edit(QStringLiteral("Some text to check"));
    edit.setCheckSpellingEnabled(true);
    edit.setReadOnly(state.range(0) == 1);
    delete edit.mousePopupMenu(); // the speller is made once
    for (auto _ : state)
        delete edit.mousePopupMenu();
}

void BM_ContextMenu_QTextEdit(benchmark::State &state)
{
    QTextEdit edit(QStringLiteral("Some text to check"));
    for (auto _ : state)
        delete edit.createStandardContextMenu();
}
}

BENCHMARK(BM_ReplaceAll_ZTextEdit)->Arg(100 * 1000)->Arg(1000 * 1000)->Arg(5000 * 1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAll_QTextEditDocument)->ArgsProduct({{100 * 1000, 1000 * 1000, 5000 * 1000}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAll_BareDocument)->Arg(100 * 1000)->Arg(1000 * 1000)->Arg(5000 * 1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyPress_ZTextEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyPress_QTextEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContextMenu_ZTextEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContextMenu_QTextEdit)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Private settings and spell-checking set-up: the test dictionary under
    // a dozen language names.
    QTemporaryDir configuration;
    const QString hunspell = configuration.filePath(QStringLiteral("hunspell"));
    QDir().mkpath(hunspell);
    const QStringList languages = {QStringLiteral("eo"),    QStringLiteral("eo_AA"), QStringLiteral("eo_BB"),
                                   QStringLiteral("eo_CC"), QStringLiteral("eo_DD"), QStringLiteral("eo_EE"),
                                   QStringLiteral("eo_FF"), QStringLiteral("eo_GG"), QStringLiteral("eo_HH"),
                                   QStringLiteral("eo_II"), QStringLiteral("eo_JJ"), QStringLiteral("eo_KK")};
    for (const QString &language : languages) {
        for (const char *suffix : {".aff", ".dic"})
            QFile::copy(QStringLiteral(QUELORA_TEST_DATA_DIR "/hunspell/eo") + QLatin1String(suffix),
                        hunspell + QLatin1Char('/') + language + QLatin1String(suffix));
    }
    qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(configuration.path()));
    qputenv("HOME", QFile::encodeName(configuration.path()));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuration.filePath(QStringLiteral("settings")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
