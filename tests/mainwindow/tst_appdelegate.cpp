/*
 * Writes a settings file, starts the program's delegate and window on it, and checks what the user
 * is told. A readable file gives no alert and its value takes effect. An unreadable one gives a
 * single warning sheet that names the file, the reason and the copy that was kept, and the
 * defaults apply.
 */
#include "FakeScriptingConnection.h"
#include "library/MediaLibrary.h"
#include "mainwindow/AppDelegate.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the window says at start about the settings file it was given.
class tst_AppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(std::make_shared<FakeScriptingConnection>()));
    }
    void cleanupTestCase() { MediaLibrary::setSharedApplication(nullptr); }

    void launchSaysOnceWhetherTheSettingsWereRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The default for this setting is true, as the other branch of the test checks, so false
        // can only have come from the file.
        QTest::newRow("readable") << QByteArray("[General]\nCase%20Sensitive=false\n") << QString();
        // The length is given because the bytes contain zeros: without it the array would end
        // after "[", at three bytes in place of six.
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe[\0G\0", 6) << QStringLiteral("is not a text in UTF-8.");
        QTest::newRow("not settings") << QByteArray("my notes\n") << QStringLiteral("holds lines that are not settings.");
    }
    void launchSaysOnceWhetherTheSettingsWereRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sorrelby.conf"));
        {
            // The inner block closes the file, so its bytes are on disk before the store opens the
            // same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        DefaultsStore store(path);
        Preferences preferences(store);
        // As the program starts: the defaults are registered before the window reads them.
        AppDelegate delegate(*qApp, preferences);
        delegate.applicationWillFinishLaunching();
        auto window = std::make_unique<MainWindow>(windowServices(preferences, *this));
        // The unique_ptr owns this window, so it must not delete itself when it is closed.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        delegate.applicationDidFinishLaunching(window.get());
        const QList<QMessageBox *> alerts = window->findChildren<QMessageBox *>();
        if (reason.isEmpty()) {
            QVERIFY(alerts.isEmpty());
            QCOMPARE(preferences.caseSensitive(), false);
        } else {
            QCOMPARE(alerts.size(), 1);
            QMessageBox *alert = alerts.first();
            QTRY_VERIFY(alert->isVisible());
            QCOMPARE(alert->icon(), QMessageBox::Warning);
            QCOMPARE(alert->windowModality(), Qt::WindowModal);
            QCOMPARE(alert->text(), QStringLiteral("Your settings could not be read."));
            // The path of the kept copy is chosen by the store, so the test asks for it and then
            // compares the kept bytes with those written.
            const QString kept = store.unreadableFile()->keptPath;
            QCOMPARE(alert->informativeText(),
                     QStringLiteral("The settings file “%1” %2 It was kept unchanged as “%3”. Sorrelby starts with its default settings.")
                         .arg(path, reason, kept));
            // The defaults, and the file written anew; the old one as it was.
            QCOMPARE(preferences.caseSensitive(), true);
            QCOMPARE(preferences.tagSavingBehaviors().size(), 17);
            QFile old(kept);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), bytes);
            // Closing the sheet must also delete it, since findChildren() would still find a
            // hidden one.
            alert->buttons().first()->click();
            QTRY_VERIFY(window->findChildren<QMessageBox *>().isEmpty());
        }
    }
};

QTEST_MAIN(tst_AppDelegate)
#include "tst_appdelegate.moc"
