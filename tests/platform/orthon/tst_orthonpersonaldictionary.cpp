#include "personaldictionary_p.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

using Orthon::PersonalDictionary;

class tst_OrthonPersonalDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void appendsThenCompactionKeepEveryWordOnce();
    void concurrentWritersLoseNoWord();
    void unfinishedLastLineIsTolerated();
    void linesAppendedByAnotherWriterAreSeen();
    void loadsInTheBackground();
    void surplusIsCompactedAfterLoading();
    void failureGivesTheSystemsReason_data();
    void failureGivesTheSystemsReason();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("dict/personal.dic")); }
    static QByteArray contents(const QString &path);
    static bool write(const QString &path, const QByteArray &bytes);
    bool mountTmpfs(const QString &where, const QByteArray &options, QString *why);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_mounts;
};

void tst_OrthonPersonalDictionary::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_OrthonPersonalDictionary::cleanup()
{
    for (const QString &mount : qAsConst(m_mounts))
        ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
    m_mounts.clear();
    // A folder made read-only by a test must be writable to be removed.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("dict")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_dir.reset();
}

QByteArray tst_OrthonPersonalDictionary::contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool tst_OrthonPersonalDictionary::write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool tst_OrthonPersonalDictionary::mountTmpfs(const QString &where, const QByteArray &options, QString *why)
{
    if (!QDir().mkpath(where)) {
        *why = QStringLiteral("cannot make the mount point");
        return false;
    }
    if (::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, options.constData()) != 0) {
        *why = QStringLiteral("mounting a tmpfs needs privileges this run lacks: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_mounts.append(where);
    return true;
}

// Two writers add words, some of them the same: each appends its lines. A
// compaction then leaves each word once, in the order GNU sort gives.
void tst_OrthonPersonalDictionary::appendsThenCompactionKeepEveryWordOnce()
{
    PersonalDictionary first(path());
    PersonalDictionary second(path());
    first.load();
    second.load();
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const QString word = QStringLiteral("word%1").arg(i);
        QVERIFY(first.add(word));
        if (i % 3 == 0)
            QVERIFY(second.add(word)); // a line twice
        expected.append(word);
    }
    QVERIFY(second.add(QString::fromUtf8("ĉambro")));
    expected.append(QString::fromUtf8("ĉambro"));
    QCOMPARE(contents(path()).count('\n'), 40 + 14 + 1);

    QProcess sort;
    sort.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        return environment;
    }());
    sort.start(QStringLiteral("sort"), {QStringLiteral("-u"), path()});
    QVERIFY(sort.waitForFinished());
    const QByteArray sortedOnce = sort.readAllStandardOutput();
    QCOMPARE(sortedOnce.count('\n'), expected.size());

    QString reason;
    QVERIFY2(first.compact(&reason), qPrintable(reason));
    QCOMPARE(contents(path()), sortedOnce);
    PersonalDictionary reread(path());
    reread.load();
    std::sort(expected.begin(), expected.end());
    QCOMPARE(reread.words(), expected);
    // Appending goes on after the rename.
    QVERIFY(second.add(QStringLiteral("afterwards")));
    QVERIFY(contents(path()).endsWith("afterwards\n"));
}

// Writers with their own dictionaries (as separate programs have) append at
// the same time, and one compacts meanwhile: no word is lost.
void tst_OrthonPersonalDictionary::concurrentWritersLoseNoWord()
{
    const int writers = 4;
    const int wordsEach = 150;
    std::vector<std::unique_ptr<QThread>> threads;
    QAtomicInt failures;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back(QThread::create([this, w, wordsEach, &failures] {
            PersonalDictionary dictionary(path());
            dictionary.load();
            for (int i = 0; i < wordsEach; ++i) {
                // Writers this busy can keep one waiting past the lock's
                // timeout; that refusal is the designed one, and the word is
                // then simply added again, as the user would.
                const QString word = QStringLiteral("writer%1word%2").arg(w).arg(i);
                QString why;
                int refusals = 0;
                while (!dictionary.add(word, &why)) {
                    if (why != QLatin1String("Another program keeps it locked") || ++refusals > 20) {
                        failures.ref();
                        break;
                    }
                }
                if (w == 0 && i == wordsEach / 2)
                    dictionary.compact();
            }
        }));
    }
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(failures.loadRelaxed(), 0);

    PersonalDictionary reread(path());
    reread.load();
    const QStringList words = reread.words();
    QCOMPARE(words.size(), writers * wordsEach);
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < wordsEach; ++i)
            QVERIFY(words.contains(QStringLiteral("writer%1word%2").arg(w).arg(i)));
    }
}

// A crash while appending "beta" left "be" without a line break: the words
// before it are known, and the next word gets a line of its own.
void tst_OrthonPersonalDictionary::unfinishedLastLineIsTolerated()
{
    QVERIFY(write(path(), "alpha\nbe"));
    PersonalDictionary dictionary(path());
    dictionary.load();
    QVERIFY(dictionary.contains(QStringLiteral("alpha")));
    QVERIFY(dictionary.add(QStringLiteral("gamma")));
    QCOMPARE(contents(path()), QByteArray("alpha\nbe\ngamma\n"));
    PersonalDictionary reread(path());
    reread.load();
    QVERIFY(reread.contains(QStringLiteral("alpha")));
    QVERIFY(reread.contains(QStringLiteral("gamma")));
}

