/*
 * Finds the SQLite handle behind a connection, but only when the driver hands out a sqlite3* and
 * the engine answering queries reports the same version as the linked library.
 */
#include "EngineHandle.h"

#include "AdoDbCustom.h"

#include <QSqlDriver>
#include <sqlite3.h>

sqlite3* EngineHandle(TDbConnect& connection) {
    const QVariant handle = connection.Database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    const TDataPacket version = connection.Query(QStringLiteral("select sqlite_version()"));
    if (version.rows.isEmpty() ||
        version.rows.first().value(0).toString() != QLatin1String(sqlite3_libversion()))
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
