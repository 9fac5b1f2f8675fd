#include "FolderListing.h"

#include "TrackFile.h"

#include <QFile>

#include <algorithm>
#include <filesystem>

FolderListing FolderListing::of(const QString &folder, const std::function<bool()> &cancelled)
{
    namespace fs = std::filesystem;
    FolderListing listing;
    const QByteArray root = QFile::encodeName(folder);
    const qsizetype prefix = root.endsWith('/') ? root.size() : root.size() + 1;
    const std::string copiesFolder = QFile::encodeName(TrackFile::CopiesFolder).toStdString();
    // The folders' entries say which are files, folders or links: only a
    // link costs a look at what it leads to.
    std::error_code error;
    fs::recursive_directory_iterator it(root.toStdString(), fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end && !(cancelled && cancelled()); it.increment(error)) {
        const fs::directory_entry &entry = *it;
        std::error_code kindError;
        const bool isLink = entry.is_symlink(kindError);
        // Links to folders are not followed: the iterator does not enter them.
        if (entry.is_directory(kindError)) {
            // A copies folder is the engine's own wherever a folder was written as a library's.
            if (!isLink && entry.path().filename() == copiesFolder)
                it.disable_recursion_pending();
            continue;
        }
        const std::string &path = entry.path().native();
        const QString relativePath = QFile::decodeName(QByteArray(path.data() + prefix, qsizetype(path.size()) - prefix));
        if (!TrackFile::isTrackPath(relativePath))
            ++listing.otherFiles;
        else if (entry.is_regular_file(kindError))
            listing.entries.append({relativePath, isLink});
        else
            ++listing.notFiles;
    }
    if (error)
        listing.error = QString::fromLocal8Bit(error.message().c_str());
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const Entry &a, const Entry &b) { return a.relativePath < b.relativePath; });
    return listing;
}
