#include "FakeScriptingConnection.h"
#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "mainwindow/AppDelegate.h"
#include "mainwindow/ChangesPane.h"
#include "mainwindow/MainViewController.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "panes/PreferencesWindow.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"

#include "loomwright/PreferencesViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// Upper limit for the polled waits, which go on as soon as their condition holds. It has to stay
// well above the delays the tests set in the store, 3000 and 4000 ms.
constexpr int StepTimeoutMs = 20000;

// Words that no German text of ours holds; they find English that never went
// through a table, such as a count built of English parts.
const QRegularExpression EnglishWord(QStringLiteral(
    "\\b(the|and|of|is|are|not|could|was|has|have|your|you|please|to|with|for|no|select|added|save|cancel|"
    "loading|error|search|results?|tracks?|albums|unsorted|folder|choose|preferences|general|quit|file|edit|"
    "remove|find|clear|ignore|when|saving|artworks?|keep|use|name|year|number|count|disc|composer|comment|"
    "sort|artist|try|again|completed|discard|yes)\\b"),
    QRegularExpression::CaseInsensitiveOption);

//! The texts of \a table as shown, without the mnemonic marks: its
//! translations, and its source texts too \a withSources.
QSet<QString> textsOfTable(const QString &path, bool withSources)
{
    QFile file(path);
    // QVERIFY leaves with a bare return, which a function with a result cannot hold, so an
    // unreadable table ends the whole run instead.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QSet<QString> texts;
    QXmlStreamReader xml(&file);
    // atEnd() is also true after a parse error; the loop then stops and the texts read so far are
    // returned.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && ((withSources && xml.name() == QLatin1String("source")) || xml.name() == QLatin1String("translation") || xml.name() == QLatin1String("numerusform"))) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            // An empty entry would do harm: a text made only of a name is empty once
            // expectGerman() has removed the name, and would then match as English.
            if (!text.isEmpty())
                texts.insert(QString(text).remove(QLatin1Char('&')));
        }
    }
    return texts;
}
}