// Words another program appended, or a whole file another program put in
// place, are known after our next addition.
void tst_OrthonPersonalDictionary::linesAppendedByAnotherWriterAreSeen()
{
    PersonalDictionary ours(path());
    ours.load();
    QVERIFY(ours.add(QStringLiteral("ourfirst")));
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::Append));
        file.write("theirappended\n");
    }
    QVERIFY(!ours.contains(QStringLiteral("theirappended")));
    QVERIFY(ours.add(QStringLiteral("oursecond")));
    QVERIFY(ours.contains(QStringLiteral("theirappended")));

    QVERIFY(QFile::remove(path()));
    QVERIFY(write(path(), "ourfirst\noursecond\ntheirappended\ntheirreplaced\n"));
    QVERIFY(ours.add(QStringLiteral("ourthird")));
    QVERIFY(ours.contains(QStringLiteral("theirreplaced")));
    QCOMPARE(contents(path()), QByteArray("ourfirst\noursecond\ntheirappended\ntheirreplaced\nourthird\n"));
}

// Loading in the background returns at once; a look-up waits for the words,
// and the handler runs once they are in.
void tst_OrthonPersonalDictionary::loadsInTheBackground()
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "loaded" + QByteArray::number(i) + '\n';
    QVERIFY(write(path(), bytes));
    PersonalDictionary dictionary(path());
    QAtomicInt handled;
    dictionary.setLoadedHandler([&handled] { handled.ref(); });
    dictionary.loadInBackground();
    QVERIFY(dictionary.add(QStringLiteral("whileloading")));
    QVERIFY(dictionary.contains(QStringLiteral("loaded99999")));
    QVERIFY(dictionary.isLoaded());
    QVERIFY(dictionary.contains(QStringLiteral("whileloading")));
    dictionary.waitForBackgroundWork();
    QCOMPARE(handled.loadRelaxed(), 1);
    QVERIFY(!dictionary.needsCompaction());
    QVERIFY(contents(path()).endsWith("loaded99999\nwhileloading\n"));
}

// A file of many duplicate lines is compacted after loading, off the
// caller's thread.
void tst_OrthonPersonalDictionary::surplusIsCompactedAfterLoading()
{
    QByteArray bytes;
    for (int copy = 0; copy < 3; ++copy) {
        for (int i = 0; i < 2000; ++i)
            bytes += "twice" + QByteArray::number(i) + '\n';
    }
    QVERIFY(write(path(), bytes));
    PersonalDictionary dictionary(path());
    dictionary.loadInBackground();
    dictionary.waitForBackgroundWork();
    QVERIFY(!dictionary.needsCompaction());
    const QByteArray compacted = contents(path());
    QCOMPARE(compacted.count('\n'), 2000);
    QVERIFY(compacted.startsWith("twice0\ntwice1\ntwice10\n"));
}

void tst_OrthonPersonalDictionary::failureGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("error");
    QTest::newRow("the dictionary is a folder") << "folder" << EISDIR;
    QTest::newRow("its folder is a file") << "file" << ENOTDIR;
    QTest::newRow("read-only folder") << "permissions" << EACCES;
    QTest::newRow("disk full") << "full" << ENOSPC;
    QTest::newRow("remounted read-only while running") << "remount" << EROFS;
}

// The word is refused with the system's own reason, and whatever the file
// held is still there.
void tst_OrthonPersonalDictionary::failureGivesTheSystemsReason()
{
    QFETCH(QString, obstacle);
    QFETCH(int, error);
    const QString folder = m_dir->filePath(QStringLiteral("dict"));
    QByteArray before = "kept\n";
    if (obstacle == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path() + QStringLiteral("/inside")));
        before.clear();
    } else if (obstacle == QLatin1String("file")) {
        QVERIFY(write(folder, "a file where the folder belongs\n"));
        before.clear();
    } else if (obstacle == QLatin1String("permissions")) {
        QVERIFY(write(path(), before));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
            QSKIP("this user writes into read-only folders (root): permission bits cannot be tested");
    } else {
        QString why;
        if (!mountTmpfs(folder, "size=64k", &why))
            QSKIP(qPrintable(why));
        // One page of words, so that the next line needs a page of its own.
        before = QByteArray(4095, 'k') + '\n';
        QVERIFY(write(path(), before));
    }
    PersonalDictionary dictionary(path());
    dictionary.load();
    if (obstacle == QLatin1String("full")) {
        // Fill the disk, then free one page: room for the lock file only.
        QFile filler(m_dir->filePath(QStringLiteral("dict/filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size()) {
        }
        QVERIFY(filler.resize(filler.size() - filler.size() % 4096 - 4096));
    } else if (obstacle == QLatin1String("remount")) {
        QCOMPARE(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    QString reason;
    QVERIFY(!dictionary.add(QStringLiteral("refused"), &reason));
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(error)));
    QVERIFY(!dictionary.contains(QStringLiteral("refused")));
    if (obstacle == QLatin1String("folder"))
        QVERIFY(QFileInfo(path()).isDir());
    else if (obstacle == QLatin1String("file"))
        QCOMPARE(contents(folder), QByteArray("a file where the folder belongs\n"));
    else
        QCOMPARE(contents(path()), before);
    QVERIFY(!QFile::exists(path() + QStringLiteral(".lock")));
}

QTEST_MAIN(tst_OrthonPersonalDictionary)
#include "tst_orthonpersonaldictionary.moc"
