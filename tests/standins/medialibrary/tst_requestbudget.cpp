// What the media library takes in at once, at the edges of its budget.

#include "RequestBudget.h"

#include <QtTest>

using Verdict = RequestBudget::Verdict;

namespace {

// Small limits, so that the edges read as what they are.
constexpr RequestBudget::Limits Limits{100, 200, 300};

// Verdicts are compared as text so that the data rows read plainly and a mismatch prints words.
// The return after the switch covers values outside the enumerators.
QString nameOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Taken:
        return QStringLiteral("taken");
    case Verdict::TooLarge:
        return QStringLiteral("too large");
    case Verdict::OverClientBudget:
        return QStringLiteral("over the client's budget");
    case Verdict::OverTotalBudget:
        return QStringLiteral("over the total");
    }
    return {};
}

}

// With these limits a request may have 100 bytes, a client may hold 200 and all clients together
// 300. Every limit is inclusive: reaching it is fine, one byte more is refused.
class tst_RequestBudget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takes_data()
    {
        // Requests as "client:bytes", taken one after the other and none released.
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("verdicts");
        QTest::newRow("a request at its limit") << QStringList{"a:100"} << QStringList{"taken"};
        QTest::newRow("a byte over it") << QStringList{"a:101"} << QStringList{"too large"};
        QTest::newRow("a client at its budget, and a byte more")
            << QStringList{"a:100", "a:100", "a:1"} << QStringList{"taken", "taken", "over the client's budget"};
        QTest::newRow("another client meanwhile") << QStringList{"a:100", "a:100", "b:100"} << QStringList{"taken", "taken", "taken"};
        QTest::newRow("all clients at the total, and a byte more")
            << QStringList{"a:100", "b:100", "c:100", "d:1"} << QStringList{"taken", "taken", "taken", "over the total"};
        // Had the refused 101 and 150 been counted, the client would stand at 251 and the 60 would
        // be refused too. Instead 60 and 50 are taken, 110 in all.
        QTest::newRow("a refused request holds nothing")
            << QStringList{"a:101", "a:150", "a:60", "a:50"} << QStringList{"too large", "too large", "taken", "taken"};
        // 100 + 90 + 20 is 210, over the client's 200. The total then stands at 190, so b's 100
        // fits with 290; had the refused 20 stayed counted, it would be 310 and over.
        QTest::newRow("a client over its budget leaves room for others")
            << QStringList{"a:100", "a:90", "a:20", "b:100"} << QStringList{"taken", "taken", "over the client's budget", "taken"};
    }

    void takes()
    {
        QFETCH(QStringList, requests);
        QFETCH(QStringList, verdicts);
        RequestBudget budget(Limits);
        QStringList found;
        qint64 taken = 0;
        for (const QString &request : std::as_const(requests)) {
            const QStringList parts = request.split(QLatin1Char(':'));
            const Verdict verdict = budget.take(parts.at(0), parts.at(1).toLongLong());
            found.append(nameOf(verdict));
            // Adds up only what was taken, to compare with the budget's own total at the end.
            taken += verdict == Verdict::Taken ? parts.at(1).toLongLong() : 0;
        }
        QCOMPARE(found, verdicts);
        QCOMPARE(budget.held(), taken);
    }

    // What is answered is given back, to its client and to the total.
    void releaseGivesBack()
    {
        RequestBudget budget(Limits);
        QCOMPARE(budget.take("a", 100), Verdict::Taken);
        QCOMPARE(budget.take("a", 100), Verdict::Taken);
        QCOMPARE(budget.take("b", 100), Verdict::Taken);
        // This byte breaks both limits, 201 for the client and 301 in total; the client's is the
        // one reported.
        QCOMPARE(budget.take("a", 1), Verdict::OverClientBudget);
        QCOMPARE(budget.take("c", 1), Verdict::OverTotalBudget);
        // Brings a down to 100 and the total to 200, which leaves exactly the 100 that c takes
        // next.
        budget.release("a", 100);
        QCOMPARE(budget.heldBy("a"), 100);
        QCOMPARE(budget.take("c", 100), Verdict::Taken);
        budget.release("a", 100);
        budget.release("b", 100);
        budget.release("c", 100);
        QCOMPARE(budget.heldBy("a"), 0);
        QCOMPARE(budget.held(), 0);
        // Once everything is given back, a client can start again from nothing.
        QCOMPARE(budget.take("a", 100), Verdict::Taken);
    }

    // The defaults take a 60 MB cover, and three of them from one client.
    void defaultsTakeLargeCovers()
    {
        RequestBudget budget;
        // Three covers are 180,000,300 bytes and fit one client; a fourth would make 240,000,400
        // and does not. The same sum is still within the total when the fourth comes from b, while
        // a fifth from c, 300,000,500, is over it.
        constexpr qint64 Cover = 60'000'100;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(budget.take("a", Cover), Verdict::Taken);
        QCOMPARE(budget.take("a", Cover), Verdict::OverClientBudget);
        QCOMPARE(budget.take("b", Cover), Verdict::Taken);
        QCOMPARE(budget.take("c", Cover), Verdict::OverTotalBudget);
    }
};

QTEST_GUILESS_MAIN(tst_RequestBudget)
#include "tst_requestbudget.moc"
