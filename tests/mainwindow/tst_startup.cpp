/*
 * Launches the built program as a child process and judges it from outside, by its exit, its
 * output and the settings file it leaves. The tests of settings go through one helper, which
 * points the child at a temporary config directory and ends it with a signal. They write the file
 * before the launch or read it after the child has gone, so the two processes do not work on it at
 * once. Each test has a directory of its own and shares no state with the others.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Starts the real program, as a user would, over an empty config location.
class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Affects this process only; the child finds its directory through the environment it is
    // given.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void firstAndSecondLaunch()
    {
        // Used by both launches, so the second one finds what the first one wrote and the test
        // changed.
        QTemporaryDir config;
        const QString file = config.filePath(QStringLiteral("sorrelby/sorrelby.conf"));

        launchAndClose(config.path());
        {
            // The block ends this object before the second launch: its destructor writes the
            // changes to disk, where the child can read them.
            QSettings settings(file, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("Tag Saving Behaviors"));
            const QStringList tags = settings.childKeys();
            QCOMPARE(tags.size(), 17);
            QCOMPARE(settings.value(QStringLiteral("albumArtist")).toString(), QStringLiteral("save"));
            QCOMPARE(settings.value(QStringLiteral("comment")).toString(), QStringLiteral("clear"));
            // Inside the group the keys below would be looked up under its name and not be found.
            settings.endGroup();
            // Registered defaults are not written; the window's size, place and bars are, on closing.
            QVERIFY(settings.contains(QStringLiteral("Main Window Geometry")));
            QVERIFY(settings.contains(QStringLiteral("Main Window State")));
            // From the top level allKeys also lists the keys inside groups, so a single default
            // written to the file would make this more than 19.
            QCOMPARE(settings.allKeys().size(), 17 + 2);

            // The first launch left this key out, as the count shows, so the second one has to
            // keep a key it did not write itself.
            settings.setValue(QStringLiteral("Case Sensitive"), false);
            settings.setValue(QStringLiteral("Tag Saving Behaviors/genre"), QStringLiteral("ignore"));
        }

        launchAndClose(config.path());
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Case Sensitive")).toBool(), false);
        QCOMPARE(settings.value(QStringLiteral("Tag Saving Behaviors/genre")).toString(), QStringLiteral("ignore"));
        QCOMPARE(settings.value(QStringLiteral("Tag Saving Behaviors/name")).toString(), QStringLiteral("save"));
    }

    void unreadableSettingsAreKeptAndDefaultsUsed()
    {
        QTemporaryDir config;
        const QString file = config.filePath(QStringLiteral("sorrelby/sorrelby.conf"));
        // QFile does not create missing directories when it opens a file for writing.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // A settings file saved as UTF-16 by an editor.
        QByteArray utf16("\xff\xfe", 2);
        // Puts the low byte first, as the mark FF FE says: '[' becomes 5B 00. The 35 characters
        // give 70 bytes, 72 with the mark.
        for (const char c : QByteArray("[General]\r\nCase%20Sensitive=false\r\n"))
            utf16.append(c).append('\0');
        {
            QFile settingsFile(file);
            QVERIFY(settingsFile.open(QIODevice::WriteOnly));
            settingsFile.write(utf16);
        }

        launchAndClose(config.path());
        // The end of the name is left open, but there must be exactly one such file.
        const QStringList kept = QDir(QFileInfo(file).path()).entryList({QStringLiteral("sorrelby.conf.unreadable-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile keptFile(QFileInfo(file).dir().filePath(kept.first()));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), utf16);
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.status(), QSettings::NoError);
        // The same 19 keys as after a first launch: the program began a new file in place of the
        // unreadable one.
        QCOMPARE(settings.allKeys().size(), 17 + 2);
    }

    void thePaneStaysShownAcrossATerminationSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void thePaneStaysShownAcrossATerminationSignal()
    {
        QFETCH(int, signal);
        QTemporaryDir config;
        const QString file = config.filePath(QStringLiteral("sorrelby/sorrelby.conf"));
        // The unnamed object is destroyed at the end of the statement, which writes the file
        // before the program starts.
        QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("Show Changes Pane"), true);

        launchAndClose(config.path(), signal);
        // The window going away hides the pane: that is no choice of the user's.
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Show Changes Pane")).toBool(), true);
        // Shows that the program saved its window on the way out, so the value above outlasted a
        // real closing and not just an abrupt end.
        QVERIFY(settings.contains(QStringLiteral("Main Window State")));
    }

    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        // The two literals are joined by the compiler, so the macro has to be a string literal.
        QTest::newRow("version") << "--version" << "sorrelby " SORRELBY_VERSION;
        QTest::newRow("help") << "--help" << "--version";
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A platform that would need a display, and none to be had.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Naming the platform rules out a fallback to one without a display: exit code 0 then
        // means the option was answered before any window system was needed.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SORRELBY_PROGRAM_SORRELBY), {option});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(printed.contains(expected), qPrintable(printed));
    }

private:
    //! Runs the program until \a signal ends it, as a desktop session or a script would.
    void launchAndClose(const QString &configHome, int signal = SIGTERM)
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Has to be the directory the test builds its file path from, or the test would read
        // another file than the program.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        // LC_ALL outranks LANG and the other LC_ variables, so the child is asked for the same
        // locale on every machine.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        // Sends the child's error output to that of the test, where its messages help to explain a
        // failed launch.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(SORRELBY_PROGRAM_SORRELBY), QStringList());
        // The process id is 0 until the program runs, and kill with 0 would signal the test's own
        // process group.
        QVERIFY(program.waitForStarted());
        // It stays up until its window is closed.
        QVERIFY(!program.waitForFinished(1500));
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));
        // A signal that is not handled counts as a crash here, so the program must have caught it
        // and left by itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
