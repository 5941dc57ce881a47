/*
 * Checks that a spin box given a message with a singular and a plural form shows the form that
 * fits its current value, in English, German and Polish. The catalogue directories are set once
 * before the first test. A test that needs another language switches to it before it builds its
 * spin box, and cleanup() switches back, because the language outlives the single test. Tests that
 * never switch rely on that and compare against the English source strings. Functions ending in
 * _data fill the table from which the test of the same name fetches one row per run.
 */
#include <zpluralhandlingspinbox.h>

#include <VantroI18n/zlocalizedstring.h>

#include <testlanguage.h>
#include <windowfocus.h>

#include <QLineEdit>
#include <QTest>

#include <climits>

namespace {

// Passed both to message() and to setCatalogueDirectory(); the two calls must name the same
// domain, or the messages would be looked up away from the test's catalogues.
const char *const testDomain = "tst_zpluralhandlingspinbox";

// Takes raw pointers. Callers pass literals or the data of byte arrays declared before the spin
// box, which are therefore destroyed after it.
ZLocalizedString testSuffix(const char *singular, const char *plural)
{
    return ZLocalizedString::message(testDomain, nullptr, singular, plural);
}

// The leading space belongs to the message, since the spin box puts the suffix directly behind the
// number: "2" and " files" give "2 files".
ZLocalizedString files()
{
    return testSuffix(" file", " files");
}

} // namespace

// The spin box's suffixes come from a small catalogue of the test's own
// (German and Polish, see catalogues/) and from the library's real one.
class tst_ZPluralHandlingSpinBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void newSpinBoxHasNoSuffix();
    void suffixFollowsTheValue_data();
    void suffixFollowsTheValue();
    void suffixFollowsTheUsersKeys_data();
    void suffixFollowsTheUsersKeys();
    void realCatalogueGerman();
    void realCataloguePolish_data();
    void realCataloguePolish();
    void emptySuffixClearsForGood();
    void plainSuffixStaysPlain();
    void plainSuffixThroughTheBaseClassWins();
    void extremeValuesGiveSaneSuffixes_data();
    void extremeValuesGiveSaneSuffixes();
    void translationLackingAFormGivesSaneSuffixes_data();
    void translationLackingAFormGivesSaneSuffixes();
};

void tst_ZPluralHandlingSpinBox::initTestCase()
{
    QueloraTest::useBuildTreeCatalogues();
    // SPINBOX_LOCALE_DIR has to expand to a string literal, because QStringLiteral puts a prefix
    // in front of it.
    ZLocalizedString::setCatalogueDirectory(testDomain, QStringLiteral(SPINBOX_LOCALE_DIR));
}

// QtTest calls this after each test function and each data row, also when a check failed, so a
// German or Polish row cannot leak into the tests that expect English.
void tst_ZPluralHandlingSpinBox::cleanup()
{
    QueloraTest::switchLanguage("");
}

void tst_ZPluralHandlingSpinBox::newSpinBoxHasNoSuffix()
{
    ZPluralHandlingSpinBox spinBox(nullptr);
    QVERIFY(spinBox.suffix().isEmpty());
    // 2 lies inside QSpinBox's default range of 0 to 99, so it is taken as it is and not clamped.
    spinBox.setValue(2);
    QCOMPARE(spinBox.value(), 2);
    QVERIFY(spinBox.suffix().isEmpty());
    QCOMPARE(spinBox.text(), QStringLiteral("2"));
}

void tst_ZPluralHandlingSpinBox::suffixFollowsTheValue_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("suffixes");

    // The values of a row are set one after the other on the same spin box. Going back to 1 shows
    // that the singular returns after a plural.
    QTest::newRow("english 1 2 1") << QByteArray() << QList<int>{1, 2, 1}
                                   << QStringList{" file", " files", " file"};
    QTest::newRow("english 0") << QByteArray() << QList<int>{0} << QStringList{" files"};
    QTest::newRow("german 1 2 1") << QByteArray("de") << QList<int>{1, 2, 1}
                                  << QStringList{" Datei", " Dateien", " Datei"};
    // Polish has one form for 1, one for numbers ending in 2 to 4 and one for the rest, with 12 to
    // 14 counted among the rest. So 2 and 22 give " pliki", while 5 and 12 give " plików".
    QTest::newRow("polish three forms")
        << QByteArray("pl") << QList<int>{1, 2, 5, 22, 12, 1}
        << QStringList{" plik", " pliki", QString::fromUtf8(" plików"), " pliki", QString::fromUtf8(" plików"),
                       " plik"};
}

