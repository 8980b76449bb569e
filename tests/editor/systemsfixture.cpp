/*
 * Provides the shared fixture for the editor's system-list tests. The constructor loads the drive
 * database from DRELM_DATA_DIR before the editor is made, and that order is required. The helpers
 * read the tvwSystems tree and the tpcSystems tabs, and simulate clicks, drags, pointer moves and
 * wheel turns on the tree's viewport. Other helpers build projects of identical numbered systems
 * and fill in the add-system page field by field, leaving each field so that its value is taken.
 */
#include "systemsfixture.h"

#include "editorsession.h"
#include "model/drivedatabase.h"
#include "model/units.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

namespace drelm::test {

SystemsTest::SystemsTest() {
    // The drive database must be there when the window is made, as at program start.
    globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
    model::LoadDriveDatabase(*globals, messages);
    // Messages raised while loading are dropped, so tests that expect no messages see only their
    // own.
    messages.clear();
    makeEditor();
}

QTreeWidget* SystemsTest::tree() const {
    return find<QTreeWidget>("tvwSystems");
}

QStringList SystemsTest::categoryCaptions() const {
    QStringList captions;
    const QTreeWidgetItem* root = tree()->topLevelItem(0);
    // The null check gives an empty list when the tree has no top-level item.
    for (int i = 0; root != nullptr && i < root->childCount(); ++i)
        captions << root->child(i)->text(0);
    return captions;
}

std::vector<QTreeWidgetItem*> SystemsTest::systemItems() const {
    return SystemItemsOf(*tree());
}

QStringList SystemsTest::systemCaptions() const {
    QStringList captions;
    for (const QTreeWidgetItem* item : systemItems())
        captions << item->text(0);
    return captions;
}

QTreeWidgetItem* SystemsTest::item(const QString& caption) const {
    for (QTreeWidgetItem* system : systemItems())
        if (system->text(0) == caption)
            return system;
    // ADD_FAILURE records the failure without stopping the test, so callers get nullptr and must
    // not use it blindly.
    ADD_FAILURE() << caption.toStdString();
    return nullptr;
}

QPoint SystemsTest::centre(QTreeWidgetItem* node) const {
    return tree()->visualItemRect(node).center();
}

void SystemsTest::clickItem(QTreeWidgetItem* item) {
    // Scrolling first keeps the item's rectangle inside the viewport; a rectangle out of view
    // would send the click to the wrong place.
    tree()->scrollToItem(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
}

void SystemsTest::dragItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf) {
    DragTreeItem(*tree(), dragged, target, lowerHalf);
}

void SystemsTest::pickUp(QTreeWidgetItem* item) {
    const QPoint from = centre(item);
    QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, from);
    // Moving by startDragDistance is the least movement Qt treats as the start of a drag, so the
    // item is picked up but not yet dropped.
    pointAt(from + QPoint(QApplication::startDragDistance(), 0));
}

void SystemsTest::pointAt(QPoint point) {
    QTest::mouseMove(tree()->viewport(), point);
}

void SystemsTest::turnWheel(QPoint point, int notches) {
    QWidget* viewport = tree()->viewport();
    // One notch is QWheelEvent::DefaultDeltasPerStep (120) units, so notches = -2 gives a vertical
    // delta of -240.
    const QPoint turn(0, notches * QWheelEvent::DefaultDeltasPerStep);
    QWheelEvent wheel(point, viewport->mapToGlobal(point), QPoint(), turn, Qt::LeftButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

std::optional<int> SystemsTest::dropLine() const {
    // The drop line is found as a viewport child named dropIndicator. Its vertical middle is
    // returned; for example, top 40 and height 2 give 41. The result is nullopt when the line is
    // missing or hidden.
    const auto* line = tree()->viewport()->findChild<QWidget*>(u"dropIndicator"_s);
    if (line == nullptr || !line->isVisible())
        return std::nullopt;
    return line->geometry().top() + line->height() / 2;
}

std::optional<Qt::CursorShape> SystemsTest::dragPointer() {
    // The override cursor stands for the pointer shown during a drag; with none set, the result is
    // nullopt.
    const QCursor* pointer = QGuiApplication::overrideCursor();
    return pointer != nullptr ? std::optional(pointer->shape()) : std::nullopt;
}

std::vector<int> SystemsTest::projectOrder() const {
    std::vector<int> order;
    for (const model::ProjectSystem& system : project().systems())
        order.push_back(system.Number);
    return order;
}

QString SystemsTest::currentSystemsTab() const {
    return find<QTabWidget>("tpcSystems")->currentWidget()->objectName();
}

QStringList SystemsTest::visibleSystemsTabs() const {
    QStringList names;
    auto* tabs = find<QTabWidget>("tpcSystems");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            names << tabs->widget(i)->objectName();
    return names;
}

model::ProjectData SystemsTest::systemsProject(int count, std::int32_t type) {
    model::ProjectData data = model::NewProjectData(false);
    // Systems are numbered from 1, and each has 100 HP with the matching kW. The power factor or
    // efficiency is 0.88 for Linear and 0.95 for any other type.
    for (int n = 1; n <= count; ++n) {
        model::TSystemRecord record;
        record.SystemIdentification = u"System %1"_s.arg(n);
        record.ApplicationType = type;
        record.PowerHP = 100;
        record.PowerkW = static_cast<float>(model::HpToKw(100));
        record.PowerFactorOrEfficiency = type == model::apptype::Linear ? 0.88f : 0.95f;
        record.Quantity = 1;
        data.Systems.push_back({n, record});
    }
    return data;
}

void SystemsTest::fillSystems(int count, std::int32_t type) {
    openProject(systemsProject(count, type));
}

const model::TSystemRecord& SystemsTest::storedSystem(int n) const {
    // When the system is missing, a static empty record is returned, so the reference stays valid
    // after the EXPECT failure.
    static const model::TSystemRecord none;
    const model::ProjectSystem* system = project().system(n);
    EXPECT_NE(system, nullptr) << "system " << n;
    return system != nullptr ? system->Record : none;
}

void SystemsTest::openAddPage(const char* kind) {
    form->setCurrentStep(2);
    QTest::mouseClick(find<QPushButton>("Add"), Qt::LeftButton);
    // The Add button is reached on step index 2, and the radio button named by kind chooses the
    // drive type.
    find<QRadioButton>(kind)->click();
}

void SystemsTest::typeInto(const char* edit, const QString& text) {
    auto* input = find<QLineEdit>(edit);
    input->setFocus();
    // selectAll makes the typed text replace the old value.
    input->selectAll();
    QTest::keyClicks(input, text);
    // Moving the focus away leaves the field, which is when the editor takes the value.
    find<QWidget>("SystemIndentification")->setFocus();
}

void SystemsTest::addSystem(const QString& identification, const char* kind, const QString& motorPower) {
    openAddPage(kind);
    find<QLineEdit>("SystemIndentification")->setText(identification);
    typeInto("A109", motorPower);
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
}

} // namespace drelm::test
