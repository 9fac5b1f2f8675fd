#include "platform/DefaultsStore.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

class tst_DefaultsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_dir.emplace(); }

    void registrationIsAFallbackOnly()
    {
        {
            DefaultsStore store(path());
            store.registerDefaults({{QStringLiteral("Flag"), true}, {QStringLiteral("Count"), 10}});
            QCOMPARE(store.boolForKey(QStringLiteral("Flag")), true);
            QCOMPARE(store.integerForKey(QStringLiteral("Count")), 10);
            store.setBool(QStringLiteral("Flag"), false);
            store.registerDefaults({{QStringLiteral("Flag"), true}});
            QCOMPARE(store.boolForKey(QStringLiteral("Flag")), false);
        }
        DefaultsStore relaunched(path());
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
            store.setInteger(QStringLiteral("Count"), Q_INT64_C(5000000000));
            store.setString(QStringLiteral("Country"), QStringLiteral("DE"));
            store.setUrl(QStringLiteral("Folder"), folder);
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
        QCOMPARE(store.boolForKey(QStringLiteral("Nothing")), false);
        QCOMPARE(store.integerForKey(QStringLiteral("Nothing")), 0);
        QCOMPARE(store.stringForKey(QStringLiteral("Nothing")), std::nullopt);
        QCOMPARE(store.urlForKey(QStringLiteral("Nothing")), std::nullopt);
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Nothing")), std::nullopt);
        store.setString(QStringLiteral("Text"), QStringLiteral("hello"));
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Text")), std::nullopt);
        store.removeObjectForKey(QStringLiteral("Text"));
        QVERIFY(!store.contains(QStringLiteral("Text")));
    }

    void writesReplaceTheWholeDictionary()
    {
        DefaultsStore store(path());
        store.setDictionary(QStringLiteral("Map"), {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
        store.setDictionary(QStringLiteral("Map"), {{QStringLiteral("c"), QStringLiteral("3")}});
        QCOMPARE(store.dictionaryForKey(QStringLiteral("Map")), (QMap<QString, QString>{{QStringLiteral("c"), QStringLiteral("3")}}));
    }

    void manyThreadsReadAndWrite()
    {
        DefaultsStore store(path());
        QList<int> keys(200);
        std::iota(keys.begin(), keys.end(), 0);
        QtConcurrent::blockingMap(keys, [&store](int i) {
            const QString key = QStringLiteral("Key %1").arg(i % 10);
            store.setInteger(key, i);
            QVERIFY(store.integerForKey(key) >= 0);
        });
        for (int i = 0; i < 10; ++i)
            QVERIFY(store.contains(QStringLiteral("Key %1").arg(i)));
    }

private:
    QString path() const { return m_dir->filePath(QStringLiteral("settings.conf")); }
    QByteArray fileText() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_DefaultsStore)
#include "tst_defaultsstore.moc"
