#pragma once

#include "preparedreport.h"

#include <QByteArray>
#include <QMarginsF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace drelm::reports {

/// One object of a report page as the template stores it. Its place is in millimetres from the top left of
/// the page's printable area (inside the margins); its text may hold expressions in brackets (see
/// docs/report-template.md). The preparation works on a copy, so whatever the events change stays in that
/// copy.
struct TemplateObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rectMm;
    bool visible = true;

    QString text;
    ReportFont font;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wordWrap = true;
    /// The object grows downwards to the height its text needs (it never shrinks).
    bool growToText = false;
    /// The text was filled in by the program from the project and its results: it is printed as it stands,
    /// so that brackets a user typed are never taken for expressions.
    bool literalText = false;

    QImage image;
    QByteArray svg;
    bool keepAspect = false;

    double lineWidthMm = 0.26;
    QColor lineColour = Qt::black;

    /// Replaces the picture by the file's content: an SVG document when the file is one, a raster image
    /// otherwise, read at no more pixels than the frame prints at. False, with the picture unchanged, when
    /// the file cannot be read or is no picture.
    bool loadPicture(const QString& fileName);
    void setLiteralText(const QString& value) {
        text = value;
        literalText = true;
    }
};

struct TemplatePage {
    QString name;
    QSizeF sizeMm{215.9, 279.4};
    QMarginsF marginsMm{10, 10, 10, 10};
    /// The band that holds the objects, when the page has one (they lie on the page otherwise).
    QString band;
    bool visible = true;
    std::vector<TemplateObject> objects;
};

struct ReportTemplate {
    QString name;
    QString description;
    /// The main data set whose records run the pages; empty: the pages run once.
    QString dataSet;
    std::vector<TemplatePage> pages;

    TemplatePage* findPage(const QString& name);
    /// The object of that name on any page, the name compared ignoring case.
    TemplateObject* findObject(const QString& name);
};

/// Reads a picture named by the template (a file beside it) into the object; false when there is none.
using TemplatePictureLoader = std::function<bool(const QString& fileName, TemplateObject& object)>;

struct TemplateLoadResult {
    std::optional<ReportTemplate> report;
    QString error;
};

/// Reads a template from its JSON text (docs/report-template.md). Every failure names what is wrong.
TemplateLoadResult ParseReportTemplate(const QByteArray& json, const TemplatePictureLoader& loadPicture);

/// The program's report template as stored with the program (forms/reporttemplate/energyreport.json).
const ReportTemplate& EnergyReportTemplate();

} // namespace drelm::reports
