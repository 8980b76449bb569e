/*
 * Implements the editor members that do more than set one field: setText can be made to throw and
 * records each label's first write in order, set_fields logs its argument, placeBeside records
 * each placement, and find answers defaults without creating a control.
 */
#include "fakeeditor.h"

#include <algorithm>
#include <stdexcept>

namespace drelm::test {

void FakeEditor::setText(engine::ControlName name, const QString& text) {
    const QString key(name);
    // The throw comes before any recording, so a failing label keeps its old text and never enters
    // textsWritten_.
    if (key == failingCall)
        throw std::runtime_error("window failure");
    // The linear search keeps textsWritten_ free of duplicates, so a label written twice keeps its
    // first position.
    if (std::find(textsWritten_.begin(), textsWritten_.end(), key) == textsWritten_.end())
        textsWritten_.push_back(key);
    controls_[key].text = text;
}

void FakeEditor::set_fields(int Direction) {
    if (failingCall == QLatin1String("set_fields"))
        throw std::runtime_error("window failure");
    log.push_back(QStringLiteral("set_fields %1").arg(Direction));
}

void FakeEditor::placeBeside(engine::ControlName anchor, engine::ControlName moved, int gap) {
    placements.push_back({QString(anchor), QString(moved), gap});
}

void FakeEditor::showWithParentColor(engine::ControlName shape, bool show) {
    control(shape).visible = show;
}

const FakeEditor::Control& FakeEditor::find(engine::ControlName name) const {
    // Answering a shared default lets const readers look up unknown names without adding them to
    // controls_.
    static const Control defaults;
    const auto it = controls_.find(QString(name));
    return it == controls_.end() ? defaults : it->second;
}

} // namespace drelm::test
