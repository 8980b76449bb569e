#include "editorfixture.h"

#include "model/parameterlists.h"
#include "support/tempsettings.h"

#include "editor/spectrumchart.h"

#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace drelm::test {

SavedPictureBounds SaveAndMeasurePicture(editor::SpectrumChart& chart) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("chart.svg"));
    EXPECT_TRUE(chart.saveSvg(file));
    QSvgRenderer svg(file);
    QPicture drawn;
    QPainter painter(&drawn);
    svg.render(&painter, svg.viewBoxF());
    painter.end();
    return {svg.viewBoxF(), drawn.boundingRect()};
}

EditorTest::EditorTest() {
    ClearTestSettings();
    model::ResetProjectGlobals(*globals);
    model::DefineParameterLists(globals->Parameters, messages);
    globals->ProjectType = 1;
    globals->Options.Pcc1Enabled = true;
    form = std::make_unique<editor::TFANFORM>(*globals, *calc, messages, host);
    form->Beep = [this] { ++beeps; };
}

EditorTest::~EditorTest() {
    form.reset();
    ClearTestSettings();
}

void EditorTest::showEditor() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

} // namespace drelm::test
