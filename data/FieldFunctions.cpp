/*
 * Registers two SQL functions on a connection's SQLite engine that convert stored values exactly
 * as data sets do. EngineHandle accepts the driver's handle only when the driver's engine is the
 * linked library. RegisterFieldFunctions then adds field_text and field_number, whose callbacks
 * turn each engine value into a QVariant with storedValue before converting it with FieldText or
 * FieldFloat.
 */
#include "FieldFunctions.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "EngineHandle.h"
#include "MemoryDataSet.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace {

// The value as the driver hands a column's value to the program: integer, double, text,
// bytes or null.
QVariant storedValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
        // sqlite3_value_bytes16 counts bytes, so halving it gives UTF-16 code units; it is called
        // after sqlite3_value_text16 so the count matches the converted text.
        return QVariant(QString::fromUtf16(text, sqlite3_value_bytes16(value) / 2));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        return QVariant(QByteArray(bytes, sqlite3_value_bytes(value)));
    }
    default:
        return QVariant();
    }
}

void resultText(sqlite3_context* context, const QString& text) {
    // SQLITE_TRANSIENT makes the engine copy the text, because the QString is a temporary that is
    // gone once resultText returns.
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void fieldText(sqlite3_context* context, int, sqlite3_value** arguments) {
    resultText(context, FieldText(storedValue(arguments[0])));
}

void fieldNumber(sqlite3_context* context, int, sqlite3_value** arguments) {
    const QVariant name = storedValue(arguments[1]);
    // A C++ exception must not unwind through the engine's C frames, so a DatabaseError is caught
    // here and turned into a statement error carrying the same message.
    try {
        sqlite3_result_double(context, FieldFloat(name.toString(), storedValue(arguments[0])));
    } catch (const DatabaseError& error) {
        const QString message = error.message();
        sqlite3_result_error16(context, message.utf16(), int(message.size() * 2));
    }
}

// Whether the driver's connections are those of the SQLite library this program is linked
// with: only then can the functions be added through the driver's handle.
bool driverSharesTheEngine(TDbConnect& connection) {
    const TDataPacket version = connection.Query(QStringLiteral("select sqlite_version()"));
    return !version.rows.isEmpty() &&
           version.rows.first().value(0).toString() == QLatin1String(sqlite3_libversion());
}

} // namespace

sqlite3* EngineHandle(TDbConnect& connection) {
    const QVariant handle = connection.Database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 &&
        driverSharesTheEngine(connection))
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

void RegisterFieldFunctions(TDbConnect& connection) {
    sqlite3* engine = EngineHandle(connection);
    if (!engine)
        throw DatabaseError(QStringLiteral("数据库驱动不支持所需的函数。"));
    // SQLITE_DETERMINISTIC tells the engine that equal arguments always give equal results, which
    // holds because both conversions depend only on their inputs.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(engine, "field_text", 1, flags, nullptr, fieldText, nullptr,
                                   nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(engine, "field_number", 2, flags, nullptr, fieldNumber, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(engine)));
}
