#pragma once

#include "corpusfile.h"

#include <QString>
#include <QStringList>

namespace drelm::corpus {

/// One record: a project, the PCC1 option it is shown with, and where its files go.
struct RecordRequest {
    QString projectFile;
    /// Program Setup's "Specify PCC1".
    bool pcc1 = true;
    /// The report is recorded in the picture formats too.
    bool pictures = true;
    /// Where the record's files go; the folder exists.
    QString recordFolder;
    /// A folder of the record's own for what the program writes: the saved project, the exported reports.
    QString workFolder;
};

/// Runs the whole program on the project as its user does, offscreen, and writes what it shows and prints
/// into the record folder, a file for each window and report format. What went wrong; empty when nothing did.
QStringList RecordProject(const RecordRequest& request, Normaliser normaliser);

} // namespace drelm::corpus
