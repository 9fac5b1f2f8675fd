/*
 * Turns a pair of cover addresses into shared images and, on request, a TIFF file on disk. A
 * larger address is derived from the 100-pixel one by text substitution, once per object, and is
 * absent when the text does not allow it. Images are created at first use under one mutex and
 * handed out as shared pointers afterwards. Saving checks the folder and an existing file before
 * it fetches the image, and replaces the target only when the new file is complete. A null error
 * means that the file was saved or deliberately left alone.
 */
#include "Artwork.h"

#include "catalogue/ArtworkImage.h"
#include "preferences/Preferences.h"
#include "store/iTunesType.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

using iTunesAPI::Field;

static_assert(iTunesType<Artwork>);

namespace {

std::optional<QUrl> hiResURLFor(const QString &url100)
{
    static const QString lowRes = QStringLiteral("100x100");
    const qsizetype position = url100.lastIndexOf(lowRes);
    if (position < 0)
        return std::nullopt;
    QUrl url(QString(url100).replace(position, lowRes.size(), QStringLiteral("1500x1500")), QUrl::StrictMode);
    // An address without a scheme parses as valid but relative and could not be fetched on its
    // own, so it counts as having no large variant.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

ErrorPtr fileError(qint64 code, const QString &description, const QString &path)
{
    return Error::make(ErrorDomain::Cocoa, code, {{ErrorKey::LocalizedDescription, description}, {ErrorKey::FilePath, path}});
}

qint64 codeForFileError(QFileDevice::FileError error)
{
    // Two kinds of failure get a code of their own; every other value falls through to the unknown
    // code.
    switch (error) {
    case QFileDevice::PermissionsError:
        return CocoaErrorCode::FileWriteNoPermission;
    case QFileDevice::ResourceError:
        return CocoaErrorCode::FileWriteOutOfSpace;
    default:
        return CocoaErrorCode::FileWriteUnknown;
    }
}

}

Artwork::Artwork(iTunesAPI::Address url60, iTunesAPI::Address url100)
    : m_url60(std::move(url60))
    , m_url100(std::move(url100))
{
}

Artwork::~Artwork() = default;

const QList<Field> &Artwork::requiredFields()
{
    static const QList<Field> fields{Field::ArtworkUrl60, Field::ArtworkUrl100};
    return fields;
}

std::shared_ptr<Artwork> Artwork::fromFieldMap(const iTunesAPI::FieldMap &map)
{
    std::optional<iTunesAPI::Address> url60 = map.address(Field::ArtworkUrl60);
    std::optional<iTunesAPI::Address> url100 = map.address(Field::ArtworkUrl100);
    // Both addresses are required: a map with just one of them yields null, not a half-filled
    // object.
    if (!url60 || !url100)
        return nullptr;
    return std::make_shared<Artwork>(std::move(*url60), std::move(*url100));
}

const std::optional<QUrl> &Artwork::hiResURL() const
{
    // Concurrent first callers wait here until one of them has stored the result, after which
    // reads need no lock. A failed derivation is remembered too, as nullopt. The encoded form is
    // used because the result is parsed again in strict mode.
    std::call_once(m_hiResURLDerived, [this] { m_hiResURL = hiResURLFor(url100().toString(QUrl::FullyEncoded)); });
    return m_hiResURL;
}

std::shared_ptr<ArtworkImage> Artwork::cachedImage(std::shared_ptr<ArtworkImage> &cache, const QUrl &url) const
{
    // The lock spans both the test and the creation, so two threads asking at once get the same
    // image object. The cache argument must be a member guarded by this mutex.
    QMutexLocker locker(&m_mutex);
    if (!cache)
        cache = std::make_shared<ArtworkImage>(url);
    return cache;
}

std::shared_ptr<ArtworkImage> Artwork::image60() const
{
    return cachedImage(m_cachedImage60, url60());
}

std::shared_ptr<ArtworkImage> Artwork::image100() const
{
    return cachedImage(m_cachedImage100, url100());
}

std::shared_ptr<ArtworkImage> Artwork::hiResImage() const
{
    if (!hiResURL())
        return nullptr;
    return cachedImage(m_cachedHiResImage, *hiResURL());
}

QUrl Artwork::optimalURL() const
{
    // The preference decides only which address is returned here; optimalImage chooses its image
    // without reading it.
    if (hiResURL() && !Preferences::sharedPreferences()->useLowResolutionArtwork())
        return *hiResURL();
    return url100();
}

std::shared_ptr<ArtworkImage> Artwork::optimalImage() const
{
    // The result is never null, because image100 creates its object when there is none yet.
    // saveToURL relies on this when it dereferences the result.
    if (std::shared_ptr<ArtworkImage> image = hiResImage())
        return image;
    return image100();
}

QString Artwork::fileNameForName(const QString &fileName)
{
    // A NUL would cut the path short just as a separator would divert it.
    QString name = fileName;
    // An album named "AC/DC" becomes "AC-DC.tiff" in the folder, not "DC.tiff" in a subfolder
    // "AC".
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QChar(u'\0'), QLatin1Char('-'));
    return name + QStringLiteral(".tiff");
}

ErrorPtr Artwork::saveToURL(const QUrl &folder, const QString &fileName) const
{
    if (!folder.isLocalFile()) {
        //: Error message: covers can only be saved into a folder on this computer. %1 is the folder's address.
        return fileError(CocoaErrorCode::FileWriteUnknown, QCoreApplication::translate("Artwork", "The covers cannot be saved to “%1”: it is not a local folder.").arg(folder.toDisplayString()),
                         folder.toString());
    }
    const QString folderPath = folder.toLocalFile();
    // QDir::filePath returns an absolute name unchanged, so the replaced slashes also keep a name
    // such as "/x" inside the folder.
    const QString filePath = QDir(folderPath).filePath(fileNameForName(fileName));

    // Tested before the fetch, so a cover that is already there costs no image load.
    if (!Preferences::sharedPreferences()->overwriteExistingFiles() && QFileInfo::exists(filePath))
        return nullptr;

    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folderPath)) {
        //: Error message: the folder for covers could not be made. %1 is its path.
        return fileError(CocoaErrorCode::FileWriteUnknown, QCoreApplication::translate("Artwork", "The folder “%1” could not be created.").arg(folderPath), folderPath);
    }

    ErrorPtr fetchError;
    const QImage image = optimalImage()->image(&fetchError);
    if (image.isNull())
        return fetchError;

    const auto writeFailed = [&filePath](QFileDevice::FileError error) {
        //: Error message: a cover file could not be written. %1 is its path.
        return fileError(codeForFileError(error), QCoreApplication::translate("Artwork", "The cover file “%1” could not be written.").arg(filePath), filePath);
    };
    // The old file stays whole until the new one is complete.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(file.error());
    QImageWriter writer(&file, "tiff");
    if (!writer.write(image)) {
        // The error is read first because cancelWriting replaces it with a general write error,
        // which would lose the permission or space code.
        const QFileDevice::FileError error = file.error();
        file.cancelWriting();
        return writeFailed(error);
    }
    // Only commit moves the finished data to filePath; without it the destructor discards the
    // temporary file.
    if (!file.commit())
        return writeFailed(file.error());
    return nullptr;
}
