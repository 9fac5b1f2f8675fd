/*
 * Pins down where a DescriptiveError takes its texts from when several sources offer one. Its own
 * wording for two network codes comes first, then the texts in the userInfo given to it, then
 * those of the wrapped error, and last the generic description. texts() proves that order row by
 * row from the table in texts_data(), and userInfo() checks which entries the error carries and
 * which underlying error wins.
 */
#include "errors/DescriptiveError.h"

#include <QStandardPaths>
#include <QTest>

class tst_DescriptiveError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // wrappedInfo goes into the inner error and userInfo into the DescriptiveError around it; the
    // last two columns are the texts expected from the outer one.
    void texts_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QVariantMap>("wrappedInfo");
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("suggestion");

        const QString timeOutSuggestion = QStringLiteral(
            "Please check your network connection and try again. If that does not help it may be possible that Apple's "
            "Search API service is currently offline. Please try again later.");
        // Used in either column, so a row can offer the same texts from outside or from the
        // wrapped error.
        const QVariantMap described{{ErrorKey::LocalizedDescription, QStringLiteral("Own text")},
                                    {ErrorKey::LocalizedRecoverySuggestion, QStringLiteral("Own suggestion")}};
        QTest::newRow("timed out") << ErrorDomain::URL << qint64(-1001) << QVariantMap() << QVariantMap()
                                   << "The network request timed out." << timeOutSuggestion;
        QTest::newRow("not connected") << ErrorDomain::URL << qint64(-1009) << QVariantMap() << QVariantMap()
                                       << "You are not connected to the internet." << "Please check your network connection and try again.";
        QTest::newRow("network texts win over given ones") << ErrorDomain::URL << qint64(-1001) << QVariantMap() << described
                                                           << "The network request timed out." << timeOutSuggestion;
        // Together with the next row this shows that the special wording needs both parts to
        // match: neither code -1001 in another domain nor another code in the URL domain gets it.
        QTest::newRow("other domain, same code") << ErrorDomain::Cocoa << qint64(-1001) << QVariantMap() << described
                                                 << "Own text" << "Own suggestion";
        QTest::newRow("other URL error") << ErrorDomain::URL << qint64(-1004) << QVariantMap() << described
                                         << "Own text" << "Own suggestion";
        // The wrapped error's words where none are given, never the generic "(domain error code.)".
        QTest::newRow("wrapped texts") << QStringLiteral("Sorrelby.iTunesAPI.Error") << qint64(2) << described << QVariantMap()
                                       << "Own text" << "Own suggestion";
        // The userInfo is not empty here but holds no texts. The fallback therefore has to be
        // decided for each text, not by whether a userInfo was given.
        QTest::newRow("wrapped texts, options given") << ErrorDomain::URL << qint64(-1004) << described
                                                      << QVariantMap{{ErrorKey::LocalizedRecoveryOptions, QStringList{QStringLiteral("OK")}}}
                                                      << "Own text" << "Own suggestion";
        QTest::newRow("given texts win over wrapped ones")
            << ErrorDomain::HTTP << qint64(503) << described
            << QVariantMap{{ErrorKey::LocalizedDescription, QStringLiteral("Given")}, {ErrorKey::LocalizedRecoverySuggestion, QStringLiteral("Given suggestion")}}
            << "Given" << "Given suggestion";
        // The expected description is asked from a plain Error with the same domain and code, so
        // the generic wording is not repeated here. A suggestion has no such fallback and stays
        // empty.
        QTest::newRow("no texts anywhere") << QStringLiteral("Sorrelby.iTunesAPI.Error") << qint64(2) << QVariantMap() << QVariantMap()
                                           << Error(QStringLiteral("Sorrelby.iTunesAPI.Error"), 2).localizedDescription() << QString();
    }
    void texts()
    {
        QFETCH(QString, domain);
        QFETCH(qint64, code);
        QFETCH(QVariantMap, wrappedInfo);
        QFETCH(QVariantMap, userInfo);
        QFETCH(QString, description);
        QFETCH(QString, suggestion);

        const ErrorPtr wrapped = Error::make(domain, code, wrappedInfo);
        const auto error = DescriptiveError::make(wrapped, userInfo);
        // Wrapping must leave domain and code alone, since callers may tell errors apart by them.
        QCOMPARE(error->domain(), domain);
        QCOMPARE(error->code(), code);
        QCOMPARE(error->localizedDescription(), description);
        QCOMPARE(error->localizedRecoverySuggestion(), suggestion);
        // Through the base type, as presenters see it.
        const ErrorPtr presented = error;
        // Fails if localizedDescription is not virtual, because the call would then reach the base
        // version.
        QCOMPARE(presented->localizedDescription(), description);
    }

    void userInfo()
    {
        const ErrorPtr wrapped = Error::make(ErrorDomain::URL, -1001);
        const DescriptiveError bare(wrapped);
        // The single entry is the wrapped error, added although no userInfo was passed.
        QCOMPARE(bare.userInfo().size(), 1);
        QCOMPARE(bare.underlyingError(), wrapped);

        const ErrorPtr other = Error::make(ErrorDomain::Cocoa, 1);
        const QStringList options{QStringLiteral("OK"), QStringLiteral("Try Again")};
        const DescriptiveError withOptions(wrapped, {{ErrorKey::LocalizedRecoveryOptions, options},
                                                     {ErrorKey::UnderlyingError, QVariant::fromValue(other)}});
        QCOMPARE(withOptions.localizedRecoveryOptions(), options);
        // The constructor's wrapped error beats the one given under the same key. It replaces that
        // entry instead of adding one, so the options and the underlying error make two.
        QCOMPARE(withOptions.underlyingError(), wrapped);
        QCOMPARE(withOptions.userInfo().size(), 2);
    }
};

// Needs no display, as the errors use no widgets.
QTEST_GUILESS_MAIN(tst_DescriptiveError)
#include "tst_descriptiveerror.moc"
