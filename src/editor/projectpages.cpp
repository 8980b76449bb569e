// Steps 1 and 2: the customer's texts and the supply data, their copies into and out of the project record,
// Clear, Restore, the transformer specification mode and the PCC1 switch.

#include "controlhelpers.h"
#include "editorhost.h"
#include "model/parameterlists.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "reportpage.h"
#include "shell/optionkeys.h"
#include "systemlist.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_step1.h"
#include "ui_step2.h"
#include "ui_step5.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace drelm::editor {
namespace {

/// The step-1 edits in the order the project record lists them.
std::array<QLineEdit*, 13> CustomerEdits(const Ui::Step1& page) {
    return {page.ProjectName, page.ContactFor, page.Companyfor, page.Titlefor, page.AddressFor,
            page.CityFor,     page.StateFor,   page.ZipFor,     page.CountryFor, page.AreaCodeFor,
            page.TelFor,      page.FaxFor,     page.EmailFor};
}

/// The voltage class the customer transformer's selector shows for a secondary voltage.
int VoltageClassIndex(float Voltage) {
    enum { V208, V230, V240, V480 };
    if (Voltage >= 176 && Voltage < 220)
        return V208;
    if (Voltage >= 220 && Voltage <= 230)
        return V230;
    if (Voltage >= 240 && Voltage <= 265)
        return V240;
    return V480;
}

/// A parameter-bound edit of the utility page with its list and decimals.
struct DefaultField {
    int list;
    const char* edit;
    int decimals;
};

constexpr std::array<DefaultField, 4> Pcc1Defaults{{{model::paramlist::UtilityKva, "A101", 0},
                                                    {model::paramlist::UtilityVoltage, "A102", 0},
                                                    {model::paramlist::UtilityImpedance, "A103", 2},
                                                    {model::paramlist::UtilityIsc, "A104", 0}}};

} // namespace

void TFANFORM::connectProjectPages() {
    onTextChange(step1_->ProjectName, [this] {
        host_.UpdateStatusPanels();
        markModified();
    });
    onExit(step1_->ProjectName, [this] { systemList_->UpdateProjectNode(); });
    for (QLineEdit* edit : CustomerEdits(*step1_))
        if (edit != step1_->ProjectName)
            onTextChange(edit, [this] { markModified(); });
    onClick(step1_->ClearInfo, [this] { ClearInfoClick(); });
    onClick(step1_->ReportSetup, [this] { ReportSetupClick(); });

    connectModificationMarks();

    onComboChange(step2_->KVA_ISC, [this] { KVA_ISCChange(); });
    onComboChange(step2_->A106D, [this] { KVA_ISCChange(); });
    onCheckClick(step2_->PCC1_ENABLE, [this] { PCC1_ENABLEClick(); });
    onClick(step2_->BitBtn9, [this] { BitBtn9Click(); });
}

void TFANFORM::markModified() { globals().ProjectModified = true; }

void TFANFORM::connectModificationMarks() {
    // Every value the project file keeps marks the project changed when the user changes it, by typing,
    // pasting, undoing or picking. Values set in code (a project being shown) leave the mark alone; the
    // commands that set values for the user (Clear, Restore, the PCC1 switch) mark it themselves.
    for (const char* name : {"UtilityName", "A101", "A102", "A103", "A104", "A105", "A106", "A107", "A108", "A111",
                             "A114", "A115", "A116"})
        if (auto* edit = control<QLineEdit>(name))
            connect(edit, &QLineEdit::textEdited, this, [this] { markModified(); });
    for (QComboBox* combo : {step2_->KVA_ISC, step2_->A106D, step2_->A111D}) {
        connect(combo, &QComboBox::activated, this, [this] { markModified(); });
        if (combo->lineEdit() != nullptr)
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { markModified(); });
    }
    connect(step2_->PCC1_ENABLE, &QAbstractButton::clicked, this, [this] { markModified(); });
    connect(step1_->Notes, &QPlainTextEdit::textChanged, this, [this] { markModified(); });
}

void TFANFORM::Update_Record_Project() {
    model::TProjectRecord& record = globals().ProjectRecord;
    const Ui::Step1& page = *step1_;
    record.ProjectName = page.ProjectName->text();
    record.Contact = page.ContactFor->text();
    record.Company = page.Companyfor->text();
    record.Title = page.Titlefor->text();
    record.Address = page.AddressFor->text();
    record.City = page.CityFor->text();
    record.State = page.StateFor->text();
    record.Zip = page.ZipFor->text();
    record.Country = page.CountryFor->text();
    record.AreaCode = page.AreaCodeFor->text();
    record.Telephone = page.TelFor->text();
    record.Fax = page.FaxFor->text();
    record.Email = page.EmailFor->text();
    record.UtilityName = step2_->UtilityName->text();
    page.NotesDummy->setPlainText(page.Notes->toPlainText());
}

