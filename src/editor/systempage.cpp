#include "systempage.h"

#include "keyfilters.h"
#include "model/numbertext.h"
#include "model/project.h"
#include "model/units.h"
#include "numberfields.h"
#include "systemlist.h"
#include "systemselection.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_fanform.h"
#include "ui_step5.h"
#include "ui_systempage.h"

#include <array>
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
namespace paramlist = model::paramlist;

namespace {

const QString NoDriveQuestion = u"We are unable to find a drive/system that matches the specified motor power!\r\r"
                                "Press Yes to try again or Abort to go back to the project overview."_s;

constexpr int SmallDriveHp = 30;
constexpr float LinearLoadPowerFactor = 0.88f;
/// The motor power's upper limit in HP, in place of its list's own maximum.
constexpr float HighestMotorHp = 2000.0f;
/// The system page's kinds in the order of `SelectedSystemKind`.
constexpr std::array<std::int32_t, 4> KindCodes{model::apptype::Linear, model::apptype::SixPulse,
                                               model::apptype::TwelvePulse, model::apptype::EighteenPulse};

/// Rounds halves to the even neighbour, as the small-drive rule counts motor powers.
long roundHalfEven(double value) {
    return std::lrint(value);
}

/// The whole text is a number; anything else reads as 0, as the lookup has always read the power.
double pageNumber(const QLineEdit& edit) {
    return model::ParseNumber(edit.text()).value_or(0.0);
}

/// The stored powers stay while the page shows them as they are: converting the figure shown would move a power
/// the user left alone (6.04 HP shows as 4.51 kW, which is 6.05 HP).
void storePower(bool metricUnits, float power, model::TSystemRecord& record) {
    if (power == (metricUnits ? record.PowerkW : record.PowerHP))
        return;
    if (metricUnits) {
        record.PowerkW = power;
        record.PowerHP = static_cast<float>(model::KwToHp(power));
    } else {
        record.PowerHP = power;
        record.PowerkW = static_cast<float>(model::HpToKw(power));
    }
}

} // namespace

SystemPage::SystemPage(TFANFORM& form, SystemList& list, SystemSelection& selection)
    : form_(form), list_(list), selection_(selection) {
    connectPage();
    connectBars();
}

bool SystemPage::checked(std::int32_t kind) const {
    const Ui::SystemAddPage& page = form_.systemPageUi();
    const std::array<QRadioButton*, 4> buttons{page.LINEARLOAD, page.PULSE06, page.PULSE12, page.PULSE18};
    return buttons[static_cast<std::size_t>(kind)]->isChecked();
}

void SystemPage::followCheckedKind() {
    for (std::size_t kind = 0; kind < KindCodes.size(); ++kind)
        if (checked(static_cast<std::int32_t>(kind)))
            form_.state().SelectedSystemKind = static_cast<std::int32_t>(kind);
}

void SystemPage::EditSelectedSystem(bool Quiet) {
    if (!list_.RequireSystems(SystemList::RequireMode::Asking))
        return;
    if (!list_.RequireSelectedSystem(Quiet ? SystemList::RequireMode::Silent : SystemList::RequireMode::Message))
        return;
    const int n = selection_.current();
    showSystem(n);
    // The page shows the kind the system was stored with, choke and reactor included, so that opening and
    // updating a system never changes its kind behind the user's back.
    Set_Application_Type(form_.project().system(n)->Record.ApplicationType);
    VoltageClassChange();
    keepSystemValues();
    form_.state().EditingSystem = true;
    form_.Show_Add_System_Page();
}

void SystemPage::showSystem(int n) {
    const model::ProjectSystem* system = form_.project().system(n);
    if (system == nullptr)
        return;
    const model::TSystemRecord& record = system->Record;
    Ui::SystemAddPage& page = form_.systemPageUi();
    page.SystemIndentification->setText(record.SystemIdentification);
    const bool metric = form_.project().data().MetricUnits;
    page.A109->setText(FieldText(paramlist::MotorPower, metric ? record.PowerkW : record.PowerHP));
    page.A110->setText(FieldText(paramlist::SystemQuantity, record.Quantity));
    page.A112->setText(FieldText(paramlist::Efficiency, record.PowerFactorOrEfficiency));
}

