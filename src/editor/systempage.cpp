#include "systempage.h"

#include "engine/driveselection.h"
#include "engine/editnumbers.h"
#include "engine/singlesystem.h"
#include "engine/systemrecord.h"
#include "model/units.h"
#include "systemlist.h"
#include "systemselection.h"
#include "tfanform.h"
#include "toolkitevents.h"

#include <cmath>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace drelm::editor {

using namespace Qt::Literals::StringLiterals;
using model::MessageAnswer;
using model::MessageButtons;
using model::MessageType;

namespace {

const QString NoDriveQuestion = u"We are unable to find a drive/system that matches the specified motor power!\r\r"
                                "Press Yes to try again or Abort to go back to the project overview."_s;

constexpr int SmallDriveHp = 30;

/// Rounds halves to the even neighbour, as the small-drive rule counts motor powers.
long roundHalfEven(double value) {
    return std::lrint(value);
}

} // namespace

SystemPage::SystemPage(TFANFORM& form, SystemList& list, SystemSelection& selection)
    : form_(form), list_(list), selection_(selection), controls_(form) {
    connectPage();
    connectBars();
}

void SystemPage::EditSelectedSystem(bool Quiet) {
    if (!list_.RequireSystems(SystemList::RequireMode::Asking))
        return;
    if (!list_.RequireSelectedSystem(Quiet ? SystemList::RequireMode::Silent : SystemList::RequireMode::Message))
        return;
    const int n = selection_.current();
    form_.Transfer_Record_To_System(n);
    form_.set_fields(0);
    // The page shows the kind the system was stored with, choke and reactor included, so that opening and
    // updating a system never changes its kind behind the user's back.
    Set_Application_Type(form_.globals().SystemRecords[n].ApplicationType);
    engine::VoltageClassChange(form_.context());
    form_.KeepSystemValues();
    form_.state().EditingSystem = true;
    form_.Show_Add_System_Page();
    AppTypeChange();
}

std::int32_t SystemPage::GetApplicationType() {
    const auto checked = [this](const char* name) { return controls_.get<QRadioButton>(name)->isChecked(); };
    const bool linear = checked("LINEARLOAD");
    form_.controls().setText("Motor_Factor_Efficiency"_L1, linear ? u"Power Factor:"_s : u"Motor Efficiency:"_s);
    if (checked("PULSE06")) {
        const int choke = controls_.get<QComboBox>("DCLINKBOX")->currentIndex();
        const int reactor = controls_.get<QComboBox>("ACLINKBOX")->currentIndex();
        return choke >= 0 && choke <= 2 && reactor >= 0 && reactor <= 2 ? 1 + choke + 3 * reactor : 1;
    }
    if (checked("PULSE12"))
        return model::apptype::TwelvePulse;
    if (checked("PULSE18"))
        return model::apptype::EighteenPulse;
    return model::apptype::Linear;
}

void SystemPage::Set_Application_Type(std::int32_t Code) {
    auto* choke = controls_.get<QComboBox>("DCLINKBOX");
    auto* reactor = controls_.get<QComboBox>("ACLINKBOX");
    choke->setCurrentIndex(0);
    reactor->setCurrentIndex(0);
    const char* button = Code == model::apptype::Linear                ? "LINEARLOAD"
                         : Code >= 1 && Code <= 9                      ? "PULSE06"
                         : Code == model::apptype::TwelvePulse         ? "PULSE12"
                         : Code == model::apptype::EighteenPulse       ? "PULSE18"
                                                                       : nullptr;
    if (button == nullptr)
        return;
    controls_.get<QRadioButton>(button)->setChecked(true);
    if (Code >= 1 && Code <= 9) {
        choke->setCurrentIndex((Code - 1) % 3);
        reactor->setCurrentIndex((Code - 1) / 3);
    }
}

double SystemPage::pageMotorHp() const {
    const double typed = engine::EditNumber(form_.controls(), "A109"_L1).value_or(0);
    return form_.globals().MetricUnits ? model::KwToHp(typed) : typed;
}

