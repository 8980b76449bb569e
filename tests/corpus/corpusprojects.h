#pragma once

#include <functional>
#include <QString>
#include <vector>

namespace drelm::corpus {

/// A project of the corpus, made by the tool itself so that nothing but the tool needs to be kept.
struct CorpusProject {
    /// The name of its folder in the corpus.
    QString name;
    /// Writes its project file; false when it cannot.
    std::function<bool(const QString& fileName)> write;
    /// Small enough for its report to be recorded in the picture formats too.
    bool pictures = true;
};

/// Every project of the corpus, in a fixed order, each the same at every record: the tests' fixtures, the
/// random sessions' projects for a range of seeds, and projects of every kind the program knows (every
/// application type, HP and kW, both transformer modes, 50 and 60 Hz, a pre-existing load or none, unnamed
/// systems, a drive the database lacks, quantities above 1, 250 systems).
std::vector<CorpusProject> CorpusProjects();

} // namespace drelm::corpus
