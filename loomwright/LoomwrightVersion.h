#pragma once

#include "loomwright/LoomwrightExport.h"

//! The library's version as a number, 1.0 for this release.
extern "C" LOOMWRIGHT_EXPORT const double LoomwrightVersionNumber;
//! The library's version text, e.g. "1.0.0".
extern "C" LOOMWRIGHT_EXPORT const unsigned char LoomwrightVersionString[];