void TFANFORM::setParameterText(int ListNo, const char* editName, int Decimals, float Value) {
    globals().Parameters.ParameterTable[ListNo].Value = Value;
    control<QLineEdit>(editName)->setText(model::FloatToFixed(Decimals, Value));
}

void TFANFORM::selectVoltageClass(float Voltage) { step2_->A106D->setCurrentIndex(VoltageClassIndex(Voltage)); }

void TFANFORM::Transfer_Record_To_Project() {
    model::ProjectGlobals& g = globals();
    const model::TProjectRecord& record = g.ProjectEdit;
    const std::array<QString, 13> texts{record.ProjectName, record.Contact,  record.Company, record.Title,
                                        record.Address,     record.City,     record.State,   record.Zip,
                                        record.Country,     record.AreaCode, record.Telephone, record.Fax,
                                        record.Email};
    const auto edits = CustomerEdits(*step1_);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // The zip code edit takes five typed digits, yet shows a longer code read from a file whole.
        edits[i]->setMaxLength(std::max(edits[i]->maxLength(), static_cast<int>(texts[i].size())));
        edits[i]->setText(texts[i]);
    }
    g.ProjectType = record.ProjectType;
    step2_->UtilityName->setText(record.UtilityName);

    const auto& table = g.Parameters.ParameterTable;
    setParameterText(model::paramlist::UtilityKva, "A101", 0, record.UtilityKva);
    g.UtilityKva = table[model::paramlist::UtilityKva].Value;
    setParameterText(model::paramlist::UtilityVoltage, "A102", 0, record.UtilityVoltage);
    g.UtilityVoltage = table[model::paramlist::UtilityVoltage].Value;
    setParameterText(model::paramlist::UtilityImpedance, "A103", 2, record.UtilityImpedance);
    g.UtilityImpedance = table[model::paramlist::UtilityImpedance].Value;
    setParameterText(model::paramlist::UtilityIsc, "A104", 0, record.UtilityIsc);
    g.UtilityIsc = table[model::paramlist::UtilityIsc].Value;
    setParameterText(model::paramlist::UserKva, "A105", 0, record.UserKva);
    g.UserKva = table[model::paramlist::UserKva].Value;
    setParameterText(model::paramlist::UserVoltage, "A106", 0, record.UserVoltage);
    g.UserVoltage = table[model::paramlist::UserVoltage].Value;
    selectVoltageClass(record.UserVoltage);
    setParameterText(model::paramlist::UserImpedance, "A107", 2, record.UserImpedance);
    g.UserImpedance = table[model::paramlist::UserImpedance].Value;
    setParameterText(model::paramlist::UserIsc, "A108", 0, record.UserIsc);
    g.UserIsc = table[model::paramlist::UserIsc].Value;
    g.Parameters.ParameterTable[model::paramlist::SourceFrequency].Value = record.SourceFrequency;
    step2_->A111D->setCurrentText(model::FloatToFixed(0, record.SourceFrequency));
    g.SourceFrequency = std::nearbyint(table[model::paramlist::SourceFrequency].Value);

    // A negative mode, which no file written by the program holds, selects the first mode.
    step2_->KVA_ISC->setCurrentIndex(std::clamp(record.TransformerSpecMode, 0, 1));

    // The project type decides which of the two sets takes the file's pre-existing load; the other keeps the
    // defaults, never the previous project's values.
    model::TProjectRecord defaults;
    model::ClearProjectEdit(defaults);
    const model::TProjectRecord& shown = g.ProjectType == 1 ? record : defaults;
    const model::TProjectRecord& hidden = g.ProjectType == 0 ? record : defaults;
    setParameterText(model::paramlist::PreExistingVthd, "A114", 1, shown.ExistingVthd);
    setParameterText(model::paramlist::PreExistingIthd, "A115", 1, shown.ExistingIthd);
    setParameterText(model::paramlist::PreExistingIrms, "A116", 0, shown.ExistingIrms);
    setParameterText(model::paramlist::HiddenPreExistingVthd, "A117", 1, hidden.ExistingVthd);
    setParameterText(model::paramlist::HiddenPreExistingIthd, "A118", 1, hidden.ExistingIthd);
    setParameterText(model::paramlist::HiddenPreExistingIrms, "A119", 0, hidden.ExistingIrms);
    step1_->Notes->setPlainText(step1_->NotesDummy->toPlainText());
}

void TFANFORM::Transfer_Record_To_System(int n) {
    model::ProjectGlobals& g = globals();
    if (n < 1 || n > model::MaxSystems)
        return;
    set_fields(1);
    model::TSystemRecord& record = g.SystemRecords[n];
    if (auto* identification = control<QLineEdit>("SystemIndentification"))
        identification->setText(record.SystemIdentification);
    auto& table = g.Parameters.ParameterTable;
    if (g.MetricUnits) {
        table[model::paramlist::MotorPower].Value = record.PowerkW;
        record.PowerHP = static_cast<float>(model::KwToHp(record.PowerkW));
    } else {
        table[model::paramlist::MotorPower].Value = record.PowerHP;
        record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
    }
    table[model::paramlist::SystemQuantity].Value = record.Quantity;
    table[model::paramlist::Efficiency].Value = record.PowerFactorOrEfficiency;
}

