#include "LoomwrightStrings_p.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QTranslator>

namespace Loomwright {

static QTranslator &catalogue()
{
    // Resources of a shared library are registered when it loads; the
    // catalogue is read once, on first use, for the user's language.
    static QTranslator *translator = [] {
        auto *t = new QTranslator;
        if (!t->load(QLocale(), QStringLiteral("loomwright"), QStringLiteral("_"), QStringLiteral(":/loomwright/i18n")))
            (void)t->load(QStringLiteral(":/loomwright/i18n/loomwright_en.qm"));
        return t;
    }();
    return *translator;
}

QString localizedString(const char *sourceText, const char *disambiguation, int n)
{
    const QString translated = catalogue().translate("Loomwright", sourceText, disambiguation, n);
    if (!translated.isEmpty())
        return translated;
    QString text = QString::fromUtf8(sourceText);
    if (n >= 0)
        text.replace(QLatin1String("%n"), QString::number(n));
    return text;
}

}
