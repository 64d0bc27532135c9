#pragma once

#include "AdoDbCustom.h"
#include "SubmissionExport.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

class OperationProgress;

namespace SubmissionExport {

// The export from the office's server. The chosen applicants' rows are copied, table by
// table, from the server into a staging database with the program's tables in a temporary
// folder; the export then reads them there with the statements it runs on the local database,
// so the file it writes is the one a local database with the same dossiers gives.
//
// The server is read in one read-only snapshot: dossiers other workstations save meanwhile
// reach the file either whole or not at all. The rows come from the server one at a time and
// the user's cancel is seen between them. The staging database goes with this object,
// whatever happened.
class ExportStaging {
public:
    // Starts the snapshot on the open server connection and makes the empty staging database.
    // Raises DatabaseError.
    ExportStaging(TDbConnect& server, const QStringList& ids, OperationProgress& progress);
    ExportStaging(const ExportStaging&) = delete;
    ExportStaging& operator=(const ExportStaging&) = delete;

    // The open connection to the staging database.
    TDbConnect& connection() { return staging_; }

    // Copies the chosen applicants' rows of the table, the columns it lists, into the staging
    // database, in the order of their keys; a table copied before is not copied again. Raises
    // DatabaseError, and OperationCancelled when the user cancels.
    void copy(const CopyTable& table);

private:
    TDbConnect& server_;
    OperationProgress& progress_;
    QTemporaryDir folder_;
    TDbConnect staging_;
    QSet<QString> copied_;
};

} // namespace SubmissionExport
