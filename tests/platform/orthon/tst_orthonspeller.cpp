/*
 * Tests the Speller class against real dictionaries: choosing a back-end and language, listing and
 * naming dictionaries, checking and suggesting words, and keeping personal and session words.
 * Spellers share one back-end that lives as long as any of them does, so the scope of a Speller
 * object matters: inner blocks and temporaries end its life on purpose, to make the next one read
 * the files on disk again. The tests also share the environment's configuration directory, and
 * init clears the personal dictionary and the settings there before each test. Where a test
 * changes something for the whole process, it keeps the result and restores the old state before
 * it compares.
 */
#include "orthontestsupport.h"

#include <Orthon/speller.h>

#include <QLocale>
#include <QLockFile>
#include <QSaveFile>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using Orthon::Speller;

class tst_OrthonSpeller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void reportsBackendsAndTheProviderInUse();
    void languageEntryOfTheOrderingFileDoesNotWin();
    void listsOnlyDictionariesThatLoad();
    void dictionaryListFollowsTheInstalledOnes();
    void displayNames_data();
    void displayNames();
    void defaultLanguage_data();
    void defaultLanguage();
    void checksWords_data();
    void checksWords();
    void suggestsAtMostTen();
    void unknownLanguageLeavesNoBackend_data();
    void unknownLanguageLeavesNoBackend();
    void wordsThatAreNoWordsPass_data();
    void wordsThatAreNoWordsPass();
    void sessionIgnoreCoversEveryCase();
    void personalWordSurvivesRestart();
    void failedSaveKeepsStoredWords();
    void wordSavedMeanwhileByAnotherWriterSurvives();

private:
    // Provides the configuration directory, the personal dictionary's path and the means to reset
    // them between tests.
    OrthonTest::SpellEnvironment m_env;
};

void tst_OrthonSpeller::initTestCase()
{
    QVERIFY(m_env.setUp());
}

void tst_OrthonSpeller::init()
{
    m_env.clearPersonalDictionary();
    m_env.clearSettings();
}

void tst_OrthonSpeller::cleanup()
{
    // defaultLanguage changes the default locale of the whole process; resetting it here also
    // works when a check has failed.
    QLocale::setDefault(QLocale::c());
}

void tst_OrthonSpeller::reportsBackendsAndTheProviderInUse()
{
    Speller speller(QStringLiteral("en_US"));
    QVERIFY(speller.availableBackends().contains(QStringLiteral("hunspell")));
    QVERIFY(speller.isValid());
    // Debian orders Aspell first for English; we ask for Hunspell.
    QCOMPARE(speller.backend(), QStringLiteral("hunspell"));
    QCOMPARE(speller.language(), QStringLiteral("en_US"));
}

// Debian's ordering file puts Aspell first for English. Here the user's
// ordering file does the same for "eo", which a small Aspell dictionary
// shipped with the tests serves as well as the Hunspell one (eo.rws is the
// output of "aspell create master" for a four-word list).
void tst_OrthonSpeller::languageEntryOfTheOrderingFileDoesNotWin()
{
    // The temporary speller dies at the end of the condition, so the back-end is not kept alive by
    // it when the ordering file is written.
    if (!Speller().availableBackends().contains(QStringLiteral("aspell")))
        QSKIP("the Aspell provider is not installed");
    QFile ordering(m_env.configDirectory() + QStringLiteral("/enchant.ordering"));
    QVERIFY(ordering.open(QIODevice::WriteOnly));
    ordering.write("eo:aspell,hunspell,nuspell\n");
    // Closing flushes the line to disk, which must happen before the speller below reads the file.
    ordering.close();
    // Set before the speller is created, so that the Aspell provider finds the test dictionary and
    // really is a candidate for "eo".
    qputenv("ASPELL_CONF", "dict-dir " + QFile::encodeName(QStringLiteral(QUELORA_TEST_DATA_DIR "/aspell")));
    // Kept outside the block and compared last: a failing QCOMPARE returns at once and would leave
    // the variable and the ordering file behind for later tests.
    QString backend;
    {
        // No other speller is alive: this one starts the back-end afresh
        // and reads the ordering file.
        Speller speller(QStringLiteral("eo"));
        backend = speller.backend();
    }
    qunsetenv("ASPELL_CONF");
    ordering.remove();
    QCOMPARE(backend, QStringLiteral("hunspell"));
}

