#include "Catalogue.h"
#include "CatalogueGenerator.h"
#include "FaultPlan.h"
#include "HttpConnection.h"
#include "SelfSignedCertificate.h"
#include "StoreServer.h"
#include "StoreService.h"

#include "platform/TerminationSignals.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Writes to standard error because callers read standard output for the catalogue or the ready
// line. Returning the status, rather than exiting here, lets main's locals be destroyed.
int failStart(const QString &message)
{
    std::fprintf(stderr, "store-standin: %s\n", qUtf8Printable(message));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    // Covers are drawn with fonts, which need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable must be set before it.
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("store-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stands in for the store search service on loopback: /search, /lookup and covers, "
        "plain HTTP and TLS on one port. When ready, prints \"port=N certificate=PATH\"."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption certificateOption(QStringLiteral("certificate"), QStringLiteral("Where to write the PEM certificate (default: a temporary file)."), QStringLiteral("PATH"));
    const QCommandLineOption catalogueOption(QStringLiteral("catalogue"), QStringLiteral("Catalogue JSON file (default: the bundled one)."), QStringLiteral("FILE"));
    const QCommandLineOption faultOption(QStringLiteral("fault"), QStringLiteral("PATH=FAULT, repeatable; FAULT is delay:MS, close, truncate, non-json, huge[:SIZE], huge-unsized[:SIZE], error[:STATUS], or delay:MS,OTHER."), QStringLiteral("SPEC"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log requests to standard error."));
    const QCommandLineOption generateOption(QStringLiteral("generate-catalogue"), QStringLiteral("Print a made-up catalogue of COUNT albums and exit."), QStringLiteral("COUNT"));
    parser.addOptions({portOption, certificateOption, catalogueOption, faultOption, quietOption, generateOption});
    parser.process(application);

    // Comes before the other options are checked, so a bad port or catalogue does not matter here.
    // A count of 0 is accepted; "-1" and "abc" are not.
    if (parser.isSet(generateOption)) {
        bool ok = false;
        const int count = parser.value(generateOption).toInt(&ok);
        if (!ok || count < 0)
            return failStart(QStringLiteral("--generate-catalogue needs a count of albums"));
        const QByteArray json = CatalogueGenerator::json(count);
        return std::fwrite(json.constData(), 1, size_t(json.size()), stdout) == size_t(json.size()) ? 0 : 1;
    }

    // The upper bound keeps the later cast to quint16 exact: 65536 would turn into 0 and silently
    // pick a free port.
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return failStart(QStringLiteral("--port needs a number from 0 to 65535"));

    QString message;
    const QString cataloguePath = parser.isSet(catalogueOption) ? parser.value(catalogueOption) : QStringLiteral(":/standins/store/catalogue.json");
    std::optional<Catalogue> catalogue = Catalogue::fromFile(cataloguePath, &message);
    if (!catalogue)
        return failStart(message);

    // The service keeps a reference to this plan, so it has to be declared before the service and
    // outlive it.
    FaultPlan faults;
    for (const QString &rule : parser.values(faultOption)) {
        if (!faults.add(rule, &message))
            return failStart(message);
    }

    const std::optional<SelfSignedCertificate> identity = SelfSignedCertificate::generate(&message);
    if (!identity)
        return failStart(message);
    QTemporaryDir temporaryDir; // holds the default certificate; removed on an orderly quit
    const QString certificatePath = parser.isSet(certificateOption) ? parser.value(certificateOption)
                                                                     : temporaryDir.filePath(QStringLiteral("certificate.pem"));
    // QSaveFile puts the file in place only on commit, so nobody finds a half-written certificate
    // under this path.
    QSaveFile certificateFile(certificatePath);
    if (!certificateFile.open(QIODevice::WriteOnly) || certificateFile.write(identity->certificate().toPem()) < 0
        || !certificateFile.commit())
        return failStart(QStringLiteral("cannot write the certificate to %1: %2").arg(certificatePath, certificateFile.errorString()));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(identity->certificate());
    tls.setPrivateKey(identity->key());
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);

    // Empties the optional's catalogue by moving it; don't use it below.
    StoreService service(std::move(*catalogue), faults);
    StoreServer server(ConnectionContext{service, faults, tls, !parser.isSet(quietOption)});
    if (!server.listen(quint16(port), &message))
        return failStart(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(message));

    // Quitting through the event loop makes exec() return, so the destructors run and the
    // temporary directory is removed.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application, &QCoreApplication::quit);

    // Prints the server's port, not the option's, which may be 0.
    std::printf("port=%u certificate=%s\n", unsigned(server.port()), qUtf8Printable(certificatePath));
    // Standard output to a pipe is buffered; without the flush a waiting parent would see nothing
    // while exec() runs.
    std::fflush(stdout);
    return application.exec();
}
