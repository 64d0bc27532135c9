#pragma once

class OperationProgress;
class TDbConnect;
struct sqlite3;

// Lets the user's "取消" stop a statement the engine is running: while the object lives, the
// engine looks at the operation's progress every few thousand of its steps and ends the
// statement with an error once the user has cancelled (the operation then rolls back).
// The window stays painted and the cancel button answers during a long statement. Without
// an engine handle (the office server, or a driver with an engine of its own) statements run
// to their end and the cancel is seen between them.
class EngineProgress {
public:
    EngineProgress(TDbConnect& connection, OperationProgress& progress);
    ~EngineProgress();
    EngineProgress(const EngineProgress&) = delete;
    EngineProgress& operator=(const EngineProgress&) = delete;

private:
    sqlite3* engine_;
};