void tst_OrthonSpeller::listsOnlyDictionariesThatLoad()
{
    Speller speller;
    // The map goes from display name to language code, so the codes are its values.
    const QMap<QString, QString> dictionaries = speller.availableDictionaries();
    QCOMPARE(dictionaries.value(QStringLiteral("English (United States)")), QStringLiteral("en_US"));
    QCOMPARE(dictionaries.value(QStringLiteral("Esperanto")), QStringLiteral("eo"));
    // The back-end would serve en_US for "en" and "en_GB"; neither is installed.
    QVERIFY(!dictionaries.values().contains(QStringLiteral("en")));
    QVERIFY(!dictionaries.values().contains(QStringLiteral("en_GB")));
    // Iterating a QMap this way yields the values, here the language codes. Each one must load as
    // itself; comparing the language rules out an entry that another dictionary serves.
    for (const QString &language : dictionaries) {
        Speller loaded(language);
        QVERIFY2(loaded.isValid(), qPrintable(language));
        QCOMPARE(loaded.language(), language);
    }
}

// The list is made once while spellers live; one installed or removed
// meanwhile shows once the last speller is gone and the next reads the disk.
void tst_OrthonSpeller::dictionaryListFollowsTheInstalledOnes()
{
    // A made-up region, so that its files are copies of the "eo" ones under a new name and cannot
    // clash with an installed dictionary.
    const QString added = QStringLiteral("eo_XX");
    const QString name = Speller::displayNameForLanguage(added);
    const QString base = m_env.configDirectory() + QStringLiteral("/hunspell/");
    const QStringList files = {base + added + QStringLiteral(".aff"), base + added + QStringLiteral(".dic")};
    QMap<QString, QString> before;
    {
        // Lives to the end of the block and keeps the back-end alive while the files are added.
        Speller speller;
        before = speller.availableDictionaries();
        QVERIFY(!before.isEmpty());
        // The name must be new, or the comparison after the insert would prove nothing.
        QVERIFY(!before.contains(name));
        // The last four characters are the suffix, so "eo.aff" is copied to "eo_XX.aff" and
        // "eo.dic" to "eo_XX.dic".
        for (const QString &file : files)
            QVERIFY(QFile::copy(base + QStringLiteral("eo") + file.right(4), file));
        QCOMPARE(speller.availableDictionaries(), before);
        // A new speller sees the old list as well, because the first one is still alive.
        QCOMPARE(Speller().availableDictionaries(), before);
    }
    QMap<QString, QString> expected = before;
    expected.insert(name, added);
    // The block has ended, so this temporary is the only speller and reads the directory afresh.
    // It is gone by the end of the statement, which lets the last comparison notice the removal.
    QCOMPARE(Speller().availableDictionaries(), expected);
    for (const QString &file : files)
        QVERIFY(QFile::remove(file));
    QCOMPARE(Speller().availableDictionaries(), before);
}

void tst_OrthonSpeller::displayNames_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("language and country") << "en_US" << "English (United States)";
    // Both separators are understood: "pt-BR" is named like a code with an underscore.
    QTest::newRow("dash form") << "pt-BR" << "Portuguese (Brazil)";
    QTest::newRow("language alone") << "de" << "German";
    QTest::newRow("unknown region keeps its code") << "en_ZZ" << "English (ZZ)";
    // The second part is no region code, so the whole string comes back unchanged rather than half
    // translated.
    QTest::newRow("unknown code as it is") << "xx_private" << "xx_private";
}

void tst_OrthonSpeller::displayNames()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QCOMPARE(Speller::displayNameForLanguage(language), name);
}

void tst_OrthonSpeller::defaultLanguage_data()
{
    // The chosen column is the language stored in the settings; an empty one means that nothing is
    // stored.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("locale installed") << "en_US" << "" << "en_US";
    // No dictionary is called "eo_001", so the language part alone, "eo", is tried before the
    // general fallback.
    QTest::newRow("language of the locale") << "eo_001" << "" << "eo";
    // The locale is found at run time because the installed dictionaries differ between machines;
    // a fixed one might have a dictionary.
    QTest::newRow("locale without dictionary falls back to en_US")
        << OrthonTest::localeWithoutDictionary(Speller().availableLanguages()).name() << "" << "en_US";
    QTest::newRow("C locale falls back to en_US") << "C" << "" << "en_US";
    QTest::newRow("configured language wins") << "en_US" << "eo" << "eo";
    QTest::newRow("configured but not installed is ignored")
        << "en_US" << OrthonTest::languageThatCannotBeInstalled() << "en_US";
}

