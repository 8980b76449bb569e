#pragma once

#include <QString>
#include <QTextStream>

namespace drelm::corpus {

/// Lists, for each project and file, the first values that differ between two recorded corpora with both
/// texts, and the files that only one of them has, then a summary. The number of differences: 0 when the
/// corpora agree.
int CompareCorpora(const QString& before, const QString& after, QTextStream& out);

} // namespace drelm::corpus