std::int32_t SystemPage::GetApplicationType() {
    const Ui::SystemAddPage& page = form_.systemPageUi();
    page.Motor_Factor_Efficiency->setText(checked(0) ? u"Power Factor:"_s : u"Motor Efficiency:"_s);
    if (checked(1)) {
        const int choke = page.DCLINKBOX->currentIndex();
        const int reactor = page.ACLINKBOX->currentIndex();
        return choke >= 0 && choke <= 2 && reactor >= 0 && reactor <= 2 ? 1 + choke + 3 * reactor : 1;
    }
    if (checked(2))
        return model::apptype::TwelvePulse;
    if (checked(3))
        return model::apptype::EighteenPulse;
    return model::apptype::Linear;
}

void SystemPage::Set_Application_Type(std::int32_t Code) {
    Ui::SystemAddPage& page = form_.systemPageUi();
    page.DCLINKBOX->setCurrentIndex(0);
    page.ACLINKBOX->setCurrentIndex(0);
    const int kind = model::SystemCategory(Code);
    if (kind < 0)
        return;
    QRadioButton* button = std::array{page.LINEARLOAD, page.PULSE06, page.PULSE12, page.PULSE18}[static_cast<std::size_t>(kind)];
    // A kind newly checked reacts as when the user checks it.
    if (!button->isChecked()) {
        button->setChecked(true);
        AppTypeChange2();
    }
    if (kind == 1) {
        page.DCLINKBOX->setCurrentIndex((Code - 1) % 3);
        page.ACLINKBOX->setCurrentIndex((Code - 1) / 3);
    }
}

double SystemPage::pageMotorHp() const {
    const double typed = pageNumber(*form_.systemPageUi().A109);
    return form_.project().data().MetricUnits ? model::KwToHp(typed) : typed;
}

void SystemPage::setDefaultChoke() {
    form_.systemPageUi().DCLINKBOX->setCurrentIndex(1);
    form_.systemPageUi().ACLINKBOX->setCurrentIndex(0);
}

void SystemPage::AppTypeChange2() {
    EditorState& state = form_.state();
    if (checked(1) && state.SelectedSystemKind != 1 && roundHalfEven(pageMotorHp()) <= SmallDriveHp)
        setDefaultChoke();
    followCheckedKind();
    form_.systemPageUi().Motor_Factor_Efficiency->setText(checked(0) ? u"Power Factor:"_s : u"Motor Efficiency:"_s);
    VoltageClassChange();
}

void SystemPage::VoltageClassChange() {
    const model::TDriveTable& drives = form_.context().globals.Drives.DriveTable;
    Ui::SystemAddPage& page = form_.systemPageUi();
    if (drives.DriveCount() == 0 || !page.AutoSearch->isChecked())
        return;
    const std::int32_t type = GetApplicationType();
    const auto voltage = static_cast<std::uint16_t>(form_.project().record().UserVoltage);
    const engine::DriveLookup lookup =
        engine::LookUpDrive(form_.context().calculated.drives(), voltage, type, pageMotorHp());
    if (lookup.found()) {
        // A drive with the choke built in takes no choke of its own.
        if (engine::ChokeBuiltIntoDrive(drives, lookup, type) && page.DCLINKBOX->currentIndex() > 0)
            page.DCLINKBOX->setCurrentIndex(0);
        const model::TDriveRecord& drive = drives[lookup.Selected];
        page.CatNumber->setText(drive.Model);
        page.CatNumber->setEnabled(false);
        page.NOT_FOUND->hide();
        page.DCLINK_LABEL->setVisible(drive.DcLinkFlag);
        return;
    }
    const bool linearLoad = type == model::apptype::Linear;
    page.DCLINK_LABEL->hide();
    page.CatNumber->clear();
    // A linear load needs no drive, so it has nothing to type and nothing is missing.
    page.CatNumber->setEnabled(!linearLoad);
    page.NOT_FOUND->setVisible(!linearLoad);
}

void SystemPage::VoltageClassChange4() {
    const model::TDriveTable& drives = form_.context().globals.Drives.DriveTable;
    if (drives.DriveCount() == 0 || !form_.systemPageUi().AutoSearch->isChecked())
        return;
    VoltageClassChange();
    if (!keepUserEfficiency_)
        UpdateDefaultEfficiency();
}

void SystemPage::UpdateDefaultEfficiency() {
    // The six default efficiencies have the same two decimals in single and double precision.
    const float proposed = checked(0) ? LinearLoadPowerFactor
                                      : static_cast<float>(model::DefaultMotorEfficiency(pageMotorHp()));
    form_.systemPageUi().A112->setText(model::FloatToFixed(2, proposed));
}