void tst_OrthonSpeller::defaultLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    // Locale and setting are both in place before the speller is created, as its constructor
    // already picks a language.
    QLocale::setDefault(QLocale(locale));
    // The QSettings object is a temporary, and its destruction at the end of the statement writes
    // the value out for the speller to read.
    if (!chosen.isEmpty())
        QSettings(QStringLiteral("Vantro"), QStringLiteral("Orthon")).setValue(QStringLiteral("defaultLanguage"), chosen);
    Speller speller;
    QCOMPARE(speller.defaultLanguage(), expected);
    // A speller made without a language must also be using the default, not just reporting it.
    QCOMPARE(speller.language(), expected);
}

void tst_OrthonSpeller::checksWords_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("misspelled");
    QTest::newRow("en correct") << "en_US" << "spelling" << false;
    QTest::newRow("en misspelled") << "en_US" << "speling" << true;
    QTest::newRow("en apostrophe") << "en_US" << "doesn't" << false;
    // The curly apostrophe U+2019 has to be treated like the plain one in the row above.
    QTest::newRow("en typographic apostrophe") << "en_US" << QString::fromUtf8("doesn\u2019t") << false;
    QTest::newRow("en compound") << "en_US" << "well-known" << false;
    QTest::newRow("en capitalised") << "en_US" << "Spelling" << false;
    QTest::newRow("eo word") << "eo" << "saluton" << false;
    QTest::newRow("eo affix") << "eo" << "mondojn" << false;
    QTest::newRow("eo non-Latin-1 letters") << "eo" << QString::fromUtf8("ĉambroj") << false;
    QTest::newRow("eo misspelled") << "eo" << "mondp" << true;
    // "kuk-ruk" is correct although "kuk" alone is not, so a hyphenated word must be looked up as
    // a whole before its parts can count against it.
    QTest::newRow("eo whole compound") << "eo" << "kuk-ruk" << false;
    QTest::newRow("eo compound part alone") << "eo" << "kuk" << true;
    // The name is only correct with a capital, so lower case must not be accepted for it.
    QTest::newRow("eo proper noun lower case") << "eo" << "zamenhof" << true;
    QTest::newRow("eo is not English") << "eo" << "spelling" << true;
}

void tst_OrthonSpeller::checksWords()
{
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(bool, misspelled);
    Speller speller(language);
    QVERIFY(speller.isValid());
    QCOMPARE(speller.isMisspelled(word), misspelled);
    // isCorrect must be the exact opposite of isMisspelled for every row.
    QCOMPARE(speller.isCorrect(word), !misspelled);
    // Asked again, the answer comes from the cache and must not change.
    QCOMPARE(speller.isMisspelled(word), misspelled);
}

void tst_OrthonSpeller::suggestsAtMostTen()
{
    Speller english(QStringLiteral("en_US"));
    const QStringList suggestions = english.suggest(QStringLiteral("speling"));
    QVERIFY(suggestions.contains(QStringLiteral("spelling")));
    QVERIFY(suggestions.size() <= 10);
    QVERIFY(english.suggest(QStringLiteral("a")).size() <= 10);

    Speller esperanto(QStringLiteral("eo"));
    // value(0) gives an empty string when there are no suggestions, so the comparison fails
    // cleanly. The best suggestion has to come first, not just somewhere in the list.
    QCOMPARE(esperanto.suggest(QStringLiteral("mondp")).value(0), QStringLiteral("mondo"));
    QCOMPARE(esperanto.suggest(QString::fromUtf8("ĉambrp")).value(0), QString::fromUtf8("ĉambro"));
}

void tst_OrthonSpeller::unknownLanguageLeavesNoBackend_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("unknown code") << "xx_YY";
    // en_US is installed, but it must not stand in for another region, nor for plain "en" in the
    // next row.
    QTest::newRow("region not installed") << "en_GB";
    QTest::newRow("language without region not installed") << "en";
    // A code that looks like a path is treated like any other unknown one: no dictionary, and no
    // new file.
    QTest::newRow("garbage") << "../../etc/passwd";
}

