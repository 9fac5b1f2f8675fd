/*
 * Decides whether Undo takes back the newest save or the newest rename, comparing the sequence
 * numbers in their journals.
 */
#include "LastChange.h"

LastChange LastChange::find(const QString &saveJournalFolder, const RenameEngine &renames)
{
    LastChange last;
    bool renameRunning = false;
    last.rename = renames.lastRename(&renameRunning);
    last.newestSave = SaveJournal::openLatest(saveJournalFolder);
    const SaveJournal *save = last.newestSave && !last.newestSave->entries().isEmpty() ? last.newestSave.get() : nullptr;
    // If the rename recorded 7 as savesBefore, save 7 came before it and save 8 after.
    const bool saveIsLater = save && (!last.rename || save->sequence() > last.rename->savesBefore);
    if (renameRunning)
        last.kind = Kind::RenameRunning;
    else if (saveIsLater && !save->isUndone())
        last.kind = Kind::Save;
    else if (last.rename)
        last.kind = Kind::Rename;
    else if (save && save->isUndone())
        last.kind = Kind::SaveTakenBack;
    return last;
}