// The program in German from start to end: the real window, its panes, the
// progress sheet and the alerts, with LANG=de_DE.UTF-8 and the translations
// the program installs at start. No text shown may be English; the names of
// the albums, artists, tracks and the program are not ours to translate.
class tst_GermanWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Moves the standard settings and data locations to test folders, so the user's own files
        // are left alone.
        QStandardPaths::setTestModeEnabled(true);
        // The language comes from the environment the test is started in. With another locale this
        // fails, and QtTest then runs none of the tests.
        QCOMPARE(QLocale().language(), QLocale::German);
        QVERIFY(m_folder.isValid());
        // Set before the shared preferences are first asked for in this function, so that a lookup
        // of the home folder from here on lands in the temporary one.
        qputenv("HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("home"))));
        // As main() does it; the application owns the delegate and its translators.
        (new AppDelegate(*qApp, *Preferences::sharedPreferences()))->installTranslations();
        QVERIFY(m_store.start());

        const QString source = QStringLiteral(SORRELBY_SOURCE_DIR);
        // Only the translations are read here. The source texts are English, and taking them along
        // would remove them from m_english in the subtraction below.
        const QSet<QString> german = textsOfTable(source + QStringLiteral("/app/resources/translations/sorrelby_de.ts"), false)
                                   + textsOfTable(source + QStringLiteral("/loomwright/resources/translations/loomwright_de.ts"), false);
        // The source texts count as well, because Qt shows the source text itself where a
        // translation is not found.
        m_english = textsOfTable(source + QStringLiteral("/app/resources/translations/sorrelby_en.ts"), true)
                  + textsOfTable(source + QStringLiteral("/loomwright/resources/translations/loomwright_en.ts"), true);
        // What is the same in both languages ("OK", "Album", "Genre") is German too.
        m_english -= german;
        // A probe that the tables were read and that the subtraction left something; with an empty
        // set the comparison by table would let everything pass.
        QVERIFY(m_english.contains(QStringLiteral("Unsorted Tracks")));

        QFile catalogue(source + QStringLiteral("/standins/store/catalogue.json"));
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        // Albums and tracks go through the same list of keys. A key that an object lacks gives an
        // empty string and is skipped.
        const auto names = [this](const QJsonValue &object) {
            for (const char *key : {"collectionName", "collectionCensoredName", "artistName", "trackName", "trackCensoredName", "primaryGenreName"}) {
                if (const QString name = object[QLatin1String(key)].toString(); !name.isEmpty())
                    m_names.append(name);
            }
        };
        for (const QJsonValue album : QJsonDocument::fromJson(catalogue.readAll())[QLatin1String("albums")].toArray()) {
            names(album);
            for (const QJsonValue track : album[QLatin1String("tracks")].toArray())
                names(track);
        }
        // The two "Rip" names are those of track 1 in init(); a name changed there has to change
        // here too.
        m_names.append({QStringLiteral("Sorrelby"), QStringLiteral("iTunes"), QStringLiteral("Rip Track One"), QStringLiteral("Rip Artist")});
        // The longest first, so that a name holding a shorter one goes whole.
        std::sort(m_names.begin(), m_names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }

    void init()
    {
        m_library = std::make_shared<FakeScriptingConnection>();
        m_library->addTrack(1, {{QStringLiteral("pnam"), QStringLiteral("Rip Track One")}, {QStringLiteral("pArt"), QStringLiteral("Rip Artist")},
                                {QStringLiteral("pAlb"), QStringLiteral("Harbour Lights")}, {QStringLiteral("pTrN"), 1}, {QStringLiteral("pDsN"), 1}});
        // A track without any properties, so the window also has to show what it puts in place of
        // missing tags.
        m_library->addTrack(2, {});
        // Both tracks are selected, which is why theWindowThroughATypicalUse() waits for exactly
        // two unsorted tracks.
        m_library->setSelection(QStringList{QStringLiteral("track/1"), QStringLiteral("track/2")});
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
        // The file is named after the running test, so no test starts with settings another one
        // wrote.
        m_defaults = std::make_unique<DefaultsStore>(m_folder.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".conf")));
        m_preferences = std::make_unique<Preferences>(*m_defaults);
        // The shared pointer is a plain one to an object this class owns; cleanup() has to clear
        // it before m_preferences goes.
        Preferences::setSharedPreferences(m_preferences.get());
        m_preferences->initializeDefaultValues();
        m_preferences->setStoreHost(m_store.host());
        m_preferences->setStoreTrustedCertificates(m_store.certificatePath());
        m_preferences->setKeepSearchResults(true);
        // The store is started once for all tests, so a delay set by an earlier test has to be
        // cleared before the next one begins.
        QVERIFY(m_store.control(QStringLiteral("clear=all")));
        UrlSession::Configuration configuration;
        // Shorter than the 4000 ms by which theAlertsOfSearchesAndTheLibrary() delays a search:
        // that request gives up after about 1.5 s and ends as a search error.
        configuration.timeout = std::chrono::milliseconds(1500);
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this, configuration));
        // m_window owns the window. If closing deleted it as well, the unique_ptr would delete it
        // a second time.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(800, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // A save still under way works with the window and the preferences, so it has to end
        // before they are taken down.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving(), StepTimeoutMs);
        // Alerts may be left open, above all by a test that failed halfway. findChildren() returns
        // a list of its own, so deleting while looping over it is fine.
        for (QMessageBox *box : m_window->findChildren<QMessageBox *>())
            delete box;
        // The order matters: the window was built on the preferences and goes first, the shared
        // pointers are cleared while their objects still exist, and the preferences go before the
        // store they were built on.
        m_window.reset();
        MediaLibrary::setSharedApplication(nullptr);
        Preferences::setSharedPreferences(nullptr);
        m_preferences.reset();
        m_defaults.reset();
    }

    void theSettingsAlert()
    {
        const QString path = m_folder.filePath(QStringLiteral("unreadable.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my notes\n");
        // Closing writes the buffered line to disk before DefaultsStore opens the same path.
        file.close();
        DefaultsStore store(path);
        Preferences preferences(store);
        // The delegate is a temporary that ends with this statement. The alert is a child of the
        // window, so it is still there to be examined, and cleanup() deletes it.
        AppDelegate(*qApp, preferences).applicationDidFinishLaunching(m_window.get());
        QMessageBox *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert);
        QTRY_VERIFY(alert->isVisible());
        QVERIFY(alert->informativeText().contains(QStringLiteral("enthält Zeilen, die keine Einstellungen sind")));
        expectGerman(alert);
    }

    void theWindowThroughATypicalUse()
    {
        // The steps of this test build on each other; the first check sees the window before
        // anything is added or searched.
        expectGerman(m_window.get());
        controller()->refreshLibraryState();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->action(MainViewController::Action::AddLibrarySelection)->isEnabled(), StepTimeoutMs);
        controller()->addLibrarySelection();
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), 2, StepTimeoutMs);
        // Lets the library's pending work finish, so the check below reads a window that has
        // settled.
        MediaLibrary::sharedApplication()->state().waitForIdle();
        expectGerman(m_window.get());

        search(QStringLiteral("harbour lights"));
        QVERIFY(!controller()->searchResults().isEmpty());
        expectGerman(m_window.get());
        const int row = outline()->rowForItem(controller()->searchResults().first());
        // The cast gives null when the row is drawn by another kind of view, which the next line
        // turns into a failure instead of a crash.
        auto *result = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(row));
        QVERIFY(result);
        QCOMPARE(result->button()->text(), QStringLiteral("Auswählen"));
        QTest::mouseClick(result->button(), Qt::LeftButton);
        // The album and its tracks arrive after the click. The emptiness test comes first because
        // first() must not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->albumCollection()->albums().isEmpty()
                                     && !controller()->albumCollection()->albums().first()->tracks().isEmpty(),
                                 StepTimeoutMs);
        const std::shared_ptr<Album> album = controller()->albumCollection()->albums().first();
        outline()->expandItem(album);
        // One track paired, the other left unsorted: red names, no ticks.
        album->tracks().first()->setAssociatedTracks({controller()->unsortedTracks().first()});
        // Takes the paired track out of the unsorted list, so it is not in both places. This has
        // to follow the pairing, which picks the track by its position as the first of two.
        controller()->setUnsortedTracks({controller()->unsortedTracks().last()});
        controller()->reloadData();
        expectGerman(m_window.get());

        // The changes pane of the paired track: German throughout, no header cut short.
        outline()->selectRowIndexes({outline()->rowForItem(album->tracks().first())}, false);
        m_window->changesDock()->toggleViewAction()->trigger();
        QTreeWidget *changes = m_window->changesPane()->table();
        // The pane fills after the selection changes, so the single row for the one selected track
        // is waited for.
        QTRY_COMPARE(changes->topLevelItemCount(), 1);
        expectGerman(m_window->changesPane());
        for (int column = 0; column < ChangesPane::ColumnCount; ++column) {
            QVERIFY2(changes->header()->sectionSize(column) >= changes->header()->sectionSizeHint(column),
                     qPrintable(changes->headerItem()->text(column)));
        }
        // The same action opened the dock above; triggering it again closes it, and later checks
        // of the window no longer include the pane.
        m_window->changesDock()->toggleViewAction()->trigger();

        // Closing with a pairing not saved asks first.
        QVERIFY(!m_window->close());
        // close() has already returned false by now, so the question is open without blocking the
        // test and can be looked up as a child of the window.
        QMessageBox *question = m_window->findChild<QMessageBox *>();
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        expectGerman(question);
        QVERIFY(question->button(QMessageBox::Cancel));
        // Cancel keeps the window open for the rest of the test.
        question->button(QMessageBox::Cancel)->click();
        // The question has to be gone before the save below, or the search for the failure alert
        // could find this box instead.
        QTRY_VERIFY(!m_window->findChild<QMessageBox *>());

        // The progress sheet, while the album's cover is on its way, then the
        // alert of the cover that could not be written.
        m_preferences->setArtworkTarget(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("belegt"))));
        // A plain file takes the path that is set as the cover folder, so no folder can be created
        // or written to there.
        QFile blocker(m_folder.filePath(QStringLiteral("belegt")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The delay holds the save open long enough for the sheet to appear and be read.
        QVERIFY(m_store.control(QStringLiteral("fault=/image=delay:3000")));
        outline()->selectRowIndexes({outline()->rowForItem(album)}, false);
        controller()->saveArtworks();
        auto *sheet = m_window->findChild<QDialog *>(QStringLiteral("progressSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        expectGerman(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving(), StepTimeoutMs);
        QMessageBox *failure = m_window->findChild<QMessageBox *>();
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(failure->text().contains(QStringLiteral("Cover konnte nicht gespeichert werden")));
        expectGerman(failure);
    }

    void theAlertsOfSearchesAndTheLibrary()
    {
        // A term the store has nothing for, so the window shows its state without results.
        search(QStringLiteral("xqzzy nothing"));
        QVERIFY(controller()->searchResults().isEmpty());
        expectGerman(m_window.get());

        QVERIFY(m_store.control(QStringLiteral("fault=/search=delay:4000")));
        search(QStringLiteral("harbour lights"));
        // An error also ends searching(), so search() returns normally here and the failure is
        // seen only in searchError().
        QVERIFY(controller()->searchError());
        expectGerman(m_window.get());
        controller()->showErrorDetails(controller()->searchError());
        QMessageBox *box = m_window->findChild<QMessageBox *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        expectGerman(box);
        // Each alert is deleted once checked, because findChild() would otherwise return it again
        // in place of the next one.
        delete box;

        // No folder for covers yet.
        m_preferences->setArtworkTarget(QUrl());
        controller()->saveArtworks();
        box = m_window->findChild<QMessageBox *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Es ist kein Ordner für die Cover festgelegt."));
        expectGerman(box);
        delete box;

        // The selection is fetched on a worker; the alert comes after.
        m_library->setRunning(false);
        controller()->addLibrarySelection();
        // The macro evaluates its condition again on each poll, so box ends up holding the alert
        // as soon as there is one.
        QTRY_VERIFY_WITH_TIMEOUT((box = m_window->findChild<QMessageBox *>()), StepTimeoutMs);
        QTRY_VERIFY(box->isVisible());
        expectGerman(box);
        delete box;
        controller()->refreshLibraryState();
        // The reverse of the wait in theWindowThroughATypicalUse(): with the library not running,
        // the refreshed state has to disable the action.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->action(MainViewController::Action::AddLibrarySelection)->isEnabled(), StepTimeoutMs);
        expectGerman(m_window.get());
    }

    void thePreferencePanes()
    {
        PreferencesWindow *preferences = PreferencesWindow::showPreferences(*m_preferences, m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(preferences));
        Loomwright::PreferencesViewController *tabs = preferences->tabViewController();
        // Pins the number of panes; adding or removing one means changing this number.
        QCOMPARE(tabs->count(), 3);
        for (int index = 0; index < tabs->count(); ++index) {
            // expectGerman() skips hidden pages, so each pane has to be brought to the front
            // before its texts are read.
            tabs->setCurrentIndex(index);
            QTRY_VERIFY(tabs->currentWidget()->isVisible());
            expectGerman(preferences);
        }
        preferences->close();
    }

private:
    // Looked up on each call and not kept, since init() builds a new window for every test.
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }

    void search(const QString &term)
    {
        m_window->searchField()->setText(term);
        QTest::keyClick(m_window->searchField(), Qt::Key_Return);
        // On a timeout the macro returns from this helper only and the calling test goes on, so
        // callers check the results or the error themselves.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->searching(), StepTimeoutMs);
    }

    //! Fails with the English texts that \a root or its visible children show.
    void expectGerman(QWidget *root)
    {
        // A failure in here marks the test as failed but returns only from this function; the test
        // carries on and later states are still reported.
        QStringList english;
        QStringList seen;
        const auto check = [&](const QString &shown) {
            // Mnemonic marks are removed as in textsOfTable(), so "&File" and "File" compare as
            // equal.
            QString text = QString(shown).remove(QLatin1Char('&')).trimmed();
            if (text.isEmpty())
                return;
            seen.append(text);
            // Names go before the comparison. "Rip Artist", for example, holds "artist", which
            // EnglishWord finds in any case, while after the removal nothing is left to match.
            for (const QString &name : std::as_const(m_names))
                text.remove(name);
            // The table finds whole texts, the expression single words inside longer ones: "3
            // tracks" is in no table as such but matches on "tracks". German texts must avoid the
            // listed words too, so one with "Name" or "was" standing alone would be reported.
            if (m_english.contains(text.trimmed()) || EnglishWord.match(text).hasMatch())
                english.append(shown);
        };
        // A lambda with a deduced type cannot call itself by name, so it is passed in as self to
        // descend into submenus. Separators without text drop out in check().
        const auto checkActions = [&](const QList<QAction *> &actions, const auto &self) -> void {
            for (QAction *action : actions) {
                check(action->text());
                check(action->toolTip());
                check(action->statusTip());
                if (action->menu())
                    self(action->menu()->actions(), self);
            }
        };
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        // findChildren() does not include the widget it is called on.
        widgets.prepend(root);
        for (QWidget *widget : std::as_const(widgets)) {
            // Visibility is asked relative to root, so hidden pages and closed docks are left out;
            // a test has to open them first.
            if (!widget->isVisibleTo(root) && widget != root)
                continue;
            // Reading by property name covers labels, buttons, input fields and message boxes in
            // one loop, without a cast for each class.
            for (const char *property : {"text", "placeholderText", "title", "informativeText", "detailedText", "toolTip", "statusTip"}) {
                if (widget->metaObject()->indexOfProperty(property) >= 0)
                    check(widget->property(property).toString());
            }
            if (widget->isWindow())
                check(widget->windowTitle());
            checkActions(widget->actions(), checkActions);
            // The entries of a combo box are not in a property, so they are read by index,
            // including those not currently chosen.
            if (auto *box = qobject_cast<QComboBox *>(widget)) {
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items.append(box->itemText(i));
                // The store countries come named by the locale, some alike in
                // both languages ("Isle of Man"): one German name shows they are German.
                if (items.contains(QStringLiteral("Deutschland")))
                    items = {box->currentText()};
                for (const QString &item : std::as_const(items))
                    check(item);
            }
            // A tab bar paints its labels itself; they are neither child widgets nor one of the
            // properties above.
            if (auto *bar = qobject_cast<QTabBar *>(widget)) {
                for (int i = 0; i < bar->count(); ++i)
                    check(bar->tabText(i));
            }
            // Cells are painted from the model and not held in widgets, so the headers and the
            // display texts of the top-level rows are read from there.
            if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
                const QAbstractItemModel *model = view->model();
                for (int column = 0; column < model->columnCount(); ++column)
                    check(model->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < model->rowCount(); ++row) {
                    for (int column = 0; column < model->columnCount(); ++column)
                        check(model->index(row, column).data().toString());
                }
            }
        }
        // Without this, a root that shows nothing at all would pass as German.
        QVERIFY2(!seen.isEmpty(), "no text shown");
        // Lists the texts as they were shown, with names and mnemonic marks, so they can be found
        // in the program.
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English in %1: „%2“").arg(root->metaObject()->className(), english.join(QStringLiteral("“, „")))));
    }

    // Members are destroyed in reverse order, so the folder outlives the store, the settings and
    // the window that use paths inside it.
    QTemporaryDir m_folder;
    StoreStandIn m_store;
    // Filled once in initTestCase() and only read afterwards, like m_names.
    QSet<QString> m_english;
    QStringList m_names;
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MainWindow> m_window;
};

// Creates the QApplication that qApp refers to in the tests. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_GermanWindow)
#include "tst_germanwindow.moc"