void tst_OrthonSpeller::unknownLanguageLeavesNoBackend()
{
    QFETCH(QString, language);
    // Compared again after the speller was used, to show that asking for an unknown language
    // leaves no file in the configuration directory.
    const QStringList before = QDir(m_env.configDirectory()).entryList(QDir::Files);
    Speller speller(language);
    QVERIFY(!speller.isValid());
    QVERIFY(speller.language().isEmpty());
    QVERIFY(speller.backend().isEmpty());
    // Without a dictionary every word passes and nothing is suggested, so a text in an unsupported
    // language is not marked all over.
    QVERIFY(speller.isCorrect(QStringLiteral("speling")));
    QVERIFY(speller.suggest(QStringLiteral("speling")).isEmpty());
    QCOMPARE(QDir(m_env.configDirectory()).entryList(QDir::Files), before);

    // A valid speller switched to the unknown language drops its dictionary.
    Speller switched(QStringLiteral("en_US"));
    // The old dictionary must not stay in use: "speling" would be misspelled in en_US but has to
    // pass now.
    switched.setLanguage(language);
    QVERIFY(!switched.isValid());
    QVERIFY(!switched.isMisspelled(QStringLiteral("speling")));
}

void tst_OrthonSpeller::wordsThatAreNoWordsPass_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("empty") << QString();
    QTest::newRow("ten thousand letters") << QString(10000, QLatin1Char('x'));
    // A surrogate without its partner is not valid UTF-16 and has no proper UTF-8 form, so such a
    // string cannot be handed on as a word.
    QTest::newRow("lone high surrogate") << (QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd"));
    QTest::newRow("lone low surrogate") << (QChar(0xDC00) + QStringLiteral("abc"));
    QTest::newRow("control character") << (QStringLiteral("ab") + QChar(0x1) + QStringLiteral("cd"));
}

void tst_OrthonSpeller::wordsThatAreNoWordsPass()
{
    QFETCH(QString, word);
    Speller speller(QStringLiteral("en_US"));
    // Text that cannot be a word counts as correct, gets no suggestions and is refused by both
    // word lists.
    QVERIFY(speller.isCorrect(word));
    QVERIFY(speller.suggest(word).isEmpty());
    QVERIFY(!speller.addToPersonal(word));
    QVERIFY(!speller.addToSession(word));
    // The refused words must not even cause the personal file to be created.
    QVERIFY(!QFile::exists(m_env.personalDictionaryPath()));
}

void tst_OrthonSpeller::sessionIgnoreCoversEveryCase()
{
    Speller first(QStringLiteral("en_US"));
    Speller other(QStringLiteral("eo"));
    QVERIFY(first.isMisspelled(QStringLiteral("Quelorian")));
    // Added with a capital, yet the lower-case and all-capitals forms must pass as well.
    QVERIFY(first.addToSession(QStringLiteral("Quelorian")));
    QVERIFY(!first.isMisspelled(QStringLiteral("Quelorian")));
    QVERIFY(!first.isMisspelled(QStringLiteral("quelorian")));
    QVERIFY(!first.isMisspelled(QStringLiteral("QUELORIAN")));
    // Ignored words hold across languages: the Esperanto speller accepts the word too.
    QVERIFY(!other.isMisspelled(QStringLiteral("quelorian")));
    // A session word stays in memory and never reaches the disk.
    QVERIFY(!QFile::exists(m_env.personalDictionaryPath()));
}

void tst_OrthonSpeller::personalWordSurvivesRestart()
{
    {
        Speller speller(QStringLiteral("en_US"));
        // Asked before adding, so the later answer also shows that a remembered result is dropped
        // once the word is accepted.
        QVERIFY(speller.isMisspelled(QStringLiteral("orthonite")));
        QVERIFY(speller.addToPersonal(QStringLiteral("orthonite")));
        QVERIFY(!speller.isMisspelled(QStringLiteral("orthonite")));
        QVERIFY(!speller.isMisspelled(QStringLiteral("Orthonite")));
        QCOMPARE(speller.personalWords(), QStringList{QStringLiteral("orthonite")});
    }
    // The last speller is gone, so the back-end was shut down: this one
    // starts from the files on disk.
    QCOMPARE(m_env.personalFileWords(), QStringList{QStringLiteral("orthonite")});
    // Another language on purpose: the personal list is shared by all languages.
    Speller restarted(QStringLiteral("eo"));
    QVERIFY(!restarted.isMisspelled(QStringLiteral("orthonite")));
    QVERIFY(restarted.addToPersonal(QString::fromUtf8("ŝipeto")));
    // The second word joins the first instead of replacing it, and its non-Latin-1 letter survives
    // the way to the file and back.
    QCOMPARE(m_env.personalFileWords(), (QStringList{QStringLiteral("orthonite"), QString::fromUtf8("ŝipeto")}));
}

