/*
 * Checks how an error is wrapped with recovery options, when a presented error counts as a kept
 * one, and what a press on a sheet button sets off. The presenter takes two callables, one that
 * makes the message box and one that attempts the recovery; the tests pass their own, so the path
 * from presentError through the click to the outcome handler runs without the application's main
 * window. Functions ending in _data supply the rows for the test they are named after.
 */
#include "errors/DescriptiveError.h"
#include "mainwindow/ErrorPresenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>

// Error sheets and their recovery options, with a window of its own and a
// recovery that only records what it was asked.
class tst_ErrorPresenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void willPresentErrorWrapsWithTheOptions()
    {
        const ErrorPtr error = Error::make(ErrorDomain::URL, URLErrorCode::TimedOut);
        const ErrorPtr presented = ErrorPresenter::willPresentError(error);
        QVERIFY(dynamic_cast<const DescriptiveError *>(presented.get()));
        QCOMPARE(presented->underlyingError(), error);
        QCOMPARE(presented->code(), error->code());
        // The position in this list is the option index handed to the recovery: "OK" is 0 and "Try
        // Again" is 1, as sheetButtonsRecover expects.
        QCOMPARE(presented->localizedRecoveryOptions(), (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));
        // Who recovers is the presenter's to know: the error holds texts and the wrapped error only.
        QCOMPARE(presented->userInfo().keys(), (QStringList{ErrorKey::LocalizedRecoveryOptions, ErrorKey::UnderlyingError}));
    }

    void presents_data()
    {
        QTest::addColumn<QString>("presented");
        QTest::addColumn<bool>("matches");

        // An unwrapped error matches by its content, a wrapped one by the identity of what it
        // wraps. So a second error with the same domain, code and user info matches as it is, but
        // no longer once willPresentError has wrapped it.
        QTest::newRow("the kept error") << "kept" << true;
        QTest::newRow("an equal error") << "equal" << true;
        QTest::newRow("wrapping the kept error") << "wrapped kept" << true;
        QTest::newRow("wrapping an equal error") << "wrapped equal" << false;
        QTest::newRow("another error") << "other" << false;
    }

    void presents()
    {
        QFETCH(QString, presented);
        QFETCH(bool, matches);

        const ErrorPtr kept = Error::make(ErrorDomain::URL, URLErrorCode::TimedOut, QStringLiteral("timed out"));
        const ErrorPtr equal = Error::make(kept->domain(), kept->code(), kept->userInfo());
        const QHash<QString, ErrorPtr> errors = {
            {"kept", kept},
            {"equal", equal},
            {"wrapped kept", ErrorPresenter::willPresentError(kept)},
            {"wrapped equal", ErrorPresenter::willPresentError(equal)},
            {"other", Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet)},
        };
        QCOMPARE(ErrorPresenter::presents(errors.value(presented), kept), matches);
        // Nothing kept matches nothing.
        QVERIFY(!ErrorPresenter::presents(errors.value(presented), nullptr));
    }

    void sheetButtonsRecover_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("option");

        QTest::newRow("OK") << QStringLiteral("OK") << 0;
        QTest::newRow("Try Again") << QStringLiteral("Try Again") << 1;
    }

    void sheetButtonsRecover()
    {
        QFETCH(QString, button);
        QFETCH(int, option);

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<std::pair<ErrorPtr, int>> attempts;
        // The box is a child of the window, which is how findChild reaches it below, and it is
        // made without buttons, so the titles checked later are those the presenter adds.
        ErrorPresenter presenter(
            [&window](const QString &message, const QString &informativeText) {
                auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, &window);
                box->setInformativeText(informativeText);
                box->setAttribute(Qt::WA_DeleteOnClose);
                return box;
            },
            [&attempts](const ErrorPtr &error, int optionIndex) {
                attempts.append({error, optionIndex});
                // Success for index 1 alone makes the two rows differ: "OK" must report false and
                // "Try Again" true, so a fixed outcome would fail one of them.
                return optionIndex == 1;
            });

        const ErrorPtr error = Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet);
        QList<bool> outcomes;
        presenter.presentError(error, [&outcomes](bool recovered) { outcomes.append(recovered); });
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("You are not connected to the internet."));
        QCOMPARE(box->informativeText(), QStringLiteral("Please check your network connection and try again."));
        QStringList titles;
        for (QAbstractButton *each : box->buttons())
            titles.append(each->text());
        QCOMPARE(titles, (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));
        // Showing the sheet must not start a recovery; that waits for a button.
        QVERIFY(attempts.isEmpty());

        // Closing deletes the box through the event loop, so the wait below watches this guarded
        // pointer, which turns null on deletion. The plain box pointer must not be used after the
        // click.
        QPointer<QMessageBox> closing = box;
        const QList<QAbstractButton *> buttons = box->buttons();
        const auto pressed = std::find_if(buttons.cbegin(), buttons.cend(), [&button](QAbstractButton *each) { return each->text() == button; });
        QVERIFY(pressed != buttons.cend());
        (*pressed)->click();
        QTRY_VERIFY(!closing);
        // The recovery gets the presented error, which wraps the very one given, and the button's index.
        QCOMPARE(attempts.size(), 1);
        QCOMPARE(attempts.first().first->underlyingError(), error);
        QCOMPARE(attempts.first().second, option);
        QCOMPARE(outcomes, QList<bool>{option == 1});
    }

    void recoversWithoutAHandler()
    {
        int calls = 0;
        const ErrorPresenter presenter([](const QString &, const QString &) -> QMessageBox * { return nullptr; },
                                       [&calls](const ErrorPtr &, int) {
                                           ++calls;
                                           return true;
                                       });
        // Called directly, with an empty handler in place of an outcome callback: the recovery
        // must still run exactly once. No sheet is involved, so the box maker may return null.
        presenter.attemptRecovery(Error::make(ErrorDomain::URL, URLErrorCode::TimedOut), 1, {});
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(tst_ErrorPresenter)
#include "tst_errorpresenter.moc"
