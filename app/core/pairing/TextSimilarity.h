#pragma once

#include <QString>

//! How alike two tag texts are, as a person reading them would judge:
//! letter case, Unicode form, diacritics and punctuation do not count, and
//! a song's bracketed suffixes ("(Remastered)", "[Live]", "- Radio Edit")
//! and "feat." credits count only a little.
class TextSimilarity final
{
public:
    //! Case-folded, compatibility-decomposed without diacritics, with
    //! punctuation and symbols as single spaces ("&" reads as "and").
    static QString normalized(const QString &text);
    //! \a text without its bracketed suffixes and credits, normalized; the
    //! normalized whole when nothing else is left.
    static QString core(const QString &text);
    //! A text read once, for many comparisons.
    struct Text {
        QString normalized;
        QString core;
    };
    static Text prepared(const QString &text);

    //! 1 for the same normalized text, 0.95 for the same core, otherwise
    //! below 0.9 by the edit distance of the cores.
    static double similarity(const Text &a, const Text &b);
    static double similarity(const QString &a, const QString &b) { return similarity(prepared(a), prepared(b)); }
};