void SystemPage::A109Enter() {
    motorPowerOnEnter_ = static_cast<float>(pageNumber(*form_.systemPageUi().A109));
}

void SystemPage::A109Exit() {
    QLineEdit& edit = *form_.systemPageUi().A109;
    // A power only looked at keeps every decimal it has, and changes nothing.
    if (edit.text() == textOnEntry(edit))
        return;
    const bool metric = form_.project().data().MetricUnits;
    const float typed = NumberLeavingField(edit, form_.Beep);
    bool limited = false;
    const float highest = metric ? static_cast<float>(model::HpToKw(HighestMotorHp)) : HighestMotorHp;
    edit.setText(FieldText(paramlist::MotorPower, AcceptedValue(paramlist::MotorPower, typed, limited, highest)));
    if (limited)
        form_.Beep();
    if (typed == motorPowerOnEnter_)
        return;
    const double typedHp = metric ? model::KwToHp(typed) : typed;
    if (checked(1) && roundHalfEven(typedHp) <= SmallDriveHp) {
        setDefaultChoke();
        AppTypeChange2();
    }
    motorPowerOnEnter_ = typed;
    keepUserEfficiency_ = false;
    VoltageClassChange4();
    UpdateDefaultEfficiency();
}

void SystemPage::A110Exit() {
    QLineEdit& edit = *form_.systemPageUi().A110;
    if (edit.text() == textOnEntry(edit))
        return;
    bool limited = false;
    const float typed = NumberLeavingField(edit, form_.Beep);
    edit.setText(FieldText(paramlist::SystemQuantity, AcceptedValue(paramlist::SystemQuantity, typed, limited)));
    if (limited)
        form_.Beep();
}

void SystemPage::A112Enter() {
    efficiencyOnEnter_ = static_cast<float>(pageNumber(*form_.systemPageUi().A112));
}

void SystemPage::A112Exit() {
    QLineEdit& edit = *form_.systemPageUi().A112;
    // An efficiency only looked at keeps every decimal it has.
    if (edit.text() != textOnEntry(edit)) {
        bool limited = false;
        const float typed = NumberLeavingField(edit, form_.Beep);
        edit.setText(FieldText(paramlist::Efficiency, AcceptedValue(paramlist::Efficiency, typed, limited)));
        if (limited)
            form_.Beep();
        if (typed != efficiencyOnEnter_)
            keepUserEfficiency_ = true;
    }
    AppTypeChange2();
}

void SystemPage::ShowNewSystemValues() {
    // Numbers typed for another project, or in the other power unit, are no start for this one.
    if (form_.state().SystemValuesMetric != form_.project().data().MetricUnits)
        showDefaultSystemValues();
}

void SystemPage::showDefaultSystemValues() {
    Ui::SystemAddPage& page = form_.systemPageUi();
    for (const auto& [edit, list] : {std::pair{page.A109, paramlist::MotorPower}, std::pair{page.A110, paramlist::SystemQuantity}})
        edit->setText(FieldText(list, model::BuiltInList(list).Default));
    keepUserEfficiency_ = false;
    UpdateDefaultEfficiency();
    keepSystemValues();
}

void SystemPage::keepSystemValues() {
    form_.state().SystemValuesMetric = form_.project().data().MetricUnits;
}

model::TSystemRecord SystemPage::pageRecord(int n) {
    const model::Project& project = form_.project();
    const model::ProjectSystem* stored = project.system(n);
    model::TSystemRecord record = stored != nullptr ? stored->Record : model::TSystemRecord{};
    const Ui::SystemAddPage& page = form_.systemPageUi();
    record.SystemIdentification = page.SystemIndentification->text();
    // A system without a name of its own is named after its number.
    if (record.SystemIdentification.isEmpty())
        record.SystemIdentification = model::SystemCaption({n != 0 ? n : project.nextSystemNumber(), {}});
    record.ApplicationType = GetApplicationType();
    storePower(project.data().MetricUnits, FieldNumber(page.A109->text()).value_or(0.0f), record);
    const long quantity = std::lrint(FieldNumber(page.A110->text()).value_or(0.0f));
    record.Quantity = static_cast<std::uint16_t>(std::clamp(quantity, 1L, static_cast<long>(model::MaxSystems)));
    record.PowerFactorOrEfficiency = FieldNumber(page.A112->text()).value_or(0.0f);
    // A drive found gives the catalogue number; without one it is the one typed.
    if (page.CatNumber->isEnabled())
        record.CatalogNumber = page.CatNumber->text();
    // A linear load draws no drive's harmonics.
    if (record.ApplicationType == model::apptype::Linear)
        record.Spectrum.fill(0.0f);
    return record;
}

