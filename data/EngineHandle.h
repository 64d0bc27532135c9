#pragma once

class TDbConnect;
struct sqlite3;

// The engine's handle behind an open connection, when the driver's connections are those of
// the SQLite library this program is linked with (only then may the program call the
// library on it); nullptr otherwise.
sqlite3* EngineHandle(TDbConnect& connection);
