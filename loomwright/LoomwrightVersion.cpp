/*
 * Defines the version constants with C linkage; a macro supplies the text.
 */
#include "LoomwrightVersion.h"

extern "C" {
const double LoomwrightVersionNumber = 1.0;
const unsigned char LoomwrightVersionString[] = LOOMWRIGHT_VERSION_STRING;
}