void SystemPage::AppTypeChange2() {
    const auto checked = [this](const char* name) { return controls_.get<QRadioButton>(name)->isChecked(); };
    EditorState& state = form_.state();
    if (checked("PULSE06") && state.SelectedSystemKind != 1 && roundHalfEven(pageMotorHp()) <= SmallDriveHp) {
        controls_.get<QComboBox>("DCLINKBOX")->setCurrentIndex(1);
        controls_.get<QComboBox>("ACLINKBOX")->setCurrentIndex(0);
    }
    const char* const kinds[] = {"LINEARLOAD", "PULSE06", "PULSE12", "PULSE18"};
    for (int kind = 0; kind < 4; ++kind) {
        if (checked(kinds[kind]))
            state.SelectedSystemKind = kind;
    }
    form_.controls().setText("Motor_Factor_Efficiency"_L1,
                             checked("LINEARLOAD") ? u"Power Factor:"_s : u"Motor Efficiency:"_s);
    engine::VoltageClassChange(form_.context());
}

void SystemPage::AppTypeChange() {
    if (form_.state().FormReady) {
        const int n = selection_.current();
        engine::Update_Record_System(form_.context(), n);
        engine::Calculate_Single_System(form_.context(), n);
        form_.ShowSystemGraphs();
    }
    engine::VoltageClassChange(form_.context());
}

void SystemPage::VoltageClassChange4() {
    engine::VoltageClassChange2(form_.context());
}

void SystemPage::A109Enter() {
    form_.globals().MotorPowerOnEnter =
        static_cast<float>(engine::EditNumber(form_.controls(), "A109"_L1).value_or(0));
}

void SystemPage::A109Exit() {
    model::ProjectGlobals& g = form_.globals();
    // The motor power's upper limit is 2000 HP rather than the list's own maximum.
    const float highest = g.MetricUnits ? static_cast<float>(model::HpToKw(2000)) : 2000.0f;
    const float typed = form_.ClampToParameter(controls_.get<QLineEdit>("A109"), highest);
    if (typed == g.MotorPowerOnEnter)
        return;
    const double typedHp = g.MetricUnits ? model::KwToHp(typed) : typed;
    if (controls_.get<QRadioButton>("PULSE06")->isChecked() && roundHalfEven(typedHp) <= SmallDriveHp) {
        controls_.get<QComboBox>("DCLINKBOX")->setCurrentIndex(1);
        controls_.get<QComboBox>("ACLINKBOX")->setCurrentIndex(0);
        AppTypeChange2();
    }
    g.MotorPowerOnEnter = typed;
    g.KeepUserEfficiency = false;
    engine::VoltageClassChange2(form_.context());
    engine::UpdateDefaultEfficiency(form_.context());
}

void SystemPage::A110Exit() {
    form_.ClampToParameter(controls_.get<QLineEdit>("A110"));
}

void SystemPage::A112Enter() {
    form_.globals().EfficiencyOnEnter =
        static_cast<float>(engine::EditNumber(form_.controls(), "A112"_L1).value_or(0));
}

void SystemPage::A112Exit() {
    const float typed = form_.ClampToParameter(controls_.get<QLineEdit>("A112"));
    if (typed != form_.globals().EfficiencyOnEnter)
        form_.globals().KeepUserEfficiency = true;
    AppTypeChange2();
}

bool SystemPage::driveMissing() const {
    return form_.controls().isVisible("NOT_FOUND"_L1) || form_.controls().isVisible("NOT_FOUND2"_L1);
}

bool SystemPage::noDriveFoundQuestionKeepsPage() {
    return form_.messages().show(MessageType::Confirmation, NoDriveQuestion, MessageButtons::YesAbort) ==
           MessageAnswer::Yes;
}

void SystemPage::goBackFromSystemPage() {
    form_.ShowProjectOverview();
    controls_.get<QWidget>("SystemAddPage")->hide();
    controls_.get<QWidget>("StandardButtonBar")->show();
    controls_.get<QWidget>("pnlAddSystemButtons")->hide();
    controls_.get<QWidget>("UpdateSystemPanel")->hide();
    try {
        form_.PageControl1Change();
    } catch (...) {
        // Going back to the overview never fails for a failed refresh.
    }
}

