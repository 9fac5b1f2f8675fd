/*
 * Drives the general preferences pane through its real widgets and checks that widgets,
 * Preferences and the settings file agree. Each test gets a new fixture with its own preferences,
 * and most then build a pane through makePane(), which replaces the folder dialog by a chooser
 * that records the question and keeps its handler. The test later calls answer() to choose or
 * decline, so it can look at the state while the question is open. Values are set before the pane
 * is built, by clicks, through Preferences or directly in the store, to cover each direction in
 * which a change can travel. One test leaves the chooser alone and operates the actual file
 * dialog.
 */
#include "panes/GeneralPreferencesViewController.h"

#include <optional>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>

#include "PreferencesFixture.h"

class tst_GeneralPreferencesViewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QTest calls this before each test function and again for each data row, so no row sees
    // settings left by another.
    void init() { m_fixture.emplace(); }
    void cleanup()
    {
        // The pane was built on the fixture's Preferences, so it has to go first; the other order
        // would leave it with a dangling reference.
        m_pane.reset();
        m_fixture.reset();
        // One test object serves all rows, so the question count and an unanswered handler would
        // otherwise carry over into the next.
        m_questions = 0;
        m_answer = {};
    }

    void savingOnWithoutFolderAsksForOne_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }
    void savingOnWithoutFolderAsksForOne()
    {
        QFETCH(bool, confirm);
        Preferences &preferences = m_fixture->preferences();
        makePane();

        // The click turns saving on and asks for a folder in the same step; the handler now waits
        // in m_answer.
        m_pane->saveArtworkButton()->click();
        QCOMPARE(m_questions, 1);
        // The question is still open: saving stays on until it is answered.
        QVERIFY(preferences.saveArtwork());
        QVERIFY(m_pane->saveArtworkButton()->isChecked());

        const QString folder = m_fixture->folder(QStringLiteral("Covers"));
        // Passing no folder stands for a cancelled dialog. Saving then goes back to off, since
        // there is nowhere to save to.
        answer(confirm ? std::optional(QUrl::fromLocalFile(folder)) : std::nullopt);
        QCOMPARE(preferences.saveArtwork(), confirm);
        QCOMPARE(m_pane->saveArtworkButton()->isChecked(), confirm);
        QCOMPARE(preferences.artworkTarget(), confirm ? std::optional(QUrl::fromLocalFile(folder)) : std::nullopt);
        QCOMPARE(m_pane->artworkPathControl()->text(), confirm ? QDir::toNativeSeparators(folder) : QString());
        // Opens a second store on the same file, which shows that the value was written there and
        // is not just held by the running Preferences.
        QCOMPARE(DefaultsStore(m_fixture->filePath()).boolForKey(Preferences::Keys::SaveArtwork), confirm);
    }

    void switchingSavingAsksNothingOtherwise_data()
    {
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<bool>("savingBefore");
        QTest::newRow("on, folder set") << true << false;
        QTest::newRow("off, folder set") << true << true;
        // Reachable by editing the settings file; switching off must not ask.
        QTest::newRow("off, no folder") << false << true;
    }
    void switchingSavingAsksNothingOtherwise()
    {
        QFETCH(bool, withFolder);
        QFETCH(bool, savingBefore);
        Preferences &preferences = m_fixture->preferences();
        const std::optional<QUrl> folder = withFolder ? std::optional(QUrl::fromLocalFile(m_fixture->folder("Old"))) : std::nullopt;
        // Both values are in place before the pane exists, so the click below is the first change
        // the pane itself makes.
        preferences.setArtworkTarget(folder);
        preferences.setSaveArtwork(savingBefore);
        makePane();

        m_pane->saveArtworkButton()->click();
        QCOMPARE(m_questions, 0);
        // The box starts from the stored value, so one click inverts it: saving off before gives
        // on after, and the folder is left as it was.
        QCOMPARE(preferences.saveArtwork(), !savingBefore);
        QCOMPARE(preferences.artworkTarget(), folder);
    }

    void chooseButton_data()
    {
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("confirm");
        // Unlike the saving box, this button leaves the saving switch alone whatever the answer,
        // so each row expects "saving" to come out as it went in.
        QTest::newRow("replaces the folder") << true << true << true;
        QTest::newRow("sets a first folder, saving stays off") << false << false << true;
        QTest::newRow("declined keeps the folder and saving on") << true << true << false;
        QTest::newRow("declined keeps the folder and saving off") << true << false << false;
        QTest::newRow("declined without folder leaves saving off") << false << false << false;
    }
    void chooseButton()
    {
        QFETCH(bool, withFolder);
        QFETCH(bool, saving);
        QFETCH(bool, confirm);
        Preferences &preferences = m_fixture->preferences();
        const QUrl oldFolder = QUrl::fromLocalFile(m_fixture->folder("Old"));
        const QUrl newFolder = QUrl::fromLocalFile(m_fixture->folder("New"));
        // Without this the target stays unset, which is the starting point of the rows for a first
        // folder.
        if (withFolder)
            preferences.setArtworkTarget(oldFolder);
        preferences.setSaveArtwork(saving);
        makePane();

        m_pane->chooseArtworkButton()->click();
        QCOMPARE(m_questions, 1);
        answer(confirm ? std::optional(newFolder) : std::nullopt);

        // A confirmed choice wins, otherwise the old folder stays, if there was one. For
        // withFolder true and confirm false that is oldFolder; with both false it is nothing, and
        // the path field must be empty.
        const std::optional<QUrl> expected = confirm ? std::optional(newFolder) : withFolder ? std::optional(oldFolder) : std::nullopt;
        QCOMPARE(preferences.artworkTarget(), expected);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).urlForKey(Preferences::Keys::ArtworkTarget), expected);
        QCOMPARE(preferences.saveArtwork(), saving);
        QCOMPARE(m_pane->artworkPathControl()->text(), expected ? QDir::toNativeSeparators(expected->toLocalFile()) : QString());
    }

    void pathControlFollowsTheSetting()
    {
        Preferences &preferences = m_fixture->preferences();
        makePane();
        QVERIFY(m_pane->artworkPathControl()->isReadOnly());
        QVERIFY(m_pane->artworkPathControl()->text().isEmpty());

        const QString folder = m_fixture->folder("Elsewhere");
        // The change comes through Preferences and not through the pane, so the field has to
        // follow the announced change.
        preferences.setArtworkTarget(QUrl::fromLocalFile(folder));
        QCOMPARE(m_pane->artworkPathControl()->text(), QDir::toNativeSeparators(folder));
        preferences.setArtworkTarget(std::nullopt);
        QVERIFY(m_pane->artworkPathControl()->text().isEmpty());
    }

    void buttonsAreBoundToTheirSettings_data()
    {
        QTest::addColumn<QString>("key");
        // Holds the property's name as bytes because property(), setProperty() and
        // indexOfProperty() take a C string.
        QTest::addColumn<QByteArray>("property");
        // The button titles are the keys.
        QTest::newRow("overwrite") << Preferences::Keys::OverwriteExistingFiles << QByteArray("overwriteExistingFiles");
        QTest::newRow("clear artworks") << Preferences::Keys::ClearArtworks << QByteArray("clearArtworks");
        QTest::newRow("embed artwork") << Preferences::Keys::EmbedArtwork << QByteArray("embedArtwork");
        QTest::newRow("keep search results") << Preferences::Keys::KeepSearchResults << QByteArray("keepSearchResults");
        QTest::newRow("remove saved items") << Preferences::Keys::RemoveSavedItems << QByteArray("removeSavedItems");
        QTest::newRow("keep saved albums") << Preferences::Keys::KeepSavedAlbums << QByteArray("keepSavedAlbums");
        QTest::newRow("low resolution") << Preferences::Keys::UseLowResolutionArtwork << QByteArray("useLowResolutionArtwork");
        QTest::newRow("censored names") << Preferences::Keys::UseCensoredNames << QByteArray("useCensoredNames");
        QTest::newRow("case sensitive") << Preferences::Keys::CaseSensitive << QByteArray("caseSensitive");
    }
    void buttonsAreBoundToTheirSettings()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, property);
        Preferences &preferences = m_fixture->preferences();
        // Keep Saved Albums only takes clicks while Remove Saved Items is on.
        preferences.setRemoveSavedItems(true);
        makePane();
        // Finds the box by its visible text, so a title that no longer equals its key fails at the
        // next line.
        QCheckBox *button = buttonTitled(key);
        QVERIFY(button);
        // Takes the change signal from the property's own declaration, so one test body serves all
        // rows. The spy starts after setRemoveSavedItems(true) above, and that change is not in
        // its count.
        const QMetaProperty setting = preferences.metaObject()->property(preferences.metaObject()->indexOfProperty(property));
        QSignalSpy changes(&preferences, setting.notifySignal());

        // A value stored by another route (no signal) shows when the pane is shown.
        const bool before = !preferences.property(property).toBool();
        // The stored value is the opposite of the current one, so a box that was not refreshed
        // would be caught. In the "remove saved items" row the setting is on, so false is stored,
        // the click makes it true, and setProperty() below returns it to false.
        m_fixture->store().setBool(key, before);
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        QCOMPARE(button->isChecked(), before);

        button->click();
        QCOMPARE(preferences.property(property).toBool(), !before);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).boolForKey(key), !before);
        // Following the announcement must not write the value back again.
        QCOMPARE(changes.count(), 1);

        // Now the other direction: the setter changes the value and the box follows. That is one
        // more announcement after the click's, 2 in total; a box that wrote the value back as a
        // new change would raise the count.
        preferences.setProperty(property, before);
        QCOMPARE(button->isChecked(), before);
        QCOMPARE(changes.count(), 2);
    }

    void largestEmbeddedSizeField()
    {
        Preferences &preferences = m_fixture->preferences();
        makePane();
        QSpinBox *field = m_pane->largestEmbeddedArtworkSizeField();
        // The size field can be used only while artwork is embedded, and this test begins with
        // embedding off.
        QVERIFY(!preferences.embedArtwork());
        QVERIFY(!field->isEnabled());
        QCOMPARE(field->value(), 1000);
        // A size stored by another route, out of the field's range, shows as its nearest end.
        m_fixture->store().setInteger(Preferences::Keys::LargestEmbeddedArtworkSize, 100000);
        // The pane was built before the store was changed, so showing it is what makes it read the
        // new value.
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        QCOMPARE(field->value(), int(Preferences::MaximumEmbeddedArtworkSize));

        m_pane->embedArtworkButton()->click();
        QVERIFY(field->isEnabled());
        // A change in the field goes straight to the file, with no step to confirm it; the next
        // lines check the way back from Preferences to the field.
        field->setValue(600);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).integerForKey(Preferences::Keys::LargestEmbeddedArtworkSize), 600);
        preferences.setLargestEmbeddedArtworkSize(1500);
        QCOMPARE(field->value(), 1500);
        preferences.setEmbedArtwork(false);
        QVERIFY(!field->isEnabled());
    }

    // A size typed beyond the largest is taken as the largest, and the tool tip says why.
    void typedSizeBeyondTheRange()
    {
        // Embedding must be on first, because a disabled field takes neither focus nor keys.
        m_fixture->preferences().setEmbedArtwork(true);
        makePane();
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        QSpinBox *field = m_pane->largestEmbeddedArtworkSizeField();
        QCOMPARE(field->toolTip(), QStringLiteral("From 100 to 3000 pixels."));
        field->setFocus();
        // Selecting the old value makes the first digit replace it; otherwise the digits would be
        // added to what is already there.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("5000"));
        QCOMPARE(field->value(), 3000);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).integerForKey(Preferences::Keys::LargestEmbeddedArtworkSize), 3000);
        // The tool tip may appear a little after the last key, so this polls until it is visible
        // or the time runs out.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), field->toolTip());
    }

    void keepSavedAlbumsOnlyWithRemoveSavedItems()
    {
        Preferences &preferences = m_fixture->preferences();
        makePane();
        QVERIFY(!m_pane->keepSavedAlbumsButton()->isEnabled());
        // Both ways of changing the setting are covered: a click enables the dependent box, and
        // the setter further down disables it again.
        m_pane->removeSavedItemsButton()->click();
        QVERIFY(m_pane->keepSavedAlbumsButton()->isEnabled());
        preferences.setRemoveSavedItems(false);
        QVERIFY(!m_pane->keepSavedAlbumsButton()->isEnabled());
    }

    void defaultChooserIsAFolderDialog_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("chosen") << true;
    }
    void defaultChooserIsAFolderDialog()
    {
        QFETCH(bool, confirm);
        Preferences &preferences = m_fixture->preferences();
        QWidget window;
        // No chooser is set here, so the pane uses its own dialog. The window is the pane's parent
        // and deletes it, which is why there is no smart pointer, and showing the window shows the
        // pane too.
        auto *pane = new GeneralPreferencesViewController(m_fixture->preferences(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        pane->saveArtworkButton()->click();
        QFileDialog *dialog = nullptr;
        // The click has to return while the dialog is open, or the test could not go on to operate
        // it. The assignment sits inside the condition so that each try searches the window's
        // children again.
        QTRY_VERIFY((dialog = window.findChild<QFileDialog *>()) && dialog->isVisible());
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        // A read-only dialog would not let the user create a new folder while choosing.
        QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose…"));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);

        const QString folder = m_fixture->folder(QStringLiteral("Covers"));
        if (confirm) {
            dialog->selectFile(folder);
            // accept() is public in QDialog and virtual, so the call through the base class still
            // runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept() is protected
        } else {
            dialog->reject();
        }
        // Compared without waiting: the answer must have reached Preferences by the time accept()
        // or reject() returns.
        QCOMPARE(preferences.saveArtwork(), confirm);
        QCOMPARE(preferences.artworkTarget(), confirm ? std::optional(QUrl::fromLocalFile(folder)) : std::nullopt);
    }

private:
    // Builds the pane from the current preferences, so a test that needs other starting values
    // sets them before calling this.
    void makePane()
    {
        m_pane = std::make_unique<GeneralPreferencesViewController>(m_fixture->preferences());
        // The chooser stores the handler and returns without calling it, which keeps the question
        // open until answer() is called. A failed QCOMPARE inside leaves just this lambda, and the
        // question is then not counted.
        m_pane->setFolderChooser([this](QWidget *pane, GeneralPreferencesViewController::FolderChoiceHandler handler) {
            QCOMPARE(pane, m_pane.get());
            ++m_questions;
            m_answer = std::move(handler);
        });
    }
    void answer(const std::optional<QUrl> &folder)
    {
        QVERIFY(m_answer);
        // The member is emptied before the handler runs, so each question is answered once: a
        // second answer() without a new question stops at the check above. It also means a
        // question asked from within the handler would keep its own new handler.
        std::exchange(m_answer, {})(folder);
    }
    // Gives null when no box has the title; the caller checks for that before using it.
    QCheckBox *buttonTitled(const QString &title) const
    {
        for (QCheckBox *button : m_pane->findChildren<QCheckBox *>()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }

    // Declared before the pane, so it is destroyed after it, the same order that cleanup() keeps.
    // Being optional lets init() build a new one for each test.
    std::optional<PreferencesFixture> m_fixture;
    std::unique_ptr<GeneralPreferencesViewController> m_pane;
    int m_questions = 0;
    GeneralPreferencesViewController::FolderChoiceHandler m_answer;
};

// Real widgets need a full application object, so the guiless variant of this macro would not do
// here.
QTEST_MAIN(tst_GeneralPreferencesViewController)
#include "tst_generalpreferencesviewcontroller.moc"
