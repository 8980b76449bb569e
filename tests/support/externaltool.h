#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::test {

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const noexcept { return started && exitCode == 0; }
};

/// Runs a program from PATH with an argument list and waits at most `timeoutMs` for it.
ToolRun RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

/// Converts a document to PDF with LibreOffice headless (its own profile inside `folder`, so that no running
/// LibreOffice is disturbed) into `folder`; the run, whose output names what went wrong.
ToolRun ConvertWithLibreOffice(const QString& document, const QString& folder);

/// The text of an HTML file's first element of that name (body, title) as xmllint's HTML parser reads it;
/// empty when xmllint cannot run.
QString HtmlText(const QString& html, const QString& element);
QString HtmlBodyText(const QString& html);

/// The page count that pdfinfo reads from a PDF; -1 when it cannot read it.
int PdfPageCount(const QString& pdf);
/// The size of every page in points as pdfinfo reads it, width then height; empty when it cannot read it.
std::vector<QSizeF> PdfPageSizes(const QString& pdf);

} // namespace drelm::test
