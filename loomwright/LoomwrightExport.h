/*
 * Exports marked symbols while the library is built, imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(LOOMWRIGHT_LIBRARY)
#define LOOMWRIGHT_EXPORT Q_DECL_EXPORT
#else
#define LOOMWRIGHT_EXPORT Q_DECL_IMPORT
#endif
