#include "TextSimilarity.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

//! Levenshtein distance over UTF-16 units; the texts are normalized, so
//! what remains are letters, digits and spaces.
qsizetype editDistance(const QString &a, const QString &b)
{
    // Called for every pair of a large drop: one row, kept per thread.
    thread_local std::vector<qsizetype> row;
    row.resize(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}

QString TextSimilarity::normalized(const QString &text)
{
    // Decomposing parts a letter from its accent, so the loop can drop the mark alone.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        // "Don't" and "Dont" are the same word.
        if (c == u'\'' || c == u'\u2019')
            continue;
        if (c == u'&')
            result += QStringLiteral(" and ");
        else if (c == u'\u00df') // Qt folds case one character for one; "ß" is "ss"
            result += QStringLiteral("ss");
        else if (c.isLetterOrNumber())
            result += c;
        else
            result += u' ';
    }
    return result.simplified();
}

QString TextSimilarity::core(const QString &text)
{
    // Credits first: "Song (feat. X)" and "Song feat. X" alike.
    static const QRegularExpression credit(QStringLiteral("[\\s(\\[{]*\\b(feat\\.?|ft\\.|featuring)\\s.*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression brackets(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]|\\{[^}]*\\}"));
    // The dash needs a space on both sides and a listed word after it, so "Anti-Hero" and "Song -
    // Part Two" stay whole.
    static const QRegularExpression dashSuffix(
        QStringLiteral("\\s[-\u2013\u2014]\\s.*\\b(remaster\\w*|live|version|edit|mix|remix|mono|stereo|demo|acoustic|"
                       "instrumental|bonus|deluxe|edition|single|take)\\b.*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString stripped = text;
    stripped.remove(credit);
    stripped.remove(brackets);
    stripped.remove(dashSuffix);
    const QString result = normalized(stripped);
    // Without the fallback, titles that are all brackets, such as "(Live)" and "(Demo)", would
    // share an empty core and count as alike.
    return result.isEmpty() ? normalized(text) : result;
}

TextSimilarity::Text TextSimilarity::prepared(const QString &text)
{
    return {normalized(text), core(text)};
}

double TextSimilarity::similarity(const Text &a, const Text &b)
{
    // Two empty texts score 0, since nothing known is no agreement.
    if (a.normalized == b.normalized)
        return a.normalized.isEmpty() ? 0.0 : 1.0;
    if (a.core == b.core)
        return 0.95;
    // Never 0, as two empty cores are equal and have returned above. "harbor" and "harbour" differ
    // by 1 in 7, which gives 0.9 * 6/7, about 0.77.
    const qsizetype longest = std::max(a.core.size(), b.core.size());
    return 0.9 * (1.0 - double(editDistance(a.core, b.core)) / double(longest));
}