void SystemPage::storeAndGoBack(const char* button, const std::function<void()>& store) {
    // A mnemonic clicks without taking the focus. The edit being typed in is left first, as a click leaves
    // it, so that its checks, the drive lookup and the proposed efficiency follow the value just typed.
    controls_.get<QPushButton>(button)->setFocus(Qt::OtherFocusReason);
    const bool missing = driveMissing();
    if (missing && noDriveFoundQuestionKeepsPage())
        return;
    // Going back to the overview recalculates the project.
    if (!missing)
        store();
    goBackFromSystemPage();
}

void SystemPage::bibAddSystemClick() {
    storeAndGoBack("bibAddSystem", [this] { list_.AddSystem(); });
}

void SystemPage::UpdateSystemClick() {
    storeAndGoBack("BitBtn2", [this] { list_.UpdateSystem(selection_.current()); });
}

void SystemPage::EditBarGoBackClick() {
    EditorState& state = form_.state();
    if (state.ReturnToStep5) {
        state.ReturnToStep5 = false;
        form_.setCurrentStep(4);
        form_.ShowSummaryPanel();
    } else {
        form_.ShowProjectOverview();
    }
}

void SystemPage::AddButtonClick(bool clearIdentification) {
    // A full project is said so before the user fills in the page, not after.
    if (!list_.RequireRoomForSystem())
        return;
    form_.state().EditingSystem = false;
    if (clearIdentification)
        form_.controls().setText("SystemIndentification"_L1, QString());
    form_.ShowNewSystemValues();
    form_.Show_Add_System_Page();
    AppTypeChange2();
}

void SystemPage::btnStep5EditSystemClick() {
    EditSelectedSystem(false);
    form_.state().ReturnToStep5 = true;
}

// ---------------------------------------------------------------------------------------------------------
// Wiring

void SystemPage::connectPage() {
    for (const char* name : {"LINEARLOAD", "PULSE06", "PULSE12", "PULSE18"}) {
        auto* button = controls_.get<QRadioButton>(name);
        // Of the two buttons a change toggles, the click belongs to the one that became checked.
        onCheckClick(button, [this, button] {
            if (button->isChecked())
                AppTypeChange2();
        });
    }
    onComboChange(controls_.get<QComboBox>("DCLINKBOX"), [this] { AppTypeChange2(); });
    onComboChange(controls_.get<QComboBox>("ACLINKBOX"), [this] { AppTypeChange2(); });
    onComboChange(controls_.get<QComboBox>("Drives_List"), [this] { AppTypeChange(); });
    onExit(controls_.get<QWidget>("A109"), [this] { A109Exit(); });
    onExit(controls_.get<QWidget>("A110"), [this] { A110Exit(); });
    onExit(controls_.get<QWidget>("A112"), [this] { A112Exit(); });
    controls_.get<QWidget>("A109")->installEventFilter(this);
    controls_.get<QWidget>("A112")->installEventFilter(this);
}

void SystemPage::connectBars() {
    onClick(controls_.get<QPushButton>("bibAddSystem"), [this] { bibAddSystemClick(); });
    onClick(controls_.get<QPushButton>("AddSystemGoBack"), [this] { form_.ReturnToProjectOverview(); });
    onClick(controls_.get<QPushButton>("BitBtn2"), [this] { UpdateSystemClick(); });
    onClick(controls_.get<QPushButton>("BitBtn11"), [this] { EditBarGoBackClick(); });
    onClick(controls_.get<QPushButton>("btnStep5EditSystem"), [this] { btnStep5EditSystemClick(); });
}

bool SystemPage::eventFilter(QObject* watched, QEvent* event) {
    // The values on entering count only when the focus comes from within the window: coming back from
    // another window or a menu is no new entry, as leaving for one is no exit.
    if (event->type() == QEvent::FocusIn && !FocusFromOutside(*static_cast<QFocusEvent*>(event))) {
        if (watched->objectName() == u"A109"_s)
            A109Enter();
        else if (watched->objectName() == u"A112"_s)
            A112Enter();
    }
    return false;
}

} // namespace drelm::editor
