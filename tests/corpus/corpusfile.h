#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace drelm::corpus {

/// Replaces what changes from one record to the next (today's date, the temporary folders) with fixed marks,
/// so that two records of the same program read the same.
class Normaliser {
public:
    void replace(const QString& changing, const QString& mark);
    QString apply(QString text) const;

private:
    std::vector<std::pair<QString, QString>> replacements_;
};

/// The values of a corpus file in the order they were recorded.
using CorpusValues = std::vector<std::pair<QString, QString>>;

/// One file of a corpus: a line "name<TAB>text" per value, in the order recorded. Line breaks and tabs inside
/// a text are written as \n, \r and \t, so that a value stays on its line; a name recorded again gets " #2",
/// " #3", so that every name is unique in its file.
class CorpusFile {
public:
    void add(const QString& name, const QString& text);
    /// Every line of a longer text, named "<name> <line number>"; lines that hold only blanks are left out.
    void addLines(const QString& name, const QString& text);
    /// Writes the file normalised; false when it cannot be written.
    bool write(const QString& fileName, const Normaliser& normaliser) const;

private:
    CorpusValues values_;
    QHash<QString, int> uses_;
};

/// The values of a corpus file as written; empty when it cannot be read.
CorpusValues ReadCorpusFile(const QString& fileName);

/// The files of a folder and its subfolders by their names within it, numbers in their order ("page2" before
/// "page10").
QStringList FilesIn(const QString& folder);

} // namespace drelm::corpus
