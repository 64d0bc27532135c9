#pragma once

#include <QList>
#include <QString>

// The unit introduction describes the employer, so the applicants of one year who work for
// the same unit share it: the window offers to store one applicant's introduction for the
// others and fills an applicant's empty one from a colleague's.
namespace UnitColleagues {

struct Colleague {
    QString id;
    QString name;
    // The unit nature the colleague's own dossier gives (its stored introduction's when the
    // dossier's code names none); a shared introduction keeps it.
    QString unitNature;
    bool hasIntroduction = false;
};

// Whether two work units are the same employer: trimmed, letter case ignored.
bool SameWorkUnit(const QString& a, const QString& b);

// The other applicants of the year with the same work unit, in the order of their card
// numbers; none for an empty work unit. A failing read has been reported and gives none.
QList<Colleague> Colleagues(const QString& id, const QString& year, const QString& workUnit);

} // namespace UnitColleagues
