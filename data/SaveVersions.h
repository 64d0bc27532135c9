#pragma once

#include <QString>

class TDbConnect;

// Two workstations saving the same applicant's data must never overwrite each other
// silently. Every save of one part of an applicant's data (the dossier, the evaluation table,
// the summary, the unit introduction, ...) counts one more version of that part in
// t_saveversion; a window remembers the version it showed and the save claims the next one
// inside its transaction. When another save of that part came in between, the claim refuses
// the save and nothing of it is stored. Each part has a count of its own, so the windows of
// one workstation that show different parts of the same applicant never refuse each other.

// The parts of an applicant's data that are saved by windows of their own.
namespace SaveParts {
inline const QString Dossier = QStringLiteral("dossier");
inline const QString Evaluation = QStringLiteral("evaluation");
inline const QString Summary = QStringLiteral("summary");
inline const QString UnitIntro = QStringLiteral("unitintro");
} // namespace SaveParts

// The statement that makes t_saveversion where it is missing, in the engine's terms.
QString SaveVersionTableStatement(bool onServer);

// The stored version of an applicant's part: 0 when it was never saved with one, or when it
// cannot be read (the claim then refuses a save that would overwrite another's).
qint64 ReadSaveVersion(const QString& applicantId, const QString& part);

// Inside a save's transaction: waits for a save of the same part by another workstation to
// end, then claims the version after shown and returns it. Raises DatabaseError of kind
// Conflict ("该申报人的资料已被其他用户修改（time），请重新打开后再保存", the time of the other
// save) when the stored version is no longer shown.
qint64 ClaimSaveVersion(TDbConnect& connection, const QString& applicantId, const QString& part,
                        qint64 shown);

// Counts one more version of an applicant's part that a save writes on the applicant's
// behalf (a colleague's shared unit introduction), so a window showing the older one is
// refused as after any other save.
void TouchSaveVersion(TDbConnect& connection, const QString& applicantId, const QString& part);

// The version of one part of the shown applicant's data, as a window keeps it: read when the
// window shows the applicant, claimed first in the save's transaction, and taken as the shown
// version once the save is stored.
class ShownSaveVersion {
public:
    explicit ShownSaveVersion(QString part) : part_(std::move(part)) {}

    void Read(const QString& applicantId) { shown_ = ReadSaveVersion(applicantId, part_); }
    // A new applicant has no stored version yet.
    void Forget() { shown_ = 0; }
    void Claim(TDbConnect& connection, const QString& applicantId) {
        claimed_ = ClaimSaveVersion(connection, applicantId, part_, shown_);
    }
    void Accept() { shown_ = claimed_; }

private:
    QString part_;
    qint64 shown_ = 0;
    qint64 claimed_ = 0;
};