// The process may write no more bytes per file than the dictionary has now,
// as on a full disk: saving fails with the system's reason, the file keeps
// the words it had, and the new word is accepted for the session.
void tst_OrthonSpeller::failedSaveKeepsStoredWords()
{
    Speller speller(QStringLiteral("en_US"));
    QVERIFY(speller.addToPersonal(QStringLiteral("firstword")));
    // Padding, so that the lock file taken before saving fits under the
    // limit and the save itself is what fails.
    for (const QChar letter : QStringLiteral("xyz"))
        QVERIFY(speller.addToPersonal(QString(60, letter)));
    // Yields an empty array when the file cannot be opened, which the next check turns into a
    // failure.
    const QByteArray before = [this] {
        QFile file(m_env.personalDictionaryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(before.startsWith("firstword\n"));
    // Measured and not assumed, because the content of a lock file depends on the process and the
    // machine. The probe is destroyed before the directory it lies in.
    const qint64 lockFileSize = [] {
        QTemporaryDir dir;
        QLockFile probe(dir.filePath(QStringLiteral("probe.lock")));
        return probe.lock() ? QFileInfo(dir.filePath(QStringLiteral("probe.lock"))).size() : qint64(-1);
    }();
    QVERIFY(lockFileSize > 0);
    QVERIFY(lockFileSize < before.size());

    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the speller can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit tiny = original;
    // Only the soft limit is lowered, so the process may raise it again. With one word a line the
    // file has 10 + 3 * 61 = 193 bytes, and the new word needs 28 more.
    tiny.rlim_cur = rlim_t(before.size());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // Kept in a variable, since a failing check here would return with the limit still in force.
    // The limit is lifted before the signal gets its default action back.
    const bool saved = speller.addToPersonal(QStringLiteral("averyveryverylongsecondword"));
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(!saved);
    QCOMPARE(speller.personalDictionaryError(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    QFile file(m_env.personalDictionaryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes must be identical: a failed save may neither shorten the file nor leave part of
    // the new word in it.
    QCOMPARE(file.readAll(), before);
    QVERIFY(!speller.isMisspelled(QStringLiteral("firstword")));
    // Not stored, but the user asked for it: accepted for the session.
    QVERIFY(!speller.isMisspelled(QStringLiteral("averyveryverylongsecondword")));
    QVERIFY(!speller.personalWords().contains(QStringLiteral("averyveryverylongsecondword")));
    // Hidden files are listed too, so that a forgotten temporary or lock file shows up whatever
    // its name.
    const QStringList leftovers = QDir(QFileInfo(m_env.personalDictionaryPath()).absolutePath())
                                      .entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList{QStringLiteral("personal.dic")});
}

// Another program holds the lock while it saves a word of its own: ours
// waits for it, then saves its word next to that one.
void tst_OrthonSpeller::wordSavedMeanwhileByAnotherWriterSurvives()
{
    Speller speller(QStringLiteral("en_US"));
    QVERIFY(speller.addToPersonal(QStringLiteral("firstword")));
    const QString path = m_env.personalDictionaryPath();
    QSemaphore locked;
    // The thread uses path and locked by reference. That holds because the test waits for it to
    // end before either goes out of scope.
    QScopedPointer<QThread> otherWriter(QThread::create([&path, &locked] {
        QLockFile lock(path + QStringLiteral(".lock"));
        const bool holding = lock.lock();
        // Released whether or not the lock was taken, so the waiting test can never hang here.
        locked.release();
        if (!holding)
            return;
        // Long enough for the test to reach addToPersonal while the lock is still held.
        QThread::msleep(300);
        // QSaveFile replaces the target only on commit, so the file is never seen half written.
        // The lock object was declared first and is released after that.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("firstword\notherword\n");
            file.commit();
        }
    }));
    otherWriter->start();
    // Waits until the other writer has the lock; without this our save could come first and be
    // overwritten.
    locked.acquire();
    // The result is checked only after the thread has ended, as an early return would destroy a
    // running QThread.
    const bool saved = speller.addToPersonal(QStringLiteral("ourword"));
    otherWriter->wait();
    QVERIFY(saved);
    QCOMPARE(m_env.personalFileWords(),
             (QStringList{QStringLiteral("firstword"), QStringLiteral("otherword"), QStringLiteral("ourword")}));
    // The other program's word is accepted as well, so saving also takes in what was found in the
    // file.
    QVERIFY(!speller.isMisspelled(QStringLiteral("otherword")));
}

QTEST_MAIN(tst_OrthonSpeller)
#include "tst_orthonspeller.moc"
