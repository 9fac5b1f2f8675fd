#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

//! One window per session: the first program to start owns
//! "org.sorrelby.Sorrelby" on the session bus and is handed the files and
//! folders of every later launch, which ends at once (see
//! org.sorrelby.Sorrelby1.xml).
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    static inline const QString ServiceName = QStringLiteral("org.sorrelby.Sorrelby");
    static inline const QString ObjectPath = QStringLiteral("/org/sorrelby/Sorrelby");
    static inline const QString InterfaceName = QStringLiteral("org.sorrelby.Sorrelby1");
    //! A window that is busy still answers at once; one that does not is as good as gone.
    static constexpr int HandOverTimeoutMs = 5000;

    explicit SingleInstance(QDBusConnection bus, QObject *parent = nullptr);
    ~SingleInstance() override;
    Q_DISABLE_COPY_MOVE(SingleInstance)

    //! Takes the name. False when another program owns it; true also when
    //! there is no session bus, as then there is no other window to find.
    bool registerInstance();
    //! Hands \a paths, made absolute against \a workingFolder, to the program
    //! that owns the name. False when none took them.
    static bool handOver(QDBusConnection bus, const QStringList &paths, const QString &workingFolder);

public Q_SLOTS:
    //! For the bus.
    void OpenPaths(const QStringList &paths);

Q_SIGNALS:
    //! Another launch's files and folders, absolute; empty when it gave none.
    void pathsOpened(const QStringList &paths);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};