void TFANFORM::KVA_ISCChange() {
    Ui::Step2& page = *step2_;
    const bool kvaMode = page.KVA_ISC->currentIndex() == 0;
    page.lblStep2KvaTransformer->setText(kvaMode ? QStringLiteral("kVA Transformer:")
                                                 : QStringLiteral("Short Circuit Rating:"));
    page.A101->setVisible(kvaMode);
    page.A104->setVisible(!kvaMode);
    page.A105->setVisible(kvaMode);
    page.A108->setVisible(!kvaMode);
    const QString units = kvaMode ? QStringLiteral("kVA") : QStringLiteral("Isc");
    page.lblStep2KvaTransformerPcc1Units->setText(units);
    page.lblStep2KvaTransformerPcc2Units->setText(units);
    page.TR_LABEL1->setText(kvaMode ? QStringLiteral("Specify transformer kVA rating.")
                                    : QStringLiteral("Specify transformer short circuit rating."));
    CheckRange(kvaMode ? page.A101 : page.A104);
    CheckRange(kvaMode ? page.A105 : page.A108);
}

void TFANFORM::PCC1_ENABLEClick() {
    model::ProjectGlobals& g = globals();
    g.Options.Pcc1Enabled = step2_->PCC1_ENABLE->isChecked();
    regist_.WriteBool(shell::options::Pcc1Enabled, g.Options.Pcc1Enabled);
    SetControlsEnabled(step2_->pnlStep2HidePcc1, !g.Options.Pcc1Enabled);
    reportPage_->ShowPcc1Choices();
    if (!g.Options.Pcc1Enabled)
        reset_PCC1_data();
}

void TFANFORM::ShowPcc1Option() { step2_->PCC1_ENABLE->setChecked(globals().Options.Pcc1Enabled); }

void TFANFORM::TakePcc1Option() {
    const QSignalBlocker quietly(step2_->PCC1_ENABLE);
    ShowPcc1Option();
}

bool TFANFORM::restoreDefault(int ListNo, const char* editName, int Decimals) {
    const float value = model::BuiltInList(ListNo).Default;
    const bool changed = control<QLineEdit>(editName)->text() != model::FloatToFixed(Decimals, value);
    setParameterText(ListNo, editName, Decimals, value);
    return changed;
}

void TFANFORM::reset_PCC1_data() {
    // A project whose utility transformer was another one is changed, also when the window switched PCC1 off
    // as it showed (for Program Setup).
    bool changed = false;
    for (const auto& [list, edit, decimals] : Pcc1Defaults)
        changed = restoreDefault(list, edit, decimals) || changed;
    if (changed)
        markModified();
    RecalculateProject();
}

void TFANFORM::BitBtn9Click() {
    Ui::Step2& page = *step2_;
    page.UtilityName->clear();
    for (const auto& [list, edit, decimals] : Pcc1Defaults)
        restoreDefault(list, edit, decimals);
    namespace lists = model::paramlist;
    for (const auto& [list, edit, decimals] :
         {DefaultField{lists::PreExistingVthd, "A114", 1}, DefaultField{lists::PreExistingIthd, "A115", 1},
          DefaultField{lists::PreExistingIrms, "A116", 0}, DefaultField{lists::HiddenPreExistingVthd, "A117", 1},
          DefaultField{lists::HiddenPreExistingIthd, "A118", 1}, DefaultField{lists::HiddenPreExistingIrms, "A119", 0},
          DefaultField{lists::UserKva, "A105", 0}})
        restoreDefault(list, edit, decimals);
    // The voltage class and frequency of a project with systems stay: their drives were chosen for them.
    if (globals().SystemCount == 0) {
        restoreDefault(lists::UserVoltage, "A106", 0);
        page.A106D->setCurrentIndex(page.A106D->findText(QStringLiteral("480")));
        restoreDefault(lists::SourceFrequency, "A111", 0);
        page.A111D->setCurrentText(QStringLiteral("60"));
    }
    restoreDefault(lists::UserImpedance, "A107", 2);
    restoreDefault(lists::UserIsc, "A108", 0);
    page.KVA_ISC->setCurrentIndex(0);
    KVA_ISCChange();
    RecalculateProject();
    markModified();
}

void TFANFORM::ClearInfoClick() {
    for (QLineEdit* edit : CustomerEdits(*step1_))
        edit->clear();
    step1_->Notes->clear();
    step1_->NotesDummy->clear();
    markModified();
}

void TFANFORM::ReportSetupClick() {
    host_.ShowProgramSetupReportLayout();
    PageControl1Change();
    SetControlsEnabled(step2_->pnlStep2HidePcc1, !globals().Options.Pcc1Enabled);
}

} // namespace drelm::editor
