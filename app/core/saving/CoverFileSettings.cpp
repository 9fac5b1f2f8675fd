/*
 * Turns two preferences into a small value, then takes one album at a time through the folder
 * check, the name claim and the artwork's write, stopping at the first error.
 */
#include "CoverFileSettings.h"

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "preferences/Preferences.h"
#include "saving/CoverFileClaims.h"
#include "saving/SaveJournal.h"

CoverFileSettings CoverFileSettings::of(const Preferences &preferences)
{
    return {preferences.artworkTarget(), preferences.overwriteExistingFiles()};
}

ErrorPtr CoverFileSettings::saveCover(const Album &album, CoverFileClaims &claims, SaveJournal *journal) const
{
    if (!folder)
        return nullptr;
    // Claimed before anything is written, so a refused album leaves neither a file nor a journal
    // entry.
    if (ErrorPtr taken = claims.claim(album))
        return taken;
    Artwork::BeforeWriting noteInJournal;
    if (journal) {
        noteInJournal = [journal](const Artwork::SavedFile &file) {
            return journal->appendCoverFile(file.path, file.contents, file.previous);
        };
    }
    return album.artwork()->saveToURL(*folder, album.name(), overwriteExistingFiles, noteInJournal);
}
