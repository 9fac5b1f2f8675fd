#pragma once

#include <QString>

namespace Loomwright {

//! Looks one of Loomwright's own texts up in its own catalogue (context
//! "Loomwright"), in the user's language, falling back on the English text.
//! The application's translators are not consulted. Mark the texts with
//! QT_TRANSLATE_NOOP("Loomwright", ...) so lupdate finds them.
QString localizedString(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

}

