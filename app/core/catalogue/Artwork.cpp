#include "Artwork.h"

#include "catalogue/ArtworkImage.h"
#include "platform/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace {

std::optional<QUrl> hiResURLFor(const QString &url100)
{
    static const QString lowRes = QStringLiteral("100x100");
    const qsizetype position = url100.lastIndexOf(lowRes);
    if (position < 0)
        return std::nullopt;
    QUrl url(QString(url100).replace(position, lowRes.size(), QStringLiteral("1500x1500")), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

// QSaveFile first writes a copy beside the file, named after it with
// ".XXXXXX" added: a name must leave room for that copy's.
constexpr int SaveFileSuffixBytes = 7;

ErrorPtr fileError(qint64 code, const QString &description, const QString &path)
{
    return Error::make(ErrorDomain::Cocoa, code, {{ErrorKey::LocalizedDescription, description}, {ErrorKey::FilePath, path}});
}

qint64 codeForFileError(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return CocoaErrorCode::FileWriteNoPermission;
    case QFileDevice::ResourceError:
        return CocoaErrorCode::FileWriteOutOfSpace;
    default:
        return CocoaErrorCode::FileWriteUnknown;
    }
}

qint64 codeForSystemError(const std::error_code &error)
{
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted || error == std::errc::read_only_file_system)
        return CocoaErrorCode::FileWriteNoPermission;
    if (error == std::errc::no_space_on_device)
        return CocoaErrorCode::FileWriteOutOfSpace;
    return CocoaErrorCode::FileWriteUnknown;
}

}

Artwork::Artwork(WebAddress url60, WebAddress url100)
    : m_url60(std::move(url60))
    , m_url100(std::move(url100))
{
}

Artwork::~Artwork() = default;

const std::optional<QUrl> &Artwork::hiResURL() const
{
    std::call_once(m_hiResURLDerived, [this] { m_hiResURL = hiResURLFor(url100().toString(QUrl::FullyEncoded)); });
    return m_hiResURL;
}

std::shared_ptr<ArtworkImage> Artwork::cachedImage(std::shared_ptr<ArtworkImage> &cache, const QUrl &url) const
{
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

QUrl Artwork::optimalURL(bool useLowResolutionArtwork) const
{
    if (hiResURL() && !useLowResolutionArtwork)
        return *hiResURL();
    return url100();
}

std::shared_ptr<ArtworkImage> Artwork::optimalImage() const
{
    if (std::shared_ptr<ArtworkImage> image = hiResImage())
        return image;
    return image100();
}

QString Artwork::fileNameForName(const QString &fileName, int longestName)
{
    //: The file name (without extension) of the cover of an album whose name is empty.
    const QString untitled = QCoreApplication::translate("Artwork", "Untitled Album");
    return FileNames::component(fileName, QStringLiteral(".tiff"), longestName - SaveFileSuffixBytes, untitled);
}

ErrorPtr Artwork::saveToURL(const QUrl &folder, const QString &fileName, bool overwriteExistingFiles, const BeforeWriting &beforeWriting) const
{
    if (!folder.isLocalFile()) {
        //: Error message: covers can only be saved into a folder on this computer. %1 is the folder's address.
        return fileError(CocoaErrorCode::FileWriteUnknown, QCoreApplication::translate("Artwork", "The covers cannot be saved to “%1”: it is not a local folder.").arg(folder.toDisplayString()),
                         folder.toString());
    }
    const QString folderPath = folder.toLocalFile();
    const QString filePath = QDir(folderPath).filePath(fileNameForName(fileName, FileNames::longestName(folderPath)));

    if (!overwriteExistingFiles && QFileInfo::exists(filePath))
        return nullptr;

    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folderPath).toStdString()), folderError);
    if (folderError) {
        //: Error message: the folder for covers could not be made. %1 is its path, %2 the system's reason (e.g. "Not a directory").
        return fileError(codeForSystemError(folderError), QCoreApplication::translate("Artwork", "The folder “%1” could not be created: %2.").arg(folderPath, QString::fromLocal8Bit(folderError.message())), folderPath);
    }

    ErrorPtr fetchError;
    const QImage image = optimalImage()->image(&fetchError);
    if (image.isNull())
        return fetchError;

    const auto writeFailed = [&filePath](QFileDevice::FileError error, const QString &reason) {
        //: Error message: a cover file could not be written. %1 is its path, %2 the system's reason (e.g. "No space left on device").
        return fileError(codeForFileError(error), QCoreApplication::translate("Artwork", "The cover file “%1” could not be written: %2.").arg(filePath, reason), filePath);
    };
    // Encoded in memory first: the TIFF writer does not report every failed
    // write of its device, which would leave a cut-off file looking saved.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "tiff");
    // 1 is the TIFF handler's LZW: lossless, and a fraction of the raw pixels for drawn covers.
    writer.setCompression(1);
    if (!writer.write(image))
        return writeFailed(QFileDevice::WriteError, writer.errorString());
    // What an Undo would put back; unreadable, the file is not taken back at all.
    std::optional<QByteArray> previous;
    bool previousRead = true;
    if (beforeWriting && QFileInfo::exists(filePath)) {
        QFile old(filePath);
        previousRead = old.open(QIODevice::ReadOnly);
        if (previousRead)
            previous = old.readAll();
    }
    if (beforeWriting && previousRead && !beforeWriting({filePath, encoded.data(), std::move(previous)})) {
        //: Error message: a cover file was not written, as the undo journal could not note it first. %1 is its path.
        return fileError(CocoaErrorCode::FileWriteUnknown,
                         QCoreApplication::translate("Artwork", "The cover file “%1” was not written: what it changes could not be kept for Undo.").arg(filePath),
                         filePath);
    }
    // The old file stays whole until the new one is complete.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(file.error(), file.errorString());
    if (file.write(encoded.data()) != encoded.size()) {
        const QFileDevice::FileError error = file.error();
        const QString reason = file.errorString();
        file.cancelWriting();
        return writeFailed(error, reason);
    }
    if (!file.commit())
        return writeFailed(file.error(), file.errorString());
    return nullptr;
}
