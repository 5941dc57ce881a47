#ifndef ORTHON_TEST_SUPPORT_H
#define ORTHON_TEST_SUPPORT_H

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace OrthonTest
{

// A private spell-checking configuration for one test program: the back-end
// reads and writes under a temporary directory, where the test dictionary
// "eo" (tests/data/hunspell) is installed; the system's en_US stays
// visible. Settings go to the same directory.
class SpellEnvironment
{
public:
    bool setUp()
    {
        if (!m_dir.isValid())
            return false;
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(configDirectory()));
        const QString hunspell = configDirectory() + QStringLiteral("/hunspell");
        if (!QDir().mkpath(hunspell))
            return false;
        for (const char *name : {"eo.aff", "eo.dic"}) {
            const QString source = QStringLiteral(QUELORA_TEST_DATA_DIR "/hunspell/") + QLatin1String(name);
            const QString target = hunspell + QLatin1Char('/') + QLatin1String(name);
            QFile::remove(target);
            if (!QFile::copy(source, target))
                return false;
        }
        return true;
    }

    QString configDirectory() const { return m_dir.filePath(QStringLiteral("enchant")); }
    QString personalDictionaryPath() const { return configDirectory() + QStringLiteral("/orthon/personal.dic"); }

    QStringList personalFileWords() const
    {
        QFile file(personalDictionaryPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Lines first, then UTF-8: a broken sequence before a line break
        // must not take the break with it.
        QStringList words;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                words.append(QString::fromUtf8(line));
        }
        return words;
    }

    void clearPersonalDictionary() const { QFile::remove(personalDictionaryPath()); }

    void clearSettings() const
    {
        QSettings(QStringLiteral("Vantro"), QStringLiteral("Orthon")).clear();
    }

private:
    QTemporaryDir m_dir;
};

// Types text as key presses; letters outside ASCII arrive as the text of a
// key event, as an input method delivers them.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A long text of words, addresses, compounds and marks that segmentation
// treats specially, separated by single spaces, in a fixed random order.
inline QString trickyText(int pieces)
{
    const QStringList vocabulary{
        QStringLiteral("house"), QStringLiteral("wrng"), QStringLiteral("well-known"), QStringLiteral("well-knwon"),
        QStringLiteral("isn't"), QStringLiteral("doesnn't"), QStringLiteral("dogs'"), QStringLiteral("--"),
        QStringLiteral("https://exmaple.org/wrng"), QStringLiteral("jhon@exmaple.org"), QStringLiteral("www.exmaple.org"),
        QStringLiteral("3rd"), QStringLiteral("abc123"), QStringLiteral("speling,"), QStringLiteral("(qiuck)"),
        QStringLiteral("́marks"), QStringLiteral("‍zwj"), QStringLiteral("👍🏻"),
        QStringLiteral("café"), QStringLiteral("café"), QStringLiteral("ｶﾞ"),
        QStringLiteral("日本語"), QStringLiteral("rock'n'roll"), QStringLiteral("end."),
        QStringLiteral("mail:"), QStringLiteral("a:b"), QStringLiteral("	"), QStringLiteral("mispeled")};
    QRandomGenerator random(2026);
    QStringList words;
    for (int i = 0; i < pieces; ++i)
        words.append(vocabulary.at(random.bounded(vocabulary.size())));
    return words.join(QLatin1Char(' '));
}

// Language codes from the ranges kept for private use (ISO 639 "qaa" to "qtz",
// region "XY"): no dictionary package ships them, so a test that needs a
// language that is not installed does not depend on what else the machine has.
inline QString languageThatCannotBeInstalled()
{
    return QStringLiteral("qaa_XY");
}

// A locale Qt knows whose language has no dictionary among installed (which
// does not depend on which dictionaries the machine has), or C when every
// language Qt knows has one.
inline QLocale localeWithoutDictionary(const QStringList &installed)
{
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale &locale : locales) {
        const QString name = locale.name();
        if (locale.language() != QLocale::C && name.contains(QLatin1Char('_')) && !installed.contains(name)
            && !installed.contains(name.section(QLatin1Char('_'), 0, 0)))
            return locale;
    }
    return QLocale::c();
}

template<typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

} // namespace OrthonTest

#endif