void tst_ZPluralHandlingSpinBox::suffixFollowsTheValue()
{
    QFETCH(QByteArray, language);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, suffixes);

    // A default QByteArray yields a pointer to an empty string here, not a null pointer, so the
    // English rows pass "".
    QueloraTest::switchLanguage(language.constData());
    ZPluralHandlingSpinBox spinBox(nullptr);
    spinBox.setRange(0, 100);
    spinBox.setSuffix(files());
    // The two lists run in parallel: a row needs as many suffixes as values, or at(i) would reach
    // past the end.
    for (int i = 0; i < values.size(); ++i) {
        spinBox.setValue(values.at(i));
        QCOMPARE(spinBox.value(), values.at(i));
        QCOMPARE(spinBox.suffix(), suffixes.at(i));
        QCOMPARE(spinBox.text(), QString::number(values.at(i)) + suffixes.at(i));
    }
}

void tst_ZPluralHandlingSpinBox::suffixFollowsTheUsersKeys_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("singular");
    QTest::addColumn<QString>("plural");
    QTest::newRow("english") << QByteArray() << " file" << " files";
    QTest::newRow("german") << QByteArray("de") << " Datei" << " Dateien";
}

// The suffix shows at once for the current value and follows Up and Down.
void tst_ZPluralHandlingSpinBox::suffixFollowsTheUsersKeys()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, singular);
    QFETCH(QString, plural);

    QueloraTest::switchLanguage(language.constData());
    ZPluralHandlingSpinBox spinBox(nullptr);
    spinBox.setRange(0, 10);
    // The value is set before the suffix, so the singular checked below can come only from
    // setSuffix() itself and not from a later change of the value.
    spinBox.setValue(1);
    spinBox.setSuffix(files());
    QCOMPARE(spinBox.suffix(), singular);
    QVERIFY(QueloraTest::showAndActivate(&spinBox));

    QTest::keyClick(&spinBox, Qt::Key_Up);
    QCOMPARE(spinBox.value(), 2);
    QCOMPARE(spinBox.suffix(), plural);
    // The inner line edit holds what the user sees. Checking it as well catches a suffix that
    // changed without the display following.
    QCOMPARE(spinBox.findChild<QLineEdit *>()->text(), QStringLiteral("2") + plural);
    QTest::keyClick(&spinBox, Qt::Key_Down);
    QCOMPARE(spinBox.value(), 1);
    QCOMPARE(spinBox.suffix(), singular);
    QCOMPARE(spinBox.findChild<QLineEdit *>()->text(), QStringLiteral("1") + singular);
}

// The library's own catalogue: a message with distinct German forms.
void tst_ZPluralHandlingSpinBox::realCatalogueGerman()
{
    QueloraTest::switchLanguage("de");
    ZPluralHandlingSpinBox spinBox(nullptr);
    // The plural form has a placeholder, and the suffix is expected with the current value filled
    // in. The whole sentence is the suffix, so text() would read "22 Ersetzungen vorgenommen." for
    // 2; that is why only suffix() is compared.
    spinBox.setSuffix(ZLocalizedString::message(QUELORA_CATALOGUE, nullptr, "1 replacement done.",
                                                "%1 replacements done."));
    spinBox.setValue(1);
    QCOMPARE(spinBox.suffix(), QStringLiteral("1 Ersetzung vorgenommen."));
    spinBox.setValue(2);
    QCOMPARE(spinBox.suffix(), QStringLiteral("2 Ersetzungen vorgenommen."));
    spinBox.setValue(1);
    QCOMPARE(spinBox.suffix(), QStringLiteral("1 Ersetzung vorgenommen."));
}

