#pragma once

class TDbConnect;
struct sqlite3;

// The engine connection behind one of the program's open connections, for the settings and
// functions the Qt driver does not offer; null when the driver does not run the SQLite this
// program is linked with (its handle must not be used then).
sqlite3* EngineHandle(TDbConnect& connection);
