/*
 * Checks that the specifier parser, the property table and the name constants agree with one
 * another and with TrackTags, then searches the sources for protocol names spelled out by hand.
 * For that search stringLiterals() extracts the literals from a file's text and protocolText()
 * tells which of them are protocol names. literalsAreFoundOutsideComments() tries this pair on a
 * small sample, so that an empty result from namesAreWrittenOnce() carries weight.
 */
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTest>

#include "ScriptingProtocol.h"
#include "catalogue/TrackTag.h"

using ScriptingProtocol::Specifier;
using ScriptingProtocol::ValueKind;

// Lets the enum travel in a QVariant, which the "kind" data column and its QFETCH need.
Q_DECLARE_METATYPE(Specifier::Kind)

namespace {

//! The string literals of a C++ source, comments skipped, escapes kept as written.
QStringList stringLiterals(const QString &source)
{
    QStringList literals;
    // Each branch leaves i on the last character it used, and the loop's own ++i then moves past
    // it.
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // A null QChar at the end of the text, so a final slash is not taken for the start of a
        // comment.
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            i = source.indexOf(u'\n', i);
            // A comment on a last line without a newline gives -1. Without the break, ++i would
            // make that 0 and the scan would start over without end.
            if (i < 0)
                break;
        } else if (c == u'/' && next == u'*') {
            i = source.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            // Moves from the star to the closing slash, which could otherwise open a new comment
            // together with the character after it.
            ++i;
        } else if (c == u'\'' && !(i > 0 && source.at(i - 1).isDigit())) {
            // A character literal, '"' among them; a quote after a digit separates digits.
            for (++i; i < source.size() && source.at(i) != u'\''; ++i) {
                // Skips the escaped character, so that an escaped quote does not end the character
                // literal early.
                if (source.at(i) == u'\\')
                    ++i;
            }
        } else if (c == u'"') {
            QString literal;
            for (++i; i < source.size() && source.at(i) != u'"'; ++i) {
                // Keeps the backslash and steps to the character it escapes, which the next append
                // adds. An escaped quote therefore does not end the literal: a\"b comes out as
                // those four characters.
                if (source.at(i) == u'\\' && i + 1 < source.size())
                    literal.append(source.at(i++));
                literal.append(source.at(i));
            }
            // Only the text between the quotes is kept. A prefix such as u or a surrounding
            // QStringLiteral is passed over as ordinary source.
            literals.append(literal);
        }
    }
    return literals;
}

//! Why \a literal belongs in the protocol's own files only, or nothing.
QString protocolText(const QString &literal)
{
    // Built on the first call and kept, as this function runs for every literal found.
    static const QSet<QString> codes = [] {
        QSet<QString> all(ScriptingProtocol::allCodes().cbegin(), ScriptingProtocol::allCodes().cend());
        all << ScriptingProtocol::SelectionCode << ScriptingProtocol::ArtworksCode;
        return all;
    }();
    static const QStringList errorKinds{QStringLiteral("NoSuchObject"), QStringLiteral("BadCode"),
                                        QStringLiteral("BadValue"), QStringLiteral("WriteFailed")};
    // Codes must match the whole literal, so a longer text that merely contains "pnam" is not
    // reported.
    if (codes.contains(literal))
        return QStringLiteral("a property code");
    if (errorKinds.contains(literal) || literal.contains(ScriptingProtocol::Interface + QLatin1String(".Error")))
        return QStringLiteral("an error name");
    // The interface name must match exactly, while the service name is also found inside a longer
    // text.
    if (literal == ScriptingProtocol::Interface || literal.contains(ScriptingProtocol::ServiceName))
        return QStringLiteral("a bus name");
    // An empty reason means the literal may stand anywhere; callers test it with isEmpty().
    return {};
}

}

// The scripting protocol's table and specifiers, and that the program and
// the media library stand-in take its names from it rather than spelling
// them again.
class tst_ScriptingProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseSpecifier_data();
    void parseSpecifier();
    void specifiersReadBack();
    void tableAgreesWithTheSavedTags();
    void codesAreUniqueAndFourCharacters();
    void literalsAreFoundOutsideComments();
    void namesAreWrittenOnce();
};