void tst_ZPluralHandlingSpinBox::realCataloguePolish_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("1") << 1 << QString::fromUtf8("Znaleziono 1 dopasowanie.");
    QTest::newRow("3") << 3 << QString::fromUtf8("Znaleziono 3 dopasowania.");
    QTest::newRow("5") << 5 << QString::fromUtf8("Znaleziono 5 dopasowań.");
    // 13 ends in 3 but belongs to the 12 to 14 exception, so it takes the form of 5. 24 ends in 4
    // and takes the form of 3.
    QTest::newRow("13") << 13 << QString::fromUtf8("Znaleziono 13 dopasowań.");
    QTest::newRow("24") << 24 << QString::fromUtf8("Znaleziono 24 dopasowania.");
}

void tst_ZPluralHandlingSpinBox::realCataloguePolish()
{
    QFETCH(int, value);
    QFETCH(QString, suffix);
    QueloraTest::switchLanguage("pl");
    ZPluralHandlingSpinBox spinBox(nullptr);
    // Starts from a value other than the tested one, 2 for the row with 1 and 1 for the others.
    // QSpinBox signals no change when it is set to the value it already has, so the later
    // setValue() would otherwise test nothing.
    spinBox.setValue(value == 1 ? 2 : 1);
    spinBox.setSuffix(ZLocalizedString::message(QUELORA_CATALOGUE, nullptr, "1 match found.", "%1 matches found."));
    spinBox.setValue(value);
    QCOMPARE(spinBox.suffix(), suffix);
}

void tst_ZPluralHandlingSpinBox::emptySuffixClearsForGood()
{
    ZPluralHandlingSpinBox spinBox(nullptr);
    spinBox.setValue(3);
    spinBox.setSuffix(files());
    QCOMPARE(spinBox.suffix(), QStringLiteral(" files"));
    spinBox.setSuffix(ZLocalizedString());
    QVERIFY(spinBox.suffix().isEmpty());
    // Going from 3 to 1 crosses from plural to singular, the step at which a message still held by
    // the spin box would write its suffix again.
    spinBox.setValue(1);
    QVERIFY(spinBox.suffix().isEmpty());
    spinBox.setValue(2);
    QVERIFY(spinBox.suffix().isEmpty());
    QCOMPARE(spinBox.text(), QStringLiteral("2"));
    // And a translatable suffix afterwards works again.
    spinBox.setSuffix(files());
    QCOMPARE(spinBox.suffix(), QStringLiteral(" files"));
}

void tst_ZPluralHandlingSpinBox::plainSuffixStaysPlain()
{
    ZPluralHandlingSpinBox spinBox(nullptr);
    spinBox.setSuffix(QStringLiteral(" kg"));
    spinBox.setValue(1);
    QCOMPARE(spinBox.suffix(), QStringLiteral(" kg"));
    spinBox.setValue(2);
    QCOMPARE(spinBox.suffix(), QStringLiteral(" kg"));

    // A plain suffix replaces a translatable one, also for later values.
    spinBox.setSuffix(files());
    QCOMPARE(spinBox.suffix(), QStringLiteral(" files"));
    spinBox.setSuffix(QStringLiteral(" m"));
    // 1 and 5 need different forms of the replaced message, so a leftover of it would show in one
    // of the two checks.
    spinBox.setValue(1);
    QCOMPARE(spinBox.suffix(), QStringLiteral(" m"));
    spinBox.setValue(5);
    QCOMPARE(spinBox.suffix(), QStringLiteral(" m"));
    // A string literal picks the plain setter, as with QSpinBox.
    spinBox.setSuffix(" cm");
    QCOMPARE(spinBox.suffix(), QStringLiteral(" cm"));
}

void tst_ZPluralHandlingSpinBox::plainSuffixThroughTheBaseClassWins()
{
    ZPluralHandlingSpinBox spinBox(nullptr);
    spinBox.setSuffix(files());
    QSpinBox *base = &spinBox;
    // QSpinBox::setSuffix() is not virtual, so a call through the base pointer runs none of the
    // subclass's own setters. The plain text must still survive the value changes that follow.
    base->setSuffix(QStringLiteral(" pieces"));
    spinBox.setValue(1);
    QCOMPARE(spinBox.suffix(), QStringLiteral(" pieces"));
    spinBox.setValue(2);
    QCOMPARE(spinBox.suffix(), QStringLiteral(" pieces"));
}

