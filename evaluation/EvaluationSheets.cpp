#include "EvaluationSheets.h"

std::unique_ptr<EvaluationSheet> CreateEvaluationSheet(int /*kind*/,
                                                       const SheetContext& /*context*/) {
    // No sheet is provided yet: the window shows on each of these pages that its sheet is not
    // available and loads and stores nothing there.
    return nullptr;
}
