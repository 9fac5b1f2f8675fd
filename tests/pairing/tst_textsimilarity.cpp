/*
 * Pins down the three steps of comparing names in TextSimilarity. The normalized rows fix how
 * case, accents and punctuation are levelled, the core rows which suffixes and credits are
 * dropped, and the similarity rows the score range for pairs of texts. Each data function feeds
 * the test of the same name, and no state passes between them.
 */
#include "pairing/TextSimilarity.h"

#include <QStandardPaths>
#include <QTest>

class tst_TextSimilarity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void normalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("letter case") << "NIGHT Ferry" << "night ferry";
        QTest::newRow("diacritics") << u"Caf\u00e9 Noir"_qs << "cafe noir";
        QTest::newRow("decomposed form") << u"Cafe\u0301 Noir"_qs << "cafe noir";
        // Folding can lengthen a text: one letter becomes two here, so positions in the result
        // need not match those in the input.
        QTest::newRow("sharp s folds") << u"Stra\u00dfe"_qs << "strasse";
        QTest::newRow("ligature and full width") << u"\ufb01re \uff21"_qs << "fire a";
        // A run of punctuation and spaces becomes one space, and none is left at either end.
        QTest::newRow("punctuation and spaces") << "  Night-Ferry!  (Part 2) " << "night ferry part 2";
        // Unlike the hyphen above, an apostrophe vanishes without leaving a space, so the curly
        // and straight forms both give "dont" and not "don t".
        QTest::newRow("apostrophes join") << u"Don\u2019t Stop, Don't"_qs << "dont stop dont";
        QTest::newRow("ampersand") << "Salt&Wind" << "salt and wind";
        QTest::newRow("other scripts stay") << u"\u591c\u306e\u8239"_qs << u"\u591c\u306e\u8239"_qs;
    }
    void normalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(TextSimilarity::normalized(text), normalized);
    }

    void core_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("core");
        QTest::newRow("bracketed suffix") << "Low Tide (Remastered)" << "low tide";
        QTest::newRow("square brackets") << "Low Tide [Live]" << "low tide";
        QTest::newRow("credit in brackets") << "Night Ferry (feat. Mira Sol)" << "night ferry";
        QTest::newRow("credit without brackets") << "Night Ferry ft. Mira Sol" << "night ferry";
        QTest::newRow("featuring") << "Night Ferry featuring Mira Sol [Live]" << "night ferry";
        QTest::newRow("dash suffix") << u"Low Tide \u2013 2011 Remaster"_qs << "low tide";
        // Spaced dashes alone do not mark a suffix; cutting at the first one would reduce this
        // title to "rock".
        QTest::newRow("dash in a title stays") << "Rock - Paper - Scissors" << "rock paper scissors";
        // Dropping the bracketed part would leave nothing to compare, so its words are kept.
        QTest::newRow("nothing but brackets keeps them") << "(Untitled)" << "untitled";
        QTest::newRow("feat inside a word stays") << "Defeat Me" << "defeat me";
    }
    void core()
    {
        QFETCH(QString, text);
        QFETCH(QString, core);
        QCOMPARE(TextSimilarity::core(text), core);
    }

    void similarity_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // Scores are checked against a range, so the measure can be tuned within it; equal bounds,
        // as in the first two rows, demand one exact score.
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("most");
        QTest::newRow("same but for case and accents") << "cafe NOIR" << u"Caf\u00e9 Noir"_qs << 1.0 << 1.0;
        QTest::newRow("same core") << "Low Tide" << "Low Tide (Remastered)" << 0.95 << 0.95;
        QTest::newRow("one letter off") << "Harbor Lights" << "Harbour Lights" << 0.8 << 0.9;
        QTest::newRow("one word shared") << "Silver Harbour" << "Silver Echo" << 0.3 << 0.7;
        QTest::newRow("different songs") << "First Light" << "Undertow" << 0.0 << 0.3;
        // Both texts normalize to nothing and so are equal, yet they must score 0, or two untitled
        // tracks would count as a perfect match.
        QTest::newRow("empty texts are not alike") << "" << "  " << 0.0 << 0.0;
    }
    void similarity()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, least);
        QFETCH(double, most);
        const double forward = TextSimilarity::similarity(a, b);
        // The margin of 1e-9 absorbs floating-point rounding where both bounds are the same; a
        // failure prints the actual score.
        QVERIFY2(forward >= least - 1e-9 && forward <= most + 1e-9, qPrintable(QString::number(forward)));
        // Swapping the arguments must not change the score, so callers need not care which text
        // comes first.
        QCOMPARE(TextSimilarity::similarity(b, a), forward);
    }
};

QTEST_GUILESS_MAIN(tst_TextSimilarity)
#include "tst_textsimilarity.moc"
