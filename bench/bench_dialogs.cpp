// The find and replace dialogs with very long input.
//
// Each benchmark times, in every iteration, the dialog doing the work and a
// baseline doing the unavoidable part of it, and reports the dialog's time
// as a ratio to the baseline, so that the noise of a shared machine cancels
// out:
// - typing: a character typed and erased in the find field, holding a long
//   pattern with a full history, against the same keys in a plain QLineEdit
//   holding the same text ("vs_line_edit");
// - history: installing a history of N entries against installing the ten
//   entries the field keeps ("vs_ten_entries");
// - find_ok: OK with a long regular expression, against compiling it
//   ("vs_compile");
// - replace_ok: OK with a long replacement full of placeholders, against one
//   scan of it for placeholders ("vs_scan");
// - replace_ok_backslashes: OK with a replacement that is one long run of
//   backslashes without a digit, against one plain pass over it
//   ("vs_one_pass"): the placeholder check must stay linear there too.

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplacedialog.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QLineEdit *fieldLabelled(const QWidget *dialog, const char *text)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == QLatin1String(text))
            return static_cast<QComboBox *>(label->buddy())->lineEdit();
    }
    return nullptr;
}

QPushButton *okButton(const QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

void typeAndErase(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::sendEvent(target, &backspace);
}

void typing(benchmark::State &state)
{
    const int length = int(state.range(0));
    const QString pattern(length, QLatin1Char('a'));
    // Ten long entries sharing the pattern's start, so that completion has to
    // compare long prefixes on every key.
    QStringList history;
    for (int i = 0; i < 10; ++i)
        history.append(pattern.left(length / 2) + QString::number(i));

    ZFindDialog dialog(nullptr, 0, history);
    dialog.show();
    dialog.setPattern(pattern);
    QLineEdit *field = fieldLabelled(&dialog, "&Text to find:");
    field->end(false);
    QLineEdit plain;
    plain.show();
    plain.setText(pattern);
    plain.end(false);

    double dialogSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        typeAndErase(field);
        const double seconds = secondsSince(start);
        dialogSeconds += seconds;
        state.SetIterationTime(seconds);

        start = Clock::now();
        typeAndErase(&plain);
        plainSeconds += secondsSince(start);
    }
    if (dialog.pattern() != pattern)
        state.SkipWithError("typing and erasing changed the pattern");
    state.counters["vs_line_edit"] = dialogSeconds / plainSeconds;
}

void history(benchmark::State &state)
{
    QStringList entries;
    for (int i = 0; i < state.range(0); ++i)
        entries.append(QStringLiteral("entry %1").arg(i));
    const QStringList ten = entries.mid(0, 10);

    ZFindDialog dialog;
    double longSeconds = 0;
    double tenSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        dialog.setFindHistory(entries);
        const double seconds = secondsSince(start);
        longSeconds += seconds;
        state.SetIterationTime(seconds);

        start = Clock::now();
        dialog.setFindHistory(ten);
        tenSeconds += secondsSince(start);
    }
    if (dialog.findHistory() != ten)
        state.SkipWithError("the history is not the ten newest entries");
    state.counters["vs_ten_entries"] = longSeconds / tenSeconds;
}

// Times the OK button of \a dialog against \a baseline, run in the same
// iteration, and reports their ratio as \a counter; \a refusal is the error
// reported when the dialog did not accept every time.
template<typename Baseline>
void timeOk(benchmark::State &state, ZFindDialog *dialog, const char *counter,
            const char *refusal, Baseline baseline)
{
    int accepted = 0;
    QObject::connect(dialog, &ZFindDialog::okClicked, [&accepted] { ++accepted; });

    double dialogSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        okButton(dialog)->click();
        const double seconds = secondsSince(start);
        dialogSeconds += seconds;
        state.SetIterationTime(seconds);

        start = Clock::now();
        baseline();
        baselineSeconds += secondsSince(start);
    }
    if (accepted != int(state.iterations()))
        state.SkipWithError(refusal);
    state.counters[counter] = dialogSeconds / baselineSeconds;
}

void findOk(benchmark::State &state)
{
    // An expression of the given length made of word, class and group pieces.
    QString pattern;
    while (pattern.size() + 11 <= state.range(0))
        pattern += QStringLiteral("\\w+ [ab]?(c)");
    // A refused pattern would open a modal box and stall the run.
    if (!QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption).isValid()) {
        state.SkipWithError("the pattern does not compile");
        return;
    }

    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    dialog.show();
    dialog.setPattern(pattern);
    timeOk(state, &dialog, "vs_compile", "the dialog refused the pattern", [&] {
        const QRegularExpression expression(pattern,
                                            QRegularExpression::UseUnicodePropertiesOption);
        benchmark::DoNotOptimize(expression.isValid());
    });
}

// Times OK of a replace dialog holding \a replacement against \a baseline.
template<typename Baseline>
void timeReplaceOk(benchmark::State &state, const QString &replacement, const char *counter,
                   Baseline baseline)
{
    ZReplaceDialog dialog(nullptr, ZFind::RegularExpression);
    dialog.setOptions(ZFind::RegularExpression | ZReplaceDialog::BackReference);
    dialog.show();
    dialog.setPattern(QStringLiteral("(a)"));
    fieldLabelled(&dialog, "Replace&ment text:")->setText(replacement);
    timeOk(state, &dialog, counter, "the dialog refused the replacement", baseline);
}

void replaceOk(benchmark::State &state)
{
    QString replacement;
    while (replacement.size() + 3 <= state.range(0))
        replacement += QStringLiteral("\\1 ");
    const QRegularExpression reference(QStringLiteral("((?:\\\\)+)(\\d+)"));
    timeReplaceOk(state, replacement, "vs_scan", [&] {
        int references = 0;
        for (auto it = reference.globalMatch(replacement); it.hasNext(); it.next())
            ++references;
        benchmark::DoNotOptimize(references);
    });
}

void replaceOkBackslashes(benchmark::State &state)
{
    const QString replacement(int(state.range(0)), QLatin1Char('\\'));
    timeReplaceOk(state, replacement, "vs_one_pass",
                  [&] { benchmark::DoNotOptimize(replacement.count(QLatin1Char('\\'))); });
}

void registerAll()
{
    // A line edit holds at most 32767 characters.
    benchmark::RegisterBenchmark("typing", typing)
        ->Arg(100)->Arg(3000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("history", history)
        ->Arg(10)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    // The expression library refuses compiled expressions beyond 64K units.
    benchmark::RegisterBenchmark("find_ok", findOk)
        ->Arg(100)->Arg(3000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("replace_ok", replaceOk)
        ->Arg(100)->Arg(3000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("replace_ok_backslashes", replaceOkBackslashes)
        ->Arg(1000)->Arg(10000)->Arg(32000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
} // namespace

int main(int argc, char **argv)
{
    // Widgets need a platform; a benchmark needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
