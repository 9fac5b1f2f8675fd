#pragma once

#include "Fault.h"

#include <QMap>
#include <QString>

class QJsonObject;

//! The faults in force, per request path. A fault for "/image" also covers
//! "/image/1101/60x60bb.jpg"; the longest matching path wins; "*" covers every path.
class FaultPlan final
{
public:
    //! Adds or replaces the fault of one path, written "PATH=FAULT", e.g. "/search=delay:3000".
    bool add(const QString &rule, QString *errorMessage);
    //! Removes the fault of \a path; "all" removes every fault.
    void clear(const QString &path);

    Fault faultFor(const QString &path) const;
    QJsonObject toJson() const;

private:
    QMap<QString, Fault> m_faults;
};
