#ifndef QUELORA_FUZZ_FUZZSUPPORT_H
#define QUELORA_FUZZ_FUZZSUPPORT_H

// What every fuzz target shares: turning the fuzzer's bytes into texts and
// options, failing loudly when an invariant breaks, and the one application
// object the widget targets need.

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QString>
#include <QVector>

#include <cstdio>
#include <cstdlib>

namespace Fuzz
{

// Code units that make matching interesting: letters in both cases, word
// and non-word characters, expression syntax, a line feed, letters whose
// case folding is special, a decimal digit outside ASCII, a combining mark,
// both halves of a surrogate pair (a letter outside the BMP) and lone ones.
inline const QVector<ushort> &alphabet()
{
    static const QVector<ushort> units = {
        'a', 'b', 'A', 'B', 'c', ' ', '_', '.', '\n', '1', '0', '\\', '(', ')', '*', '+',
        '?', '[', ']', '^', '$', '|', '{', '}', '-', '\'', 0x00E9, 0x00C9, 0x00DF, 0x0130,
        0x0663, 0x0301, 0xD801, 0xDC00, 0x2029, 0x0000};
    return units;
}

// A text of at most maxLength code units. Most inputs draw from the
// alphabet above; one in four takes raw UTF-16 units, so that invalid
// sequences and any character at all reach the code under test.
inline QString text(FuzzedDataProvider &in, int maxLength)
{
    const int length = in.ConsumeIntegralInRange<int>(0, maxLength);
    const bool raw = in.ConsumeIntegralInRange<int>(0, 3) == 0;
    QString result;
    result.reserve(length);
    for (int i = 0; i < length && in.remaining_bytes() > 0; ++i) {
        if (raw) {
            result.append(QChar(in.ConsumeIntegral<ushort>()));
        } else {
            const QVector<ushort> &units = alphabet();
            result.append(QChar(units.at(in.ConsumeIntegralInRange<int>(0, units.size() - 1))));
        }
    }
    return result;
}

// A position anywhere in a text of the given length, or a little outside it.
inline int index(FuzzedDataProvider &in, int length)
{
    return in.ConsumeIntegralInRange<int>(-2, length + 2);
}

[[noreturn]] inline void fail(const char *file, int line, const char *condition,
                              const QString &details)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n%s\n", file, line, condition,
                 qPrintable(details));
    std::fflush(stderr);
    std::abort();
}

// Shows a text with its code units spelt out, so a report can be replayed.
inline QString show(const QString &text)
{
    QString shown = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\')
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return shown + QLatin1Char('"');
}

// Makes the one QApplication a widget target needs, on the offscreen
// platform unless the caller chose another, and silences Qt's warnings
// (an expression that does not compile would print one per input).
inline void initApplication(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
    // Qt keeps the argument count by reference; the fuzzer's own options are
    // none of Qt's business.
    Q_UNUSED(argc)
    static int applicationArgc = 1;
    static char *applicationArgv[] = {(*argv)[0], nullptr};
    // Never destroyed: Qt's clean-up at exit runs after the fuzzer's own and
    // would touch what is already gone.
    static QApplication *application = new QApplication(applicationArgc, applicationArgv);
    Q_UNUSED(application)
}

// Deletes what deleteLater() left, as the event loop would between two
// user actions; prompts and dialogs of one input must not pile up.
inline void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Fuzz

#define FUZZ_CHECK(condition, details)                                   \
    do {                                                                 \
        if (!(condition))                                                \
            Fuzz::fail(__FILE__, __LINE__, #condition, (details));       \
    } while (false)

#endif
