#include "corpuscompare.h"

#include "corpusfile.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace drelm::corpus {

namespace {

/// Differences shown of each file; the rest are counted.
constexpr int ShownPerFile = 5;

QStringList corpusFiles(const QString& folder) {
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    return files;
}

struct Difference {
    QString name;
    QString before;
    QString after;
};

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
    QStringList files = corpusFiles(before) + corpusFiles(after);
    files.sort();
    files.removeDuplicates();
    int differingValues = 0;
    int differingFiles = 0;
    QSet<QString> projects;
    for (const QString& file : files) {
        const QString inBefore = QDir(before).filePath(file);
        const QString inAfter = QDir(after).filePath(file);
        if (!QFileInfo::exists(inBefore) || !QFileInfo::exists(inAfter)) {
            out << file << ": only in " << (QFileInfo::exists(inBefore) ? before : after) << "\n";
            ++differingValues;
            ++differingFiles;
            projects.insert(file.section(u'/', 0, 0));
            continue;
        }
        const std::vector<Difference> found = differences(ReadCorpusFile(inBefore), ReadCorpusFile(inAfter));
        if (found.empty())
            continue;
        ++differingFiles;
        differingValues += static_cast<int>(found.size());
        projects.insert(file.section(u'/', 0, 0));
        out << file << ": " << found.size() << (found.size() == 1 ? " value differs\n" : " values differ\n");
        for (std::size_t n = 0; n < found.size() && n < ShownPerFile; ++n)
            out << "  " << found[n].name << "\n    before: " << found[n].before << "\n    after:  " << found[n].after
                << "\n";
        if (found.size() > ShownPerFile)
            out << "  ... and " << found.size() - ShownPerFile << " more\n";
    }
    out << (differingValues == 0 ? QStringLiteral("The corpora agree: %1 files.\n").arg(files.size())
                                 : QStringLiteral("%1 differences in %2 of %3 files, %4 projects.\n")
                                       .arg(differingValues)
                                       .arg(differingFiles)
                                       .arg(files.size())
                                       .arg(projects.size()));
    return differingValues;
}

} // namespace drelm::corpus
