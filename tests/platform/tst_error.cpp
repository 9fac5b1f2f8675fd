/*
 * Checks when two errors count as the same, and what an error says about itself. ErrorPtr compares
 * by identity, while Error and errorsEqual() compare domain, code and user info. The tests share
 * no state; they build errors either on the heap with Error::make() or directly as values.
 */
#include "platform/Error.h"

#include <QTest>

class tst_Error : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalityIsByValueIdentityByPointer()
    {
        const ErrorPtr underlying = Error::make(ErrorDomain::URL, URLErrorCode::TimedOut);
        const ErrorPtr a = Error::make(ErrorDomain::Cocoa, 1, {{ErrorKey::UnderlyingError, QVariant::fromValue(underlying)}});
        // Has an underlying error of its own with equal contents, so a and b are equal only if the
        // comparison looks inside nested errors instead of comparing their pointers.
        const ErrorPtr b = Error::make(ErrorDomain::Cocoa, 1, {{ErrorKey::UnderlyingError, QVariant::fromValue(Error::make(ErrorDomain::URL, URLErrorCode::TimedOut))}});
        QVERIFY(a != b);
        QVERIFY(*a == *b);
        QVERIFY(errorsEqual(a, b));
        // Null equals null but no real error, and neither case may dereference it.
        QVERIFY(!errorsEqual(a, nullptr));
        QVERIFY(errorsEqual(nullptr, nullptr));
        QCOMPARE(a->underlyingError(), underlying);
    }

    void differencesMakeErrorsUnequal_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QVariantMap>("userInfo");
        // Each row departs from the reference error in one part; here the code stays the same and
        // the domain differs.
        QTest::newRow("domain") << ErrorDomain::Cocoa << qint64(URLErrorCode::TimedOut) << QVariantMap();
        QTest::newRow("code") << ErrorDomain::URL << qint64(URLErrorCode::Cancelled) << QVariantMap();
        QTest::newRow("user info") << ErrorDomain::URL << qint64(URLErrorCode::TimedOut)
                                   << QVariantMap{{ErrorKey::LocalizedDescription, QStringLiteral("x")}};
    }
    void differencesMakeErrorsUnequal()
    {
        QFETCH(QString, domain);
        QFETCH(qint64, code);
        QFETCH(QVariantMap, userInfo);
        QVERIFY(!(Error(domain, code, userInfo) == Error(ErrorDomain::URL, URLErrorCode::TimedOut)));
    }

    void descriptions()
    {
        const ErrorPtr plain = Error::make(QStringLiteral("Some.Domain"), 7);
        // Without a given description, the text has to name the domain and the code.
        QVERIFY(plain->localizedDescription().contains(QLatin1String("Some.Domain")));
        QVERIFY(plain->localizedDescription().contains(QLatin1String("7")));
        const ErrorPtr described = Error::make(ErrorDomain::URL, URLErrorCode::Cancelled, QStringLiteral("cancelled"));
        QCOMPARE(described->localizedDescription(), QStringLiteral("cancelled"));
        QVERIFY(described->isCancellation());
        // Two domains have a cancellation code of their own, and both must be recognised.
        QVERIFY(Error(ErrorDomain::Cocoa, CocoaErrorCode::UserCancelled).isCancellation());
        QVERIFY(!plain->isCancellation());
    }
};

QTEST_GUILESS_MAIN(tst_Error)
#include "tst_error.moc"