void tst_ScriptingProtocol::parseSpecifier_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Specifier::Kind>("kind");
    QTest::addColumn<quint64>("trackId");

    using enum Specifier::Kind;
    QTest::newRow("application") << "application" << true << Application << quint64(0);
    QTest::newRow("track") << "track/42" << true << Track << quint64(42);
    // The parser judges the form only, so 0 is a valid id here whether or not a library has such a
    // track.
    QTest::newRow("track 0") << "track/0" << true << Track << quint64(0);
    QTest::newRow("largest id") << "track/18446744073709551615" << true << Track << quint64(18446744073709551615ULL);
    QTest::newRow("covers") << "track/7/cArt" << true << Artworks << quint64(7);
    // Two texts can name the same track: "track/007" and "track/7" both give id 7. Compare the
    // parsed ids and not the texts.
    QTest::newRow("leading zeros") << "track/007" << true << Track << quint64(7);

    // In the rows from here on the kind and id are fillers: parseSpecifier() compares them only
    // when a value was parsed.
    QTest::newRow("empty") << "" << false << Application << quint64(0);
    QTest::newRow("application, other case") << "Application" << false << Application << quint64(0);
    QTest::newRow("application with a slash") << "application/" << false << Application << quint64(0);
    QTest::newRow("no id") << "track/" << false << Application << quint64(0);
    QTest::newRow("no slash") << "track" << false << Application << quint64(0);
    // The id must consist of digits alone. Signs, spaces and a 0x prefix, which number conversions
    // may accept, have to be rejected.
    QTest::newRow("plus sign") << "track/+1" << false << Application << quint64(0);
    QTest::newRow("minus sign") << "track/-1" << false << Application << quint64(0);
    QTest::newRow("space before") << "track/ 1" << false << Application << quint64(0);
    QTest::newRow("space after") << "track/1 " << false << Application << quint64(0);
    QTest::newRow("hexadecimal") << "track/0x10" << false << Application << quint64(0);
    // One more than the largest quint64. It must fail and not wrap round to track 0.
    QTest::newRow("too large") << "track/18446744073709551616" << false << Application << quint64(0);
    // U+0663 is the Arabic-Indic digit three. QChar::isDigit() accepts it, so a check built on
    // that alone would let this row through.
    QTest::newRow("other digits") << QStringLiteral("track/\u0663") << false << Application << quint64(0);
    QTest::newRow("covers without id") << "track//cArt" << false << Application << quint64(0);
    QTest::newRow("other list") << "track/7/cTrk" << false << Application << quint64(0);
    QTest::newRow("covers with a trailing slash") << "track/7/cArt/" << false << Application << quint64(0);
    QTest::newRow("below the covers") << "track/7/cArt/1" << false << Application << quint64(0);
    QTest::newRow("track, other case") << "Track/7" << false << Application << quint64(0);
}

void tst_ScriptingProtocol::parseSpecifier()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(Specifier::Kind, kind);
    QFETCH(quint64, trackId);

    const std::optional<Specifier> parsed = ScriptingProtocol::parseSpecifier(text);
    QCOMPARE(parsed.has_value(), valid);
    if (parsed) {
        QCOMPARE(parsed->kind, kind);
        QCOMPARE(parsed->trackId, trackId);
    }
}

void tst_ScriptingProtocol::specifiersReadBack()
{
    // 4294967296 is 2 to the power of 32, which would come back as 0 if the id passed through 32
    // bits. The last value is the largest quint64 and would not fit a signed type.
    for (const quint64 id : {quint64(0), quint64(1), quint64(4294967296ULL), quint64(18446744073709551615ULL)}) {
        const auto track = ScriptingProtocol::parseSpecifier(ScriptingProtocol::trackSpecifier(id));
        QVERIFY(track);
        QCOMPARE(track->kind, Specifier::Kind::Track);
        QCOMPARE(track->trackId, id);
        const auto covers = ScriptingProtocol::parseSpecifier(ScriptingProtocol::artworksSpecifier(id));
        QVERIFY(covers);
        QCOMPARE(covers->kind, Specifier::Kind::Artworks);
        QCOMPARE(covers->trackId, id);
    }
}

void tst_ScriptingProtocol::tableAgreesWithTheSavedTags()
{
    // Must be a reference: the lookups below are compared by address with the rows of this very
    // list.
    const QList<ScriptingProtocol::Property> &table = ScriptingProtocol::properties();
    // Together with the writable check in the loop, this means that the tag rows are the writable
    // ones and no others.
    QCOMPARE(ScriptingProtocol::writableCodes().size(), TrackTags::Count);
    for (const TrackTag tag : TrackTags::allTags()) {
        const QString name = TrackTags::rawValue(tag);
        // The table's rows follow Track::Tag's order.
        const ScriptingProtocol::Property &row = table.at(static_cast<int>(tag));
        QCOMPARE(row.name, name);
        // Compares pointers, so an equal copy would not do. A row with the same name earlier in
        // the table would also show up here if the lookup stops at the first match.
        QCOMPARE(ScriptingProtocol::propertyForName(name), &row);
        QCOMPARE(ScriptingProtocol::propertyForCode(row.code), &row);
        QVERIFY2(row.writable, qPrintable(name));
        QCOMPARE(row.storeSupplied, TrackTags::isSaveSupported(tag));
        QCOMPARE(row.clearable, TrackTags::isClearSupported(tag));
        // Saving clears texts only; the numbers have a largest value instead.
        QCOMPARE(row.kind == ValueKind::Text, TrackTags::isClearSupported(tag));
        // Together with the line above: a text row is clearable and has no positive maximum, while
        // a number row has a positive maximum and is not clearable.
        QCOMPARE(row.maximum > 0, row.kind == ValueKind::Number);
    }
    // The rows after the tags are read-only, and their names must not be read as a TrackTag.
    for (qsizetype i = TrackTags::Count; i < table.size(); ++i) {
        QVERIFY2(!table.at(i).writable, qPrintable(table.at(i).name));
        QVERIFY(!TrackTags::fromRawValue(table.at(i).name));
    }
    QVERIFY(ScriptingProtocol::propertyForCode(ScriptingProtocol::DurationCode));
    QVERIFY(ScriptingProtocol::propertyForCode(ScriptingProtocol::LocationCode));
    QVERIFY(!ScriptingProtocol::propertyForName(QString()));
    // Lookup is exact and trims nothing. Spaces count, since "pYr " ends in one of its own.
    QVERIFY(!ScriptingProtocol::propertyForCode(u"pnam "));
}

