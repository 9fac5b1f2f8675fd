/*
 * Checks how a SaveResults object reports covers that were or were not saved. Every test gets a
 * new window with a SaveResults made for it, hands results to recordCovers() as failures, a count
 * of covers written and a folder, and then looks for what came of it: the alert and its buttons
 * among the window's children, the folder in coverFolder(), and the coversSaved and statusMessage
 * signals. Opening the folder goes through a function the test sets, so no other program starts.
 * The English translation has to be installed before the tests run, as the expected messages are
 * its singular and plural forms.
 */
#include "mainwindow/SaveResults.h"
#include "library/MediaLibrary.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWidget>

namespace {
// The default code is a plain write failure, so a table row that gives no code expects no hint
// about privileges; the last row passes FileWriteNoPermission to get it.
ErrorPtr failure(const QString &reason, qint64 code = CocoaErrorCode::FileWriteUnknown)
{
    return Error::make(ErrorDomain::Cocoa, code, reason);
}
}

// The table's column and QFETCH carry the list in a QVariant, which needs the type declared.
Q_DECLARE_METATYPE(QList<ErrorPtr>)

// The alert after covers could not be saved, and the cover folder the
// alerts and the status bar offer to open.
class tst_SaveResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The English table gives the singular forms.
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    void init()
    {
        // A new window for each test, so that findChild() cannot come upon an alert of an earlier
        // one.
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_results = new SaveResults(MediaLibrary::sharedApplication(), m_window.get());
    }
    void cleanup() { m_window.reset(); }

    void coverFailures_data()
    {
        QTest::addColumn<QList<ErrorPtr>>("failures");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("reasons");
        const QString privileges = QStringLiteral("Please check your privileges for the folder you set in the preferences and try again.");
        QTest::newRow("one") << QList{failure(QStringLiteral("The disk is full."))} << QStringLiteral("1 artwork could not be saved.")
                             << QStringList{QStringLiteral("The disk is full.")};
        // Equal reasons are folded: the message counts 2 failures, the text has one line.
        QTest::newRow("one reason, named once")
            << QList{failure(QStringLiteral("The disk is full.")), failure(QStringLiteral("The disk is full."))}
            << QStringLiteral("2 artworks could not be saved.") << QStringList{QStringLiteral("The disk is full.")};
        QList<ErrorPtr> five;
        for (int i = 1; i <= 5; ++i)
            five.append(failure(QStringLiteral("Reason %1.").arg(i)));
        // Three reasons are listed and the rest counted: 5 − 3 gives the 2 of the last line.
        QTest::newRow("more reasons than shown")
            << five << QStringLiteral("5 artworks could not be saved.")
            << QStringList{QStringLiteral("Reason 1."), QStringLiteral("Reason 2."), QStringLiteral("Reason 3."), QStringLiteral("… and 2 more.")};
        QTest::newRow("no permission, after the reasons")
            << QList{failure(QStringLiteral("No permission."), CocoaErrorCode::FileWriteNoPermission), failure(QStringLiteral("The disk is full."))}
            << QStringLiteral("2 artworks could not be saved.")
            << QStringList{QStringLiteral("No permission."), QStringLiteral("The disk is full."), privileges};
    }
    void coverFailures()
    {
        QFETCH(QList<ErrorPtr>, failures);
        QFETCH(QString, message);
        QFETCH(QStringList, reasons);
        QSignalSpy saved(m_results, &SaveResults::coversSaved);
        m_results->recordCovers(failures, 0, QUrl::fromLocalFile(QStringLiteral("/covers/")));

        // No cover was written: there is no folder to offer.
        QVERIFY(!m_results->coverFolder());
        QVERIFY(saved.isEmpty());
        auto *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert);
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(alert->text(), message);
        QCOMPARE(alert->informativeText(), reasons.join(QLatin1Char('\n')));
        // Without a folder there is no button to open it, so OK stands alone.
        QCOMPARE(alert->buttons().size(), 1);
    }

    void theCoverFolder_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("statusMessages");
        QTest::newRow("opened") << true << QStringList();
        QTest::newRow("no program opens it") << false << QStringList{QStringLiteral("The folder “/covers/” could not be opened.")};
    }
    void theCoverFolder()
    {
        QFETCH(bool, opens);
        QFETCH(QStringList, statusMessages);
        const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/covers/"));
        QList<QUrl> opened;
        // Takes the desktop's place: it notes the folder and answers as the row says. A false
        // answer must lead to the status message.
        m_results->setUrlOpener([&opened, opens](const QUrl &url) {
            opened.append(url);
            return opens;
        });
        // Both spies listen before the call, as coversSaved is sent while recordCovers() runs: no
        // event loop turns before the check.
        QSignalSpy saved(m_results, &SaveResults::coversSaved);
        QSignalSpy status(m_results, &SaveResults::statusMessage);
        m_results->recordCovers({failure(QStringLiteral("The disk is full."))}, 1, folder);
        QCOMPARE(m_results->coverFolder(), folder);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toUrl(), folder);

        auto *open = m_window->findChild<QPushButton *>(QStringLiteral("openCoverFolderButton"));
        QVERIFY(open);
        open->click();
        QCOMPARE(opened, QList{folder});
        QStringList shown;
        for (const QList<QVariant> &arguments : std::as_const(status))
            shown.append(arguments.first().toString());
        QCOMPARE(shown, statusMessages);

        // A later step that wrote no cover leaves nothing to open.
        m_results->recordCovers({}, 0, folder);
        QVERIFY(!m_results->coverFolder());
        // The call has to end at the missing folder: the opener still counts the click's one call.
        m_results->openCoverFolder();
        QCOMPARE(opened.size(), 1);
    }

    void nothingToPresentBeforeATagSave()
    {
        QSignalSpy status(m_results, &SaveResults::statusMessage);
        m_results->present();
        QVERIFY(status.isEmpty());
        QVERIFY(!m_window->findChild<QMessageBox *>());
    }

private:
    QTranslator m_english;
    std::unique_ptr<QWidget> m_window;
    SaveResults *m_results = nullptr;
};

QTEST_MAIN(tst_SaveResults)
#include "tst_saveresults.moc"
