// GNU grep and sed as oracles for the engines' expression searches: the
// texts given to them are ASCII, so their byte offsets are our positions.

#ifndef QUELORA_TEST_GNUTOOLS_H
#define QUELORA_TEST_GNUTOOLS_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>

namespace QueloraTest
{
struct Occurrence {
    int index;
    QString text;
};

inline bool hasGnuTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("grep")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("sed")).isEmpty();
}

// Runs a tool on one line of text; the result's trailing line feed is dropped.
inline bool runTool(const QString &program, const QStringList &arguments, const QString &input,
                    QString *output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    process.write(input.toLatin1() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    // grep reports "no match" with 1.
    if (process.exitCode() != 0 && !(program == QLatin1String("grep") && process.exitCode() == 1))
        return false;
    *output = QString::fromLatin1(process.readAllStandardOutput());
    if (output->endsWith(QLatin1Char('\n')))
        output->chop(1);
    return true;
}

// What "grep -o" prints for a Perl-style expression, with the positions.
inline bool grepOccurrences(const QString &text, const QString &pattern,
                            QVector<Occurrence> *occurrences)
{
    QString output;
    if (!runTool(QStringLiteral("grep"), {QStringLiteral("-oPb"), QStringLiteral("-e"), pattern},
                 text, &output))
        return false;
    occurrences->clear();
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        occurrences->append({line.left(colon).toInt(), line.mid(colon + 1)});
    }
    return true;
}

// "sed -E s/pattern/replacement/flags"; \x01 delimits, so "/" may appear.
inline bool sedReplace(const QString &text, const QString &pattern, const QString &replacement,
                       const QString &flags, QString *result)
{
    const QChar delimiter(1);
    const QString script =
        QLatin1Char('s') + delimiter + pattern + delimiter + replacement + delimiter + flags;
    return runTool(QStringLiteral("sed"), {QStringLiteral("-E"), script}, text, result);
}
}

#endif
