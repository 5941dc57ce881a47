#ifndef BENCHREPLACEALL_H
#define BENCHREPLACEALL_H

// What the replace-all benchmarks share: the text, the shown editor, the
// search context's replace-all and the loop a Qt developer writes by hand,
// each timed from the call to the event loop being idle again.

#include <zsearchcontext.h>
#include <zsearchsettings.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLatin1Char>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QVector>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BenchReplaceAll
{
// A length-changing replacement of a plain word.
inline QString pattern()
{
    return QStringLiteral("needle");
}

inline QString replacement()
{
    return QStringLiteral("thimble");
}

// About megabytes MiB of short lines, "needle" on each: 14,000 per MiB.
inline QString documentText(int megabytes)
{
    const int size = megabytes * 1024 * 1024;
    QString all;
    all.reserve(size + 128);
    for (int i = 0; all.size() < size; ++i) {
        all += QStringLiteral("line %1 lorem ipsum dolor sit amet, consectetur adipiscing needle elit\n")
                   .arg(i, 6, 10, QLatin1Char('0'));
    }
    return all;
}

// Writes text to path as UTF-8, for a peer that runs in a process of its own.
inline bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// A plain text editor on screen, as a user has it; one never shown has no
// layout to update, which leaves the edits alone in the figures.
inline std::unique_ptr<QTextEdit> editor(bool shown = true)
{
    std::unique_ptr<QTextEdit> edit(new QTextEdit);
    edit->setAcceptRichText(false);
    edit->resize(800, 600);
    if (shown) {
        edit->show();
        if (!QTest::qWaitForWindowExposed(edit.get()))
            qWarning("The editor was not shown; the figures mean little.");
    }
    return edit;
}

// Loads text into the editor with its layout done and an empty undo stack.
inline void load(QTextEdit *edit, const QString &text)
{
    edit->setPlainText(text);
    edit->document()->pageCount();
    QApplication::processEvents();
}

// The elapsed time of work and of the events it leaves behind (layout,
// painting), in nanoseconds.
template<typename Work>
qint64 timeToIdle(Work work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QApplication::processEvents();
    return clock.nsecsElapsed();
}

// Positions from the plain text, then cursor edits from the last match to
// the first inside one edit block. Returns the number of replacements.
inline int handLoop(QTextEdit *edit, const QString &word, const QString &replacement)
{
    const QString text = edit->toPlainText();
    const QRegularExpression expression(QRegularExpression::escape(word));
    QVector<QRegularExpressionMatch> matches;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext())
        matches.append(it.next());
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    for (int i = matches.size() - 1; i >= 0; --i) {
        cursor.setPosition(matches.at(i).capturedStart());
        cursor.setPosition(matches.at(i).capturedEnd(), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    return matches.size();
}

// The search context as an application uses it: bound to the editor's
// document for the editor's life (as a find bar keeps it), set to the word
// (which reads the text and starts the count), asked to replace all.
inline int contextReplaceAll(ZSearchContext &context, const QString &word, const QString &replacement)
{
    context.setSettings(ZSearchSettings(word, ZSearchSettings::CaseSensitive));
    return context.replaceAll(replacement);
}
// Our best time and each other one in milliseconds ("ours_ms",
// "<name>_ms"), and ours against each ("ours_vs_<name>").
inline void reportAgainstOurs(benchmark::State &state, qint64 ours,
                              const std::vector<std::pair<std::string, qint64>> &others)
{
    state.counters["ours_ms"] = double(ours) / 1e6;
    for (const auto &other : others) {
        state.counters[other.first + "_ms"] = double(other.second) / 1e6;
        state.counters["ours_vs_" + other.first] = double(ours) / double(other.second);
    }
}

// The main of a benchmark that shows widgets: offscreen without a display.
inline int runWithApplication(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
} // namespace BenchReplaceAll

#endif
