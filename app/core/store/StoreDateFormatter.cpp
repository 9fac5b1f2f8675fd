/*
 * Converts between the store's fixed-width date texts and UTC instants. Reading checks the length
 * and separators first, then takes the digits at fixed positions, and applies the zone last; a
 * failed step gives nothing. The formatter holds no state, so one shared instance is enough.
 */
#include "StoreDateFormatter.h"

namespace {

//! The number of \a count digits at \a position, or -1.
int digits(QStringView text, qsizetype position, int count)
{
    int number = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

}

std::optional<QDateTime> StoreDateFormatter::dateFromString(QStringView text) const
{
    // 2005-03-01T08:00:00Z or 2005-03-01T08:00:00+01:00
    constexpr qsizetype zoneStart = 19;
    // The size is tested first so that the indexing after it, here and in digits(), stays in
    // range: 20 characters with Z, 25 with an offset.
    if ((text.size() != zoneStart + 1 && text.size() != zoneStart + 6) || text[4] != u'-' || text[7] != u'-' || text[10] != u'T'
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const QDate date(year, digits(text, 5, 2), digits(text, 8, 2));
    // A -1 from digits() makes the time invalid, as it does for the month and day above.
    const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
    // -1 for "not digits" would be a valid year before the common era.
    if (year < 0 || !date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    const QChar zone = text[zoneStart];
    if (text.size() == zoneStart + 1) {
        if (zone != u'Z')
            return std::nullopt;
    } else {
        const int hours = digits(text, zoneStart + 1, 2);
        const int minutes = digits(text, zoneStart + 4, 2);
        if ((zone != u'+' && zone != u'-') || text[zoneStart + 3] != u':' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (zone == u'-' ? -1 : 1);
    }
    // The offset is subtracted to reach UTC: 09:00:00+01:00 has an offset of 3600 seconds and
    // gives 08:00:00Z.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString StoreDateFormatter::stringFromDate(const QDateTime &date) const
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

namespace iTunesAPI {

const StoreDateFormatter &storeDateFormatter()
{
    static const StoreDateFormatter formatter;
    return formatter;
}

}