void tst_ScriptingProtocol::codesAreUniqueAndFourCharacters()
{
    // These three codes start off the set, so a table row that reuses one of them fails the check
    // in the loop.
    QSet<QString> codes{ScriptingProtocol::SelectionCode, ScriptingProtocol::ArtworksCode, ScriptingProtocol::StoredFormCode};
    for (const ScriptingProtocol::Property &property : ScriptingProtocol::properties()) {
        QCOMPARE(property.code.size(), 4);
        QVERIFY2(!codes.contains(property.code), qPrintable(property.code));
        codes.insert(property.code);
    }
    // The loop compares rows with the set but not the three starting codes with each other. If two
    // of those were equal, the set would fall short of this sum.
    QCOMPARE(codes.size(), ScriptingProtocol::properties().size() + 3);
}

void tst_ScriptingProtocol::literalsAreFoundOutsideComments()
{
    // Each sample line exercises a branch of the scanner. In the fourth, a quote inside a
    // character literal and a digit separator must not open anything, or the literals of the fifth
    // line would be misread.
    const QString source = QStringLiteral(
        "// \"pnam\" in a comment\n"
        "/* \"pArt\" in a block\n \"pAlb\" */\n"
        "const auto year = QStringLiteral(\"pYr \"); // \"pGen\"\n"
        "const char quote = '\"'; int n = 200'000;\n"
        "call(u\"pCmt\", \"a\\\"b\", \"org.sorrelby.Scripting1.Error.BadCode\");\n");
    const QStringList literals = stringLiterals(source);
    QCOMPARE(literals, (QStringList{QStringLiteral("pYr "), QStringLiteral("pCmt"), QStringLiteral("a\\\"b"),
                                    QStringLiteral("org.sorrelby.Scripting1.Error.BadCode")}));
    QCOMPARE(protocolText(literals.at(0)), QStringLiteral("a property code"));
    // The escaped text is ordinary, so no reason is given for it.
    QVERIFY(protocolText(literals.at(2)).isEmpty());
    QCOMPARE(protocolText(literals.at(3)), QStringLiteral("an error name"));
    QCOMPARE(protocolText(QStringLiteral("WriteFailed")), QStringLiteral("an error name"));
    QCOMPARE(protocolText(QStringLiteral("org.sorrelby.MediaLibrary")), QStringLiteral("a bus name"));
}

void tst_ScriptingProtocol::namesAreWrittenOnce()
{
    const QString root = QStringLiteral(SORRELBY_SOURCE_DIR);
    // The one folder allowed to spell the names. The trailing slash keeps a sibling folder whose
    // name merely begins with "protocol" from being skipped too.
    const QString protocolFolder = root + QStringLiteral("/app/core/library/protocol/");
    QStringList found;
    int scanned = 0;
    // The tests are not searched, which is why this file can write codes and bus names out.
    for (const QString &folder : {QStringLiteral("/app"), QStringLiteral("/standins")}) {
        QDirIterator it(root + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(protocolFolder))
                continue;
            QFile file(path);
            // An unreadable file fails the test, as skipping it could hide a name.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++scanned;
            for (const QString &literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
                // Findings are collected and reported together at the end, each with its path
                // relative to the root, so one run shows them all.
                if (const QString why = protocolText(literal); !why.isEmpty())
                    found.append(QStringLiteral("%1: \"%2\" is %3").arg(path.mid(root.size() + 1), literal, why));
            }
        }
    }
    // With a wrong root the iterators would find no files and the check below would pass on an
    // empty list. At least 51 scanned files are required.
    QVERIFY2(scanned > 50, "the sources were not found");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_GUILESS_MAIN(tst_ScriptingProtocol)
#include "tst_scriptingprotocol.moc"
