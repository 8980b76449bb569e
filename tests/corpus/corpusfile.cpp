/*
 * Writes and reads corpus files and lists a corpus's files. CorpusFile gathers named values,
 * making repeated names unique. Its write passes each name and text through a Normaliser, whose
 * replacements run longest first, before escaping line breaks and tabs. ReadCorpusFile splits each
 * line at its first tab and does not undo the escapes, so comparisons work on the escaped texts.
 */
#include "corpusfile.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

namespace drelm::corpus {

namespace {

QString oneLine(QString text) {
    text.replace(u'\r', QLatin1String("\\r"));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(u'\t', QLatin1String("\\t"));
    return text;
}

} // namespace

// An empty text to change is not added. The stable sort keeps marks of equal length in the order
// given, so "/tmp/a/b" is replaced before "/tmp/a".
void Normaliser::replace(const QString& changing, const QString& mark) {
    if (!changing.isEmpty())
        replacements_.emplace_back(changing, mark);
    // The longest first, so that a folder inside another is taken whole.
    std::stable_sort(replacements_.begin(), replacements_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString Normaliser::apply(QString text) const {
    for (const auto& [changing, mark] : replacements_)
        text.replace(changing, mark);
    return text;
}

// Example: "Load" added three times is recorded as "Load", "Load #2" and "Load #3".
void CorpusFile::add(const QString& name, const QString& text) {
    const int use = ++uses_[name];
    values_.emplace_back(use == 1 ? name : QStringLiteral("%1 #%2").arg(name).arg(use), text);
}

// Numbers count every line before blank ones are dropped and are padded to four digits, so the
// third line is "<name> 0003" even after an empty second line.
void CorpusFile::addLines(const QString& name, const QString& text) {
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (!lines[n].trimmed().isEmpty())
            add(QStringLiteral("%1 %2").arg(name).arg(n + 1, 4, 10, QChar(u'0')), lines[n]);
}

bool CorpusFile::write(const QString& fileName, const Normaliser& normaliser) const {
    QString text;
    for (const auto& [name, value] : values_)
        text += oneLine(normaliser.apply(name)) + u'\t' + oneLine(normaliser.apply(value)) + u'\n';
    // QSaveFile replaces the file only on commit, so a failed write leaves any old file as it was.
    QSaveFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

CorpusValues ReadCorpusFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    CorpusValues values;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        // A line without a tab becomes a name with an empty text; empty lines were skipped by the
        // split.
        values.emplace_back(line.left(tab), tab < 0 ? QString() : line.mid(tab + 1));
    }
    return values;
}

// Paths come back relative to the folder, such as "mill/page2", sorted with numbers compared by
// value.
QStringList FilesIn(const QString& folder) {
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    QCollator numbers;
    numbers.setNumericMode(true);
    std::sort(files.begin(), files.end(), numbers);
    return files;
}

} // namespace drelm::corpus
