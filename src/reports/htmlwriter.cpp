/*
 * Turns a prepared report into one HTML page. `WriteHtmlFile` walks each page's objects: texts and
 * lines become absolutely positioned divs, and pictures are rasterized to PNG files through
 * `PictureFolder`. Pictures go into a staging temporary folder as they are made. Only after the
 * whole HTML text is written to a `QSaveFile` does `PictureFolder::commit` swap the staging folder
 * in for the earlier pictures and commit the page, moving the earlier folder back on failure. A
 * stop or error before that leaves the page uncommitted, and the staging folder is removed with
 * its `QTemporaryDir`.
 */
#include "htmlwriter.h"

#include "model/textfile.h"
#include "pictureraster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <sys/stat.h>

namespace drelm::reports {

namespace {

// A picture 100 mm wide becomes about 591 pixels (100 / 25.4 × 150).
constexpr double PictureDotsPerInch = 150.0;

// Two decimals place objects to a hundredth of a millimetre: 12.5 gives "12.50mm".
QString mm(double value) { return QString::number(value, 'f', 2) + QStringLiteral("mm"); }

// Gives "#rrggbb"; any alpha is dropped, so a half-transparent colour is written opaque.
QString cssColour(const QColor& colour) { return colour.name(QColor::HexRgb); }

QString placement(const QRectF& rect) {
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(rect.left()), mm(rect.top()), mm(rect.width()), mm(rect.height()));
}

QString textAlign(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Center: return QStringLiteral("center");
    case HorizontalAlign::Right: return QStringLiteral("right");
    case HorizontalAlign::Justify: return QStringLiteral("justify");
    case HorizontalAlign::Left: break;
    }
    return QStringLiteral("left");
}

QString verticalPlacement(VerticalAlign align) {
    switch (align) {
    case VerticalAlign::Center: return QStringLiteral("center");
    case VerticalAlign::Bottom: return QStringLiteral("flex-end");
    case VerticalAlign::Top: break;
    }
    return QStringLiteral("flex-start");
}

