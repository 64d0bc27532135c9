#include "EngineProgress.h"

#include "EngineHandle.h"
#include "OperationProgress.h"

#include <sqlite3.h>

namespace {

// Steps of the engine's virtual machine between two looks: well under a millisecond.
constexpr int StepsBetweenLooks = 20000;

int lookAtProgress(void* progress) {
    return static_cast<OperationProgress*>(progress)->cancelled() ? 1 : 0;
}

} // namespace

EngineProgress::EngineProgress(TDbConnect& connection, OperationProgress& progress)
    : engine_(EngineHandle(connection)) {
    if (engine_)
        sqlite3_progress_handler(engine_, StepsBetweenLooks, lookAtProgress, &progress);
}

EngineProgress::~EngineProgress() {
    if (engine_)
        sqlite3_progress_handler(engine_, 0, nullptr, nullptr);
}
