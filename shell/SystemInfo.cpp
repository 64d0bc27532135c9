/*
 * Defines the shared state the header declares and sets it up at start-up. InitSystemInfo resets
 * SystemInfo and points it at a local Access file, which a later server login may replace.
 */
#include "SystemInfo.h"

#include <QDir>
#include <QFileInfo>

Tsysteminfo SystemInfo;

QString LoginYear;
QString LoginUser;
QString CurrentId;
QString CurrentWorkIndex;
QString CurrentWorkKind;
QString WorkContentHint;
quint8 WindowMode = WindowModes::Dossier;
TUnitIntroHandover UnitIntroHandover;

// CompanyKind is true unless the category contains either text. A category containing 事业 gives
// false, an empty category gives true, and unitNature passes through unchanged.
TUnitIntroHandover UnitIntroHandoverFor(const QString& unitCategory, const QString& unitNature) {
    return {!unitCategory.contains(QStringLiteral("行政")) &&
                !unitCategory.contains(QStringLiteral("事业")),
            unitNature};
}

const QStringList DutyNames = {QStringLiteral("一般会计人员"), QStringLiteral("会计主管人员"),
                               QStringLiteral("会计机构负责人"),
                               QStringLiteral("总会计师、财务总监"), QStringLiteral("其他")};
const QString LikeWildcard = QStringLiteral("%");

const QString ApplicationTitle = QStringLiteral("Veltrano-申报端");

TDbKind DbKindFromNumber(int number) {
    return static_cast<TDbKind>(static_cast<quint8>(number - 1));
}

void InitSystemInfo(const QString& programFolder, const QString& databaseFile) {
    QString appPath = QDir::fromNativeSeparators(programFolder);
    if (!appPath.endsWith(QLatin1Char('/')))
        appPath += QLatin1Char('/');

    // Resetting first drops any server, port, user or password left from an earlier call, so every
    // field not set below takes its default.
    SystemInfo = Tsysteminfo{};
    SystemInfo.AppPath = appPath;
    SystemInfo.DbExt = QStringLiteral(".mdb");
    SystemInfo.DbKind = DbKindFromNumber(1);
    // The '/' appended above makes the join exact: C:\App gives C:/App/database/ledgerev.mdb.
    SystemInfo.DbPath = databaseFile.isEmpty() ? appPath + QStringLiteral("database/") +
                                                     QStringLiteral("ledgerev") + SystemInfo.DbExt
                                               : QDir::fromNativeSeparators(databaseFile);
    SystemInfo.AuthMode = 1;
}

QString DatabaseFolder() {
    // absolutePath drops the file name, so C:/App/database/ledgerev.mdb gives C:/App/database, to
    // which the '/' is added.
    return QFileInfo(SystemInfo.DbPath).absolutePath() + QLatin1Char('/');
}