// Each text is a flex column, so `justify-content` places the span vertically inside the box,
// which `text-align` alone cannot do. `pre` keeps spaces and wraps only at the `<br>` made from
// line breaks; `pre-wrap` also wraps at the box's width.
QString textElement(const PreparedObject& object) {
    const ReportFont& font = object.font;
    QString style = placement(object.rectMm);
    style += QStringLiteral("justify-content:%1;text-align:%2;white-space:%3;")
                 .arg(verticalPlacement(object.verticalAlign), textAlign(object.horizontalAlign),
                      object.wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
    // Arial and sans-serif are used when the reader's machine lacks the family.
    style += QStringLiteral("font-family:'%1',Arial,sans-serif;font-size:%2pt;color:%3;")
                 .arg(HtmlEscape(font.family).remove(u'\''), QString::number(font.pointSize),
                      cssColour(font.colour));
    if (font.bold)
        style += QStringLiteral("font-weight:bold;");
    if (font.italic)
        style += QStringLiteral("font-style:italic;");
    if (font.underline)
        style += QStringLiteral("text-decoration:underline;");
    if (object.fillColour.isValid())
        style += QStringLiteral("background:%1;").arg(cssColour(object.fillColour));
    // A negative offset of the frame's width draws the outline inside the object's rectangle
    // instead of around it.
    if (object.frameWidthMm > 0)
        style += QStringLiteral("outline:%1 solid %2;outline-offset:-%1;")
                     .arg(mm(object.frameWidthMm), cssColour(object.frameColour));
    return QStringLiteral("<div class=\"t\" style=\"%1\"><span>%2</span></div>\n")
        .arg(style, HtmlEscape(object.text));
}

// A zero-width, non-zero-height rectangle is drawn as a left border of that height. Every other
// rectangle is drawn as a top border of its width.
QString lineElement(const PreparedObject& object) {
    const QRectF& rect = object.rectMm;
    const QString border = QStringLiteral("%1 solid %2").arg(mm(object.lineWidthMm), cssColour(object.lineColour));
    const bool vertical = rect.width() == 0 && rect.height() != 0;
    return QStringLiteral("<div class=\"l\" style=\"left:%1;top:%2;width:%3;height:%4;%5:%6\"></div>\n")
        .arg(mm(rect.left()), mm(rect.top()), mm(vertical ? 0 : rect.width()), mm(vertical ? rect.height() : 0),
             vertical ? QStringLiteral("border-left") : QStringLiteral("border-top"), border);
}

/// A temporary folder is its owner's alone; the pictures' folder may be read by whoever may read a new folder
/// there, as the page beside it, so that the page shows its pictures on a shared drive or a web server too.
void PermitAsANewFolder(const QString& folder) {
    ::chmod(QFile::encodeName(folder).constData(), 0777 & ~model::CurrentUmask());
}

/// The pictures of one export. They are written into a staging folder beside the page and take the place of
/// an earlier export's pictures only together with the page, so that an export either replaces the earlier
/// one whole or leaves it whole.
class PictureFolder {
public:
    // For "/out/report.html" the folder is "/out/report_files" and `name_` is "report_files".
    explicit PictureFolder(const QString& htmlPath)
        : folder_(HtmlPictureFolder(htmlPath)), name_(QFileInfo(folder_).fileName()) {}
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    /// The picture's address relative to the HTML file, or an empty text when it could not be written.
    QString write(const QImage& image, int page, int number, QString& error) {
        // The staging folder is made on the first picture only, so a report without pictures
        // creates no folder.
        if (!staging_) {
            // It sits in the same parent as the final folder, so the later rename into place stays
            // on one file system.
            staging_ = std::make_unique<QTemporaryDir>(folder_ + QStringLiteral(".new-XXXXXX"));
            if (!staging_->isValid()) {
                error = QStringLiteral("The folder %1 could not be created.").arg(folder_);
                return {};
            }
            PermitAsANewFolder(staging_->path());
        }
        // Page 2's third picture becomes page2_3.png; numbers restart on each page, so names
        // cannot repeat within one export.
        const QString fileName = QStringLiteral("page%1_%2.png").arg(page).arg(number);
        QSaveFile file(staging_->filePath(fileName));
        // `QSaveFile` renames into place only on commit, so a failed picture leaves no partial
        // PNG.
        if (!file.open(QIODevice::WriteOnly) || file.write(PngBytes(image)) < 0 || !file.commit()) {
            error = file.errorString();
            return {};
        }
        // Listed at the final folder's path, where the file will be after the commit, not at the
        // staging path.
        files_ << QDir(folder_).filePath(fileName);
        // Only the folder name is percent-encoded, since the file names are plain ASCII: "my
        // report_files" gives "my%20report_files/page1_1.png".
        return QString::fromLatin1(QUrl::toPercentEncoding(name_) + '/' + fileName.toLatin1());
    }

    /// Puts the new pictures in the place of the earlier ones and commits the page; on any failure the
    /// earlier pictures and page are back as they were. The error text is empty on success.
    QString commit(QSaveFile& page) {
        // The earlier pictures wait in a temporary folder of their own until the new page is in place, and
        // go with that folder; a folder of the user's with a similar name is never touched.
        QTemporaryDir earlier(folder_ + QStringLiteral(".old-XXXXXX"));
        const QString kept = QDir(earlier.path()).filePath(name_);
        const QFileInfo existing(folder_);
        // `exists()` is false for a dangling symbolic link; `isSymLink` makes such a link be moved
        // aside too instead of blocking the rename.
        const bool hadEarlier = existing.exists() || existing.isSymLink();
        // With no earlier folder, a failed temporary folder does not matter, since nothing needs
        // moving.
        if (hadEarlier && (!earlier.isValid() || !QDir().rename(folder_, kept)))
            return QStringLiteral("The folder %1 could not be replaced.").arg(folder_);
        // Moves the earlier pictures back. If that rename fails, the temporary folder is kept so
        // that the only copy of them is not deleted.
        const auto restore = [&] {
            if (hadEarlier && !QDir().rename(kept, folder_))
                earlier.setAutoRemove(false);
        };
        // Without a staging folder the export had no pictures. The earlier folder then stays moved
        // aside and is deleted with `earlier` once the page commits.
        if (staging_ && !QDir().rename(staging_->path(), folder_)) {
            restore();
            return QStringLiteral("The folder %1 could not be written.").arg(folder_);
        }
        // The staging folder is now the picture folder; auto-removal would delete it when
        // `staging_` is destroyed.
        if (staging_)
            staging_->setAutoRemove(false);
        // The page is committed last, so a failed commit can still undo the folder swap.
        if (!page.commit()) {
            const QString error = page.errorString();
            // The new pictures now occupy `folder_` and must go before the earlier ones can be
            // renamed back there.
            if (staging_)
                QDir(folder_).removeRecursively();
            restore();
            return error.isEmpty() ? QStringLiteral("The file could not be written.") : error;
        }
        // Returning destroys `earlier`, deleting the earlier pictures only after the new page is
        // in place.
        return {};
    }

    const QStringList& files() const noexcept { return files_; }

private:
    QString folder_;
    QString name_;
    std::unique_ptr<QTemporaryDir> staging_;
    QStringList files_;
};

const char* const Head = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>%1</title>
<style>
body { margin: 0; background: #ffffff; }
.page { position: relative; overflow: hidden; background: #ffffff; border-bottom: 1px solid #c0c0c0;
        page-break-after: always; }
.t { position: absolute; display: flex; flex-direction: column; overflow: visible; line-height: 1.15; }
.l { position: absolute; }
img { position: absolute; }
</style>
</head>
<body>
)";

} // namespace

