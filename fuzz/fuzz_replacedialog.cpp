// The replace dialog's check that the placeholders of the replacement exist
// in the pattern, driven through the dialog's own OK button.
//
// Invariants (an independent scan of the replacement decides):
// - with "Regular expression" and "Use placeholders" both on and a pattern
//   that compiles, the dialog refuses exactly when some odd run of
//   backslashes is followed by digits naming a group beyond the pattern's
//   capture count; it then shows one information box with the message for
//   that count (the number, the singular, plural or no-capture sentence and
//   "Please correct."), stays open and emits nothing;
// - otherwise no placeholder message appears; a pattern that does not
//   compile gets the find dialog's error instead, and anything else is
//   accepted with one okClicked();
// - the pattern and replacement the user typed are left as they were.

#include "fuzzsupport.h"

#include <zfind.h>
#include <zreplacedialog.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace
{
// Answers every message box as soon as it shows, keeping its text.
class BoxAnswerer : public QObject
{
public:
    QStringList texts;
    QList<QMessageBox::Icon> icons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                texts << box->text();
                icons << box->icon();
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Dialog {
    ZReplaceDialog dialog;
    QLineEdit *replacement = nullptr;
    QPushButton *ok = nullptr;
    BoxAnswerer answerer;
    int okClicks = 0;

    Dialog()
        : dialog(nullptr, 0, QStringList(), QStringList(), false)
    {
        const auto labels = dialog.findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (label->text() == QLatin1String("Replace&ment text:"))
                replacement = qobject_cast<QComboBox *>(label->buddy())->lineEdit();
        }
        ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        FUZZ_CHECK(replacement && ok, QStringLiteral("replace dialog without its fields"));
        QObject::connect(&dialog, &ZFindDialog::okClicked, [this] { ++okClicks; });
        qApp->installEventFilter(&answerer);
        dialog.show();
    }
};

// The highest group the replacement names with an odd run of backslashes
// before digits; -1 when it names none. Numbers too long for an int count
// as larger than any pattern's capture count.
qint64 highestReference(const QString &replacement)
{
    qint64 highest = -1;
    const int size = replacement.size();
    for (int i = 0; i < size;) {
        if (replacement.at(i) != QLatin1Char('\\')) {
            ++i;
            continue;
        }
        int run = 0;
        while (i < size && replacement.at(i) == QLatin1Char('\\')) {
            ++run;
            ++i;
        }
        qint64 number = -1;
        // The check reads references the way PCRE's \d does without Unicode
        // properties: ASCII digits only.
        while (i < size && replacement.at(i) >= QLatin1Char('0') && replacement.at(i) <= QLatin1Char('9')) {
            const int digit = replacement.at(i).unicode() - '0';
            number = std::min<qint64>(qint64(1) << 40, std::max<qint64>(number, 0) * 10 + digit);
            ++i;
        }
        if (run % 2 == 1 && number >= 0)
            highest = std::max(highest, number);
    }
    return highest;
}

QString placeholderMessage(int captures)
{
    QString message = QStringLiteral("Your replacement string is referencing a capture greater than '\\%1', ")
                          .arg(captures);
    if (captures == 0)
        message += QLatin1String("but your pattern defines no captures.");
    else if (captures == 1)
        message += QLatin1String("but your pattern only defines 1 capture.");
    else
        message += QStringLiteral("but your pattern only defines %1 captures.").arg(captures);
    return message + QLatin1String("\nPlease correct.");
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Dialog *d = new Dialog;
    FuzzedDataProvider in(data, size);
    const bool regExp = in.ConsumeIntegralInRange<int>(0, 7) != 0;
    const bool backRef = in.ConsumeIntegralInRange<int>(0, 7) != 0;
    QString pattern = Fuzz::text(in, 12);
    if (pattern.isEmpty())
        pattern = QStringLiteral("a");  // the OK button is off without a pattern
    const QString replacement = Fuzz::text(in, 24);

    long options = (regExp ? ZFind::RegularExpression : 0) | (backRef ? ZReplaceDialog::BackReference : 0);
    if (in.ConsumeBool())
        options |= ZFind::CaseSensitive | ZFind::WholeWordsOnly;
    d->dialog.setFindHistory(QStringList());
    d->dialog.setReplacementHistory(QStringList());
    d->dialog.setOptions(options);
    d->dialog.setPattern(pattern);
    d->replacement->setText(replacement);
    d->answerer.texts.clear();
    d->answerer.icons.clear();
    d->okClicks = 0;

    FUZZ_CHECK(d->ok->isEnabled(), QStringLiteral("OK is off"));
    d->ok->click();

    const QString where = QStringLiteral("pattern %1 replacement %2 options %3 boxes: %4")
                              .arg(Fuzz::show(pattern), Fuzz::show(replacement))
                              .arg(options)
                              .arg(d->answerer.texts.join(QLatin1String(" | ")));
    FUZZ_CHECK(d->dialog.pattern() == pattern && d->dialog.replacement() == replacement,
               where + QStringLiteral(" the input changed"));
    FUZZ_CHECK(d->dialog.isVisible(), where + QStringLiteral(" the dialog closed"));

    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    const int captures = expression.captureCount();
    const bool checked = regExp && backRef && expression.isValid();
    const bool refused = checked && highestReference(replacement) > captures;
    if (refused) {
        FUZZ_CHECK(d->answerer.texts == QStringList(placeholderMessage(captures)),
                   where + QStringLiteral(" expected the placeholder message for %1").arg(captures));
        FUZZ_CHECK(d->answerer.icons.first() == QMessageBox::Information, where);
        FUZZ_CHECK(d->okClicks == 0, where + QStringLiteral(" okClicked although refused"));
        return 0;
    }
    for (const QString &text : qAsConst(d->answerer.texts))
        FUZZ_CHECK(!text.startsWith(QLatin1String("Your replacement string")),
                   where + QStringLiteral(" placeholder message for a valid replacement"));
    if (regExp && !expression.isValid()) {
        FUZZ_CHECK(d->answerer.texts.size() == 1 && d->okClicks == 0,
                   where + QStringLiteral(" invalid pattern not refused"));
        return 0;
    }
    FUZZ_CHECK(d->answerer.texts.isEmpty() && d->okClicks == 1,
               where + QStringLiteral(" not accepted (%1 okClicked)").arg(d->okClicks));
    return 0;
}