bool SystemPage::driveMissing() const {
    const Ui::SystemAddPage& page = form_.systemPageUi();
    return page.NOT_FOUND->isVisibleTo(form_.systemAddPage()) || page.NOT_FOUND2->isVisibleTo(form_.systemAddPage());
}

bool SystemPage::noDriveFoundQuestionKeepsPage() {
    return form_.messages().show(MessageType::Confirmation, NoDriveQuestion, MessageButtons::YesAbort) ==
           MessageAnswer::Yes;
}

void SystemPage::goBackFromSystemPage() {
    form_.ShowProjectOverview();
    form_.systemAddPage()->hide();
    form_.frame().StandardButtonBar->show();
    form_.frame().pnlAddSystemButtons->hide();
    form_.frame().UpdateSystemPanel->hide();
    form_.PageControl1Change();
}

void SystemPage::storeAndGoBack(QWidget* button, const std::function<void()>& store) {
    // A mnemonic clicks without taking the focus. The field being typed in is left first, as a click leaves
    // it, so that its checks, the drive lookup and the proposed efficiency follow the value just typed.
    button->setFocus(Qt::OtherFocusReason);
    const bool missing = driveMissing();
    if (missing && noDriveFoundQuestionKeepsPage())
        return;
    if (!missing)
        store();
    goBackFromSystemPage();
}

void SystemPage::bibAddSystemClick() {
    storeAndGoBack(form_.frame().bibAddSystem, [this] { list_.AddSystem(pageRecord(0)); });
}

void SystemPage::UpdateSystemClick() {
    storeAndGoBack(form_.frame().BitBtn2, [this] {
        const int n = selection_.current();
        list_.UpdateSystem(n, pageRecord(n));
    });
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
        form_.systemPageUi().SystemIndentification->clear();
    ShowNewSystemValues();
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
    Ui::SystemAddPage& page = form_.systemPageUi();
    for (QRadioButton* button : {page.LINEARLOAD, page.PULSE06, page.PULSE12, page.PULSE18})
        connect(button, &QAbstractButton::clicked, this, [this] { AppTypeChange2(); });
    onComboChange(page.DCLINKBOX, [this] { AppTypeChange2(); });
    onComboChange(page.ACLINKBOX, [this] { AppTypeChange2(); });
    onExit(page.A109, [this] { A109Exit(); });
    onExit(page.A110, [this] { A110Exit(); });
    onExit(page.A112, [this] { A112Exit(); });
    page.A109->installEventFilter(this);
    page.A112->installEventFilter(this);
    const QChar thousandSeparator = form_.separators().ThousandSep;
    onKeyPress(page.A109, KEYLOCK, thousandSeparator);
    onKeyPress(page.A110, A110KeyPress, thousandSeparator);
    onKeyPress(page.A112, KEYLOCK, thousandSeparator);
    onKeyPress(page.SystemIndentification, ProjectNameKeyPress);
    onKeyPress(page.CatNumber, ProjectNameKeyPress);
    onKeyPress(page.Drives_List, ComboLock);
}

void SystemPage::connectBars() {
    Ui::TFANFORM& frame = form_.frame();
    onClick(frame.bibAddSystem, [this] { bibAddSystemClick(); });
    onClick(frame.AddSystemGoBack, [this] { form_.ReturnToProjectOverview(); });
    onClick(frame.BitBtn2, [this] { UpdateSystemClick(); });
    onClick(frame.BitBtn11, [this] { EditBarGoBackClick(); });
    onClick(form_.step5().btnStep5EditSystem, [this] { btnStep5EditSystemClick(); });
}

bool SystemPage::eventFilter(QObject* watched, QEvent* event) {
    // The values on entering count only when the focus comes from within the window: coming back from
    // another window or a menu is no new entry, as leaving for one is no exit.
    if (event->type() == QEvent::FocusIn && !FocusFromOutside(*static_cast<QFocusEvent*>(event))) {
        if (watched == form_.systemPageUi().A109)
            A109Enter();
        else if (watched == form_.systemPageUi().A112)
            A112Enter();
    }
    return false;
}

} // namespace drelm::editor