// For "/out/report.v2.html" this gives "/out/report.v2_files", since `completeBaseName` drops only
// the last suffix.
QString HtmlPictureFolder(const QString& path) {
    const QFileInfo info(path);
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral("_files"));
}

QString HtmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        // A CR LF pair becomes one `<br>`, not two; a lone CR or LF also becomes one.
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("<br>");
            break;
        case u'\n': out += QStringLiteral("<br>"); break;
        default: out += c;
        }
    }
    return out;
}

ExportOutcome WriteHtmlFile(const PreparedReport& report, const QString& path, const PageProgress& progress) {
    ExportOutcome outcome;
    PictureFolder pictures(path);
    QString html = QString::fromLatin1(Head).arg(HtmlEscape(report.title));
    const int pageCount = static_cast<int>(report.pages.size());
    for (int index = 0; index < pageCount; ++index) {
        // A stop returns before any file is committed; the staging folder removes itself when
        // `pictures` goes out of scope.
        if (progress && !progress(index, pageCount)) {
            outcome.cancelled = true;
            return outcome;
        }
        const PreparedPage& page = report.pages[static_cast<std::size_t>(index)];
        // Page ids count from 1 (page1, page2, …) while `index` counts from 0.
        html += QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3\">\n")
                    .arg(index + 1)
                    .arg(mm(page.sizeMm.width()), mm(page.sizeMm.height()));
        int pictureNumber = 0;
        for (const PreparedObject& object : page.objects) {
            if (object.kind == ObjectKind::Text) {
                html += textElement(object);
            } else if (object.kind == ObjectKind::Line) {
                html += lineElement(object);
            } else {
                // A picture that rasterizes to a null image is skipped and uses no picture number.
                const QImage image = PictureRaster(object, PictureDotsPerInch);
                if (image.isNull())
                    continue;
                // On a failed write the error is already set in `outcome`, and the page is never
                // written.
                const QString source = pictures.write(image, index + 1, ++pictureNumber, outcome.error);
                if (source.isEmpty())
                    return outcome;
                // `contain` keeps the picture's proportions inside its box; `fill` stretches it to
                // the box.
                html += QStringLiteral("<img src=\"%1\" alt=\"\" style=\"%2object-fit:%3\">\n")
                            .arg(source, placement(object.rectMm),
                                 object.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"));
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");

    // The page stays uncommitted here; `PictureFolder::commit` commits it only once the pictures
    // are in place.
    QSaveFile file(path);
    const QByteArray bytes = html.toUtf8();
    // Comparing with the byte count also catches a short write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        outcome.error = file.errorString();
        return outcome;
    }
    outcome.error = pictures.commit(file);
    if (!outcome.error.isEmpty())
        return outcome;
    outcome.ok = true;
    // The HTML file first, then each picture at its final path.
    outcome.files << path << pictures.files();
    return outcome;
}

} // namespace drelm::reports
