/*
 * Compares two recorded corpora, each a folder whose subfolders are records holding corpus files.
 * CompareCorpora first reports the records that only one corpus has. It then walks the union of
 * both corpora's file paths, skipping the files of those records, and reports any file present on
 * one side only. For files in both, it uses differences to report the values whose texts disagree
 * by name. Each file shows at most ShownPerFile of its differences, and a summary line closes the
 * report.
 */
#include "corpuscompare.h"

#include "corpusfile.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace drelm::corpus {

namespace {

/// Differences shown of each file; the rest are counted.
constexpr int ShownPerFile = 5;

struct Difference {
    QString name;
    QString before;
    QString after;
};

// Pairs values by name: first those of before, in their order, each with its text in after or
// "(none)" when after lacks the name; then the names only after has, in after's order. When after
// repeats a name, the hash keeps its last text.
std::vector<Difference> differences(const CorpusValues& before, const CorpusValues& after) {
    const QString missing = QStringLiteral("(none)");
    QHash<QString, QString> afterByName;
    for (const auto& [name, text] : after)
        afterByName.insert(name, text);
    std::vector<Difference> found;
    QSet<QString> seen;
    for (const auto& [name, text] : before) {
        seen.insert(name);
        const auto other = afterByName.constFind(name);
        if (other == afterByName.cend())
            found.push_back({name, text, missing});
        else if (*other != text)
            found.push_back({name, text, *other});
    }
    for (const auto& [name, text] : after)
        if (!seen.contains(name))
            found.push_back({name, missing, text});
    return found;
}

} // namespace

int CompareCorpora(const QString& before, const QString& after, QTextStream& out) {
    const auto projectsOf = [](const QString& corpus) {
        const QStringList folders = QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return QSet<QString>(folders.begin(), folders.end());
    };
    const QSet<QString> projectsBefore = projectsOf(before);
    const QSet<QString> projectsAfter = projectsOf(after);
    // Sorting before removing duplicates leaves each path once, in plain string order; this order,
    // not FilesIn's numeric one, sets the order of the report.
    QStringList files = FilesIn(before) + FilesIn(after);
    files.sort();
    files.removeDuplicates();
    int differingValues = 0;
    int differingFiles = 0;
    QSet<QString> differingProjects;
    QStringList projects = (projectsBefore + projectsAfter).values();
    projects.sort();
    for (const QString& project : projects)
        if (!projectsBefore.contains(project) || !projectsAfter.contains(project)) {
            out << project << ": only in " << (projectsBefore.contains(project) ? before : after) << "\n";
            differingProjects.insert(project);
        }
    for (const QString& file : files) {
        // The first path component is the record's folder, as "mill" in "mill/page1".
        const QString project = file.section(u'/', 0, 0);
        // Records on one side only were reported once above; their files are neither listed again
        // nor counted as values.
        if (!projectsBefore.contains(project) || !projectsAfter.contains(project))
            continue;
        const QString inBefore = QDir(before).filePath(file);
        const QString inAfter = QDir(after).filePath(file);
        // A file missing on one side counts as one differing value and one differing file.
        if (!QFileInfo::exists(inBefore) || !QFileInfo::exists(inAfter)) {
            out << file << ": only in " << (QFileInfo::exists(inBefore) ? before : after) << "\n";
            ++differingValues;
            ++differingFiles;
            differingProjects.insert(project);
            continue;
        }
        const std::vector<Difference> found = differences(ReadCorpusFile(inBefore), ReadCorpusFile(inAfter));
        if (found.empty())
            continue;
        ++differingFiles;
        differingValues += static_cast<int>(found.size());
        differingProjects.insert(project);
        out << file << ": " << found.size() << (found.size() == 1 ? " value differs\n" : " values differ\n");
        // With 7 differences, the first 5 are printed and the line "... and 2 more" follows.
        for (std::size_t n = 0; n < found.size() && n < ShownPerFile; ++n)
            out << "  " << found[n].name << "\n    before: " << found[n].before
                << "\n    after:  " << found[n].after << "\n";
        if (found.size() > ShownPerFile)
            out << "  ... and " << found.size() - ShownPerFile << " more\n";
    }
    if (differingProjects.isEmpty()) {
        out << "The corpora agree: " << projects.size() << " records, " << files.size() << " files.\n";
        return 0;
    }
    out << differingValues << " values differ in " << differingFiles << " files; " << differingProjects.size()
        << " of " << projects.size() << " records differ or are only in one corpus.\n";
    // Example: 3 differing values in one record, plus another record present on one side only,
    // give 3 + 2 = 5, since both records count.
    return differingValues + static_cast<int>(differingProjects.size());
}

} // namespace drelm::corpus