void tst_ZPluralHandlingSpinBox::extremeValuesGiveSaneSuffixes_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("suffix");

    // Negative numbers take the form of their absolute value: -1 is singular, -2 plural. INT_MIN
    // is the hard case, since its absolute value 2147483648 does not fit into an int.
    QTest::newRow("english -1") << QByteArray() << -1 << " file";
    QTest::newRow("english -2") << QByteArray() << -2 << " files";
    QTest::newRow("english INT_MIN") << QByteArray() << INT_MIN << " files";
    QTest::newRow("english INT_MAX") << QByteArray() << INT_MAX << " files";
    // 2147483647 ends in 7 and 2147483648 in 8: the "many" form.
    QTest::newRow("polish INT_MAX") << QByteArray("pl") << INT_MAX << QString::fromUtf8(" plików");
    QTest::newRow("polish INT_MIN") << QByteArray("pl") << INT_MIN << QString::fromUtf8(" plików");
    QTest::newRow("polish -3") << QByteArray("pl") << -3 << " pliki";
}

void tst_ZPluralHandlingSpinBox::extremeValuesGiveSaneSuffixes()
{
    QFETCH(QByteArray, language);
    QFETCH(int, value);
    QFETCH(QString, suffix);

    QueloraTest::switchLanguage(language.constData());
    ZPluralHandlingSpinBox spinBox(nullptr);
    // With the default range -1 would be clamped to 0 and INT_MAX to 99. The value is compared
    // before the suffix so that clamping shows up as such.
    spinBox.setRange(INT_MIN, INT_MAX);
    spinBox.setSuffix(files());
    spinBox.setValue(value);
    QCOMPARE(spinBox.value(), value);
    QCOMPARE(spinBox.suffix(), suffix);
    QVERIFY2(spinBox.text().endsWith(suffix), qPrintable(spinBox.text()));
}

// The rows run in Polish against messages whose translation is incomplete: " day" has no text for
// the form that 2 needs, " week" has no third form, and " month" is not translated. The expected
// suffix is still a usable text, from the catalogue where it has one and otherwise from the
// English message.
void tst_ZPluralHandlingSpinBox::translationLackingAFormGivesSaneSuffixes_data()
{
    QTest::addColumn<QByteArray>("singular");
    QTest::addColumn<QByteArray>("plural");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("blank form falls back to english") << QByteArray(" day") << QByteArray(" days") << 2 << " days";
    QTest::newRow("present forms of it still used")
        << QByteArray(" day") << QByteArray(" days") << 5 << " dni";
    // gettext itself answers a missing form with the first one.
    QTest::newRow("missing form gives a form of the message")
        << QByteArray(" week") << QByteArray(" weeks") << 5 << QString::fromUtf8(" tydzień");
    QTest::newRow("present singular of it still used")
        << QByteArray(" week") << QByteArray(" weeks") << 1 << QString::fromUtf8(" tydzień");
    QTest::newRow("present second form of it still used")
        << QByteArray(" week") << QByteArray(" weeks") << 3 << " tygodnie";
    QTest::newRow("untranslated message") << QByteArray(" month") << QByteArray(" months") << 2 << " months";
}

void tst_ZPluralHandlingSpinBox::translationLackingAFormGivesSaneSuffixes()
{
    QFETCH(QByteArray, singular);
    QFETCH(QByteArray, plural);
    QFETCH(int, value);
    QFETCH(QString, suffix);

    QueloraTest::switchLanguage("pl");
    ZPluralHandlingSpinBox spinBox(nullptr);
    spinBox.setSuffix(testSuffix(singular.constData(), plural.constData()));
    spinBox.setValue(value);
    QCOMPARE(spinBox.suffix(), suffix);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_ZPluralHandlingSpinBox)
#include "tst_zpluralhandlingspinbox.moc"
