/*
 * Translates faults between their written form and the Fault struct. fromString splits the list at
 * commas, reads each item as a name with an optional argument after the first colon, and gives up
 * at the first bad one. toString writes the values out in full, in a form that fromString reads
 * back. Neither applies a fault.
 */
#include "Fault.h"

#include <QStringList>

namespace {

// Reads a positive size with an optional suffix K, M or G in powers of 1024: "64K" is 65536. Zero,
// negative numbers and a suffix alone give none.
std::optional<qint64> parseSize(QString text)
{
    qint64 factor = 1;
    if (text.endsWith(QLatin1Char('K'), Qt::CaseInsensitive))
        factor = 1024;
    else if (text.endsWith(QLatin1Char('M'), Qt::CaseInsensitive))
        factor = 1024 * 1024;
    else if (text.endsWith(QLatin1Char('G'), Qt::CaseInsensitive))
        factor = 1024 * 1024 * 1024;
    if (factor != 1)
        text.chop(1);
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    // The upper limit is 2^40 bytes. It is divided by the factor before comparing, so the
    // multiplication below cannot overflow: "1024G" is just accepted, "1025G" is not.
    if (!ok || size <= 0 || size > (qint64(1) << 40) / factor)
        return std::nullopt;
    return size * factor;
}

bool fail(QString *errorMessage, const QString &message)
{
    if (errorMessage)
        *errorMessage = message;
    return false;
}

} // namespace

// A fault needs at least one item: empty text splits into one empty item, which is refused as
// unknown. If delay or retry-after is repeated, the last value counts.
std::optional<Fault> Fault::fromString(const QString &text, QString *errorMessage)
{
    Fault fault;
    bool hasAction = false;
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString name = item.section(QLatin1Char(':'), 0, 0).trimmed();
        // Takes everything after the first colon, so a second colon stays in the argument and
        // makes the number invalid.
        const QString argument = item.section(QLatin1Char(':'), 1);
        const bool hasArgument = item.contains(QLatin1Char(':'));
        bool ok = true;
        // Without an argument, toInt gets an empty string and fails, so a bare "delay" is reported
        // as a bad value.
        if (name == QLatin1String("delay")) {
            fault.delayMs = argument.toInt(&ok);
            ok = ok && fault.delayMs >= 0;
        } else if (name == QLatin1String("retry-after")) {
            fault.retryAfterSeconds = argument.toInt(&ok);
            ok = ok && fault.retryAfterSeconds >= 0;
        } else {
            // Anything but delay and retry-after counts as the action, and this test comes before
            // the name is looked at. So "close,close" is refused, and "close,foo" is reported as a
            // bad combination and not as an unknown name.
            if (hasAction) {
                fail(errorMessage, QStringLiteral("\"%1\": only delay and retry-after can be combined with another fault").arg(text));
                return std::nullopt;
            }
            hasAction = true;
            // An argument where none belongs makes the comparison fail, so "close:5" ends in the
            // unknown-fault message. A bare "impostor" ends there too, because it needs an id.
            if (name == QLatin1String("close") && !hasArgument) {
                fault.action = Action::Close;
            } else if (name == QLatin1String("truncate") && !hasArgument) {
                fault.action = Action::Truncate;
            } else if (name == QLatin1String("non-json") && !hasArgument) {
                fault.action = Action::NonJson;
            } else if (name == QLatin1String("huge") || name == QLatin1String("huge-unsized")) {
                fault.action = name == QLatin1String("huge") ? Action::Huge : Action::HugeUnsized;
                // Without a size the default from the struct stays in force; the same goes for the
                // status of "error".
                if (hasArgument) {
                    const std::optional<qint64> size = parseSize(argument);
                    ok = size.has_value();
                    fault.hugeBytes = size.value_or(0);
                }
            } else if (name == QLatin1String("error")) {
                fault.action = Action::ServerError;
                if (hasArgument) {
                    fault.status = argument.toInt(&ok);
                    ok = ok && fault.status >= 400 && fault.status <= 599;
                }
            } else if (name == QLatin1String("impostor") && hasArgument) {
                fault.action = Action::Impostor;
                fault.impostorId = argument.toLongLong(&ok);
                ok = ok && fault.impostorId >= 0;
            } else {
                fail(errorMessage, QStringLiteral("\"%1\": unknown fault \"%2\" (delay:MS, retry-after:S, close, truncate, non-json, huge[:SIZE], huge-unsized[:SIZE], error[:STATUS], impostor:ID)").arg(text, item));
                return std::nullopt;
            }
        }
        if (!ok) {
            fail(errorMessage, QStringLiteral("\"%1\": bad value in \"%2\"").arg(text, item));
            return std::nullopt;
        }
    }
    return fault;
}

// Values are written even where they were defaults or had a suffix: "huge:64K" comes back as
// "huge:65536" and "error" as "error:500".
QString Fault::toString() const
{
    QStringList items;
    if (delayMs > 0)
        items.append(QStringLiteral("delay:%1").arg(delayMs));
    switch (action) {
    case Action::Answer: break;
    case Action::Close: items.append(QStringLiteral("close")); break;
    case Action::Truncate: items.append(QStringLiteral("truncate")); break;
    case Action::NonJson: items.append(QStringLiteral("non-json")); break;
    case Action::Huge: items.append(QStringLiteral("huge:%1").arg(hugeBytes)); break;
    case Action::HugeUnsized: items.append(QStringLiteral("huge-unsized:%1").arg(hugeBytes)); break;
    case Action::ServerError: items.append(QStringLiteral("error:%1").arg(status)); break;
    case Action::Impostor: items.append(QStringLiteral("impostor:%1").arg(impostorId)); break;
    }
    // Zero is a real value here and is written; only a negative number means that no header is
    // wanted.
    if (retryAfterSeconds >= 0)
        items.append(QStringLiteral("retry-after:%1").arg(retryAfterSeconds));
    // A fault that does nothing still needs text that fromString accepts, and an empty string is
    // not.
    return items.isEmpty() ? QStringLiteral("delay:0") : items.join(QLatin1Char(','));
}
