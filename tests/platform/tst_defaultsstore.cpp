/*
 * Tests a key-value store that keeps typed values in a settings file: fallbacks, conversions, use
 * from several threads, and files it cannot read. Each test works on settings.conf in a temporary
 * folder of its own. Destroying one store and opening another on the same path plays the part of a
 * relaunch, and reading the raw bytes shows what was written. A file that cannot be read as
 * settings is moved aside, or left in place if it cannot be moved, and the store carries on empty.
 */
#include "platform/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

// Makes the enum known to Qt's meta-type system, which carries the reason column from the data
// function to QFETCH.
Q_DECLARE_METATYPE(DefaultsStore::UnreadableFile::Reason)

class tst_DefaultsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Replacing the folder destroys the previous QTemporaryDir, which deletes its contents, so
    // there is no need for a cleanup().
    void init() { m_dir.emplace(); }

    void registrationIsAFallbackOnly()
    {
        {
            DefaultsStore store(path());
            store.registerDefaults({{QStringLiteral("Flag"), true}, {QStringLiteral("Count"), 10}});
            QCOMPARE(store.boolForKey(QStringLiteral("Flag")), true);
            QCOMPARE(store.integerForKey(QStringLiteral("Count")), 10);
            // An explicit value beats the registered one, and registering again afterwards must
            // not bring true back.
            store.setBool(QStringLiteral("Flag"), false);
            store.registerDefaults({{QStringLiteral("Flag"), true}});
            QCOMPARE(store.boolForKey(QStringLiteral("Flag")), false);
        }
        DefaultsStore relaunched(path());
        // The new store registers nothing. Count is absent because its 10 was a fallback in memory
        // and was not written to the file.
        QVERIFY(!relaunched.contains(QStringLiteral("Count")));
        QCOMPARE(relaunched.boolForKey(QStringLiteral("Flag")), false);
        QVERIFY(!fileText().contains("Count"));
    }

    void typedValuesSurviveARelaunch()
    {
        const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/someone/Cover Art"));
        const QMap<QString, QString> map{{QStringLiteral("name"), QStringLiteral("save")}, {QStringLiteral("genre"), QStringLiteral("ignore")}};
        {
            DefaultsStore store(path());
            store.setBool(QStringLiteral("Flag"), true);
            // Does not fit into 32 bits, so a narrower integer anywhere on the way would change
            // it.
            store.setInteger(QStringLiteral("Count"), Q_INT64_C(5000000000));
            store.setString(QStringLiteral("Country"), QStringLiteral("DE"));
            store.setUrl(QStringLiteral("Folder"), folder);
            // The key contains spaces, which the file format has to encode and decode again.
            store.setDictionary(QStringLiteral("Map Of Things"), map);
        }
        DefaultsStore store(path());
        QCOMPARE(store.boolForKey(QStringLiteral("Flag")), true);
        QCOMPARE(store.integerForKey(QStringLiteral("Count")), Q_INT64_C(5000000000));
        QCOMPARE(store.stringForKey(QStringLiteral("Country")), QStringLiteral("DE"));
        QCOMPARE(store.urlForKey(QStringLiteral("Folder")), folder);
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Map Of Things")), map);
        // A person can read the dictionary's entries one by one.
        QVERIFY(fileText().contains("genre=ignore"));
    }

    void missingOrMistypedValues()
    {
        DefaultsStore store(path());
        // Missing booleans and integers read as false and 0, so contains() is needed to tell them
        // from stored ones. The other types return an optional and say nullopt.
        QCOMPARE(store.boolForKey(QStringLiteral("Nothing")), false);
        QCOMPARE(store.integerForKey(QStringLiteral("Nothing")), 0);
        QCOMPARE(store.stringForKey(QStringLiteral("Nothing")), std::nullopt);
        QCOMPARE(store.urlForKey(QStringLiteral("Nothing")), std::nullopt);
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Nothing")), std::nullopt);
        store.setString(QStringLiteral("Text"), QStringLiteral("hello"));
        // A plain string is not turned into a dictionary: a value of the wrong type counts as
        // missing.
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Text")), std::nullopt);
        store.removeObjectForKey(QStringLiteral("Text"));
        QVERIFY(!store.contains(QStringLiteral("Text")));
    }

    void writesReplaceTheWholeDictionary()
    {
        DefaultsStore store(path());
        store.setDictionary(QStringLiteral("Map"), {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
        store.setDictionary(QStringLiteral("Map"), {{QStringLiteral("c"), QStringLiteral("3")}});
        // Merging the two writes would leave a, b and c; just c may remain.
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Map")), (QMap<QString, QString>{{QStringLiteral("c"), QStringLiteral("3")}}));
    }

    void manyThreadsReadAndWrite()
    {
        DefaultsStore store(path());
        // 200 jobs share ten keys through i % 10, so 20 of them write to the same key and threads
        // meet on it.
        QList<int> keys(200);
        std::iota(keys.begin(), keys.end(), 0);
        // Returns once the jobs are done, so capturing the local store by reference is sound.
        QtConcurrent::blockingMap(keys, [&store](int i) {
            const QString key = QStringLiteral("Key %1").arg(i % 10);
            store.setInteger(key, i);
            // Another thread may write the same key between the two calls, so the test cannot
            // expect to read back its own i.
            QVERIFY(store.integerForKey(key) >= 0);
        });
        for (int i = 0; i < 10; ++i)
            QVERIFY(store.contains(QStringLiteral("Key %1").arg(i)));
    }

    // Whatever cannot be read is kept as it was, beside, and never written
    // over: the store starts empty and writes a new file.
    void unreadableFileIsKeptAside_data()
    {
        using Reason = DefaultsStore::UnreadableFile::Reason;
        QTest::addColumn<QByteArray>("bytes");
        // Tells the test how to prepare the path: "file" writes the bytes, "unreadable" also takes
        // away the right to read, and "loop" makes a link that points to itself.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Reason>("reason");
        // Valid settings, so in the permission row the contents are not the reason for refusal.
        // %20 stands for the space in a key.
        const QByteArray settings = "[General]\nCase%20Sensitive=false\niTunes%20Store=DE\n";
        QByteArray utf16;
        // Adds a zero byte after each ASCII character, which gives little-endian UTF-16.
        for (const char c : settings)
            utf16.append(c).append('\0');
        QTest::newRow("no permission") << settings << "unreadable" << Reason::CannotOpen;
        QTest::newRow("link to itself") << QByteArray() << "loop" << Reason::CannotOpen;
        QTest::newRow("UTF-16 with BOM") << QByteArray("\xff\xfe", 2) + utf16 << "file" << Reason::NotUtf8Text;
        // ASCII and zero bytes are also valid UTF-8, so a check of the encoding alone would accept
        // this; the zeros have to be noticed.
        QTest::newRow("UTF-16 without BOM") << utf16 << "file" << Reason::NotUtf8Text;
        // In UTF-8 the byte e9 opens a three-byte sequence, but a full stop follows it, so
        // decoding fails.
        QTest::newRow("Latin-1") << QByteArray("[General]\nStore%20Host=caf\xe9.example\n") << "file" << Reason::NotUtf8Text;
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "file" << Reason::NotUtf8Text;
        // Proper UTF-8, so it passes the text check and is refused for its contents.
        QTest::newRow("text, not settings") << QByteArray("These are my notes.\nNothing here is a setting.\n") << "file" << Reason::NotSettings;
    }
    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(DefaultsStore::UnreadableFile::Reason, reason);
        if (kind == QStringLiteral("loop")) {
            // The entry exists in the folder, but opening it fails because following the link
            // leads back to itself.
            QVERIFY(QFile::link(path(), path()));
        } else {
            writeFile(path(), bytes);
            if (kind == QStringLiteral("unreadable")) {
                QVERIFY(QFile::setPermissions(path(), QFileDevice::WriteOwner));
                // Root can read the file in spite of its permissions; the row would then test
                // nothing and is skipped.
                if (QFile file(path()); file.open(QIODevice::ReadOnly))
                    QSKIP("Permissions do not stop this user (root) from reading");
            }
        }

        // Declared outside the block because the kept file is examined after the store is gone.
        std::optional<QString> kept;
        {
            DefaultsStore store(path());
            QVERIFY(store.unreadableFile());
            QCOMPARE(store.unreadableFile()->filePath, path());
            QCOMPARE(store.unreadableFile()->reason, reason);
            kept = store.unreadableFile()->keptPath;
            QVERIFY(kept->startsWith(path() + QStringLiteral(".unreadable-")));
            QCOMPARE(store.filePath(), path());
            // Defaults, not what a misreading would make of the old file.
            store.registerDefaults({{QStringLiteral("Case Sensitive"), true}});
            // The old file says false. Reading the registered true shows that none of its values
            // were taken over.
            QCOMPARE(store.boolForKey(QStringLiteral("Case Sensitive")), true);
            QVERIFY(!store.contains(QStringLiteral("iTunes Store")));
            store.setString(QStringLiteral("iTunes Store"), QStringLiteral("FR"));
        }
        if (kind == QStringLiteral("loop")) {
            // The link itself was renamed, not followed, so it still points to the original path.
            QCOMPARE(QFile::symLinkTarget(*kept), path());
        } else {
            // The moved file keeps its permissions; without the right to read, readFile() would
            // return nothing.
            QFile::setPermissions(*kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readFile(*kept), bytes);
        }
        // Two entries: the new settings file and the one kept aside. Hidden and system entries are
        // listed too, so leftovers of those kinds would be noticed.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2);

        // The new file reads back, and is found readable: nothing more is moved.
        DefaultsStore relaunched(path());
        QCOMPARE(relaunched.unreadableFile().has_value(), false);
        QCOMPARE(relaunched.stringForKey(QStringLiteral("iTunes Store")), QStringLiteral("FR"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2);
    }

    void readableFilesAreUsed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("country");
        QTest::newRow("empty") << QByteArray() << QString();
        // Comments, blank lines and spaces around the equals sign are accepted, as a person
        // editing the file may leave them.
        QTest::newRow("hand-edited") << QByteArray("; mine\n\n[General]\niTunes%20Store = JP\n") << "JP";
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf[General]\niTunes%20Store=SE\nNote=Ærø\n") << "SE";
    }
    void readableFilesAreUsed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, country);
        writeFile(path(), bytes);
        DefaultsStore store(path());
        QCOMPARE(store.unreadableFile().has_value(), false);
        // The empty file has no country, which value_or() turns into the empty string its row
        // expects.
        QCOMPARE(store.stringForKey(QStringLiteral("iTunes Store")).value_or(QString()), country);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.conf")});
    }

    void unmovableFileIsLeftAlone()
    {
        writeFile(path(), QByteArray("\xff\xfe\0\0", 4));
        // A folder that takes no new entries, and holds no other file.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Runs on early returns as well, such as QSKIP or a failed check; without write permission
        // the temporary folder could not be emptied. Being declared before the store, it acts
        // after the store is destroyed.
        const auto restore = qScopeGuard([this] { QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
        // Root can create files here regardless, and then the store could move the file after all.
        if (QFile probe(m_dir->filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("Permissions do not stop this user (root) from writing");
        }
        DefaultsStore store(path());
        QVERIFY(store.unreadableFile());
        // An empty path says that nothing was kept aside. The store then has to work on a
        // different file, or its first write would replace the bytes it could not read.
        QCOMPARE(store.unreadableFile()->keptPath, QString());
        QVERIFY(store.filePath() != path());
        store.setString(QStringLiteral("iTunes Store"), QStringLiteral("FR"));
        QCOMPARE(store.stringForKey(QStringLiteral("iTunes Store")), QStringLiteral("FR"));
        QCOMPARE(readFile(path()), QByteArray("\xff\xfe\0\0", 4));
    }

private:
    QString path() const { return m_dir->filePath(QStringLiteral("settings.conf")); }
    QByteArray fileText() const { return readFile(path()); }
    // A file that cannot be opened gives the same empty result as an empty file.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed check marks the test as failed but returns from this helper alone. The file is
    // closed on return, so its bytes are written out before a store opens it.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_DefaultsStore)
#include "tst_defaultsstore.moc"
