#pragma once

#include <QString>
#include <QStringList>

// Process-wide shared state: where the program lives, which database it uses, the
// evaluation year chosen at login, the applicant selected in the dossier and the mode
// in which a work window has been opened. Filled by the shell, read by every window.

// PostgreSQL is the shared office database on a server; the two other server kinds only keep
// their connection texts.
enum class TDbKind : quint8 { Access = 0, SqlServer = 1, Oracle = 2, PostgreSQL = 3 };

struct Tsysteminfo {
    TDbKind DbKind = TDbKind::Access;
    QString Server; // servers: host name or address
    QString Port;   // PostgreSQL: the server's port; empty gives the standard 5432
    QString DbUser;
    QString DbPassword; // held in memory only; PostgreSQL's comes from the password store
    QString DbPath;     // Access: full path of the database file; servers: database name
    qint32 AuthMode = 1;
    QString AppPath; // folder of the executable, always ending in exactly one '/'
    QString DbExt;
};

extern Tsysteminfo SystemInfo;

extern QString LoginYear;        // evaluation year chosen at login, set once
extern QString LoginUser;        // never filled by this client
extern QString CurrentId;        // f_id of the applicant selected in the dossier window
extern QString CurrentWorkIndex; // f_index of the works row the editor opens
extern QString CurrentWorkKind;  // f_bj of that row: "1", "2" or "3"
extern QString WorkContentHint;  // hint line the works grids hand to the editor they open
extern quint8 WindowMode;        // job of the work window about to be opened

// What the dossier hands to the unit introduction it opens: the kind its unit category
// selects and its current unit nature. Read by that window once it has loaded its row.
struct TUnitIntroHandover {
    bool CompanyKind = true;
    QString UnitNature;
};
extern TUnitIntroHandover UnitIntroHandover;
// What a dossier with that unit category and unit nature hands over: administrative units
// and public institutions get the institution kind.
TUnitIntroHandover UnitIntroHandoverFor(const QString& unitCategory, const QString& unitNature);

extern const QStringList DutyNames;
extern const QString LikeWildcard;

// The program's one name: the main window's caption, the end of every other window's caption
// (the application's display name) and the caption of the query layer's error boxes.
extern const QString ApplicationTitle;

// The codes a window opener puts into WindowMode just before creating a work window.
namespace WindowModes {
inline constexpr quint8 Dossier = 0;
inline constexpr quint8 Summary = 2;
inline constexpr quint8 UnitIntro = 3;
inline constexpr quint8 Recommendation = 4;
inline constexpr quint8 Users = 5;
inline constexpr quint8 AreaCodes = 6;
inline constexpr quint8 EducationCodes = 8;
inline constexpr quint8 UnitCategoryCodes = 9;
inline constexpr quint8 Export = 19;
inline constexpr quint8 Import = 20;
inline constexpr quint8 Evaluation = 29;
inline constexpr quint8 AccountingCase = 30;
} // namespace WindowModes

// 1 gives Access, 2 SQL Server, 3 Oracle, 4 PostgreSQL; any other number gives a kind that no
// connection form knows.
TDbKind DbKindFromNumber(int number);

// Start-up initialisation: fills SystemInfo for a program whose own files (templates,
// pictures) lie in programFolder. The database is databaseFile, or database/ledgerev.mdb in
// the program folder when none is given.
void InitSystemInfo(const QString& programFolder, const QString& databaseFile = QString());

// The folder that holds the database, ending in '/': what the program writes beside the
// database (the backups of the import) goes there.
QString DatabaseFolder();
