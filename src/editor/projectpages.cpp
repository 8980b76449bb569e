// Steps 1 and 2: the customer's texts, the notes and the supply, shown from the project and given back to it
// as the user types; Clear, Restore, the transformer specification mode and the PCC1 switch.

#include "controlhelpers.h"
#include "editorhost.h"
#include "keyfilters.h"
#include "model/parameterlists.h"
#include "numberfields.h"
#include "reportpage.h"
#include "shell/optionkeys.h"
#include "systemlist.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_step1.h"
#include "ui_step2.h"
#include "ui_step4.h"
#include "ui_systempage.h"

#include <algorithm>
#include <array>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace drelm::editor {
namespace {

using Text = model::Project::Text;

/// The step-1 edits and the utility's name with the project texts they show.
std::array<std::pair<QLineEdit*, Text>, 14> TextFields(const Ui::Step1& page, const Ui::Step2& utility) {
    // Both loops in this file and ClearInfoClick walk this array, so an edit added here is filled
    // from the project, written back on typing and cleared together; the count of 14 must match
    // the pairs listed.
    return {{{page.ProjectName, Text::ProjectName}, {page.ContactFor, Text::Contact},
             {page.Companyfor, Text::Company},      {page.Titlefor, Text::Title},
             {page.AddressFor, Text::Address},      {page.CityFor, Text::City},
             {page.StateFor, Text::State},          {page.ZipFor, Text::Zip},
             {page.CountryFor, Text::Country},      {page.AreaCodeFor, Text::AreaCode},
             {page.TelFor, Text::Telephone},        {page.FaxFor, Text::Fax},
             {page.EmailFor, Text::Email},          {utility.UtilityName, Text::UtilityName}}};
}

} // namespace

void TFANFORM::connectProjectPages() {
    model::Project& project = context_.project;
    for (const auto& [edit, field] : TextFields(*step1_, *step2_)) {
        // textEdited comes only from the user's typing, not from setText, so showProjectValues can
        // fill the edits without writing the same texts back into the project.
        connect(edit, &QLineEdit::textEdited, this,
                [&project, field](const QString& text) { project.setText(field, text); });
        // The zip code edit gets its own key filter and every other edit the project name's
        // filter.
        onKeyPress(edit, edit == step1_->ZipFor ? ZipForKeyPress : ProjectNameKeyPress);
    }
    // Set from the project, the notes' text already is the project's: only the user's typing changes it.
    connect(step1_->Notes, &QPlainTextEdit::textChanged, this,
            [this, &project] { project.setNotes(step1_->Notes->toPlainText()); });
    // Clear and Report Setup are wired here as well, though they are not text edits.
    onClick(step1_->ClearInfo, [this] { ClearInfoClick(); });
    onClick(step1_->ReportSetup, [this] { ReportSetupClick(); });

    // activated comes only from a user's choice, not from setCurrentIndex, so showSupplyMode can
    // show the mode without storing it again; the index is the mode itself: 0 for kVA, 1 for the
    // short circuit rating.
    connect(step2_->KVA_ISC, &QComboBox::activated, this,
            [&project](int mode) { project.setTransformerSpecMode(mode); });
    // clicked is not emitted by setChecked, so showPcc1Option can tick the box without writing the
    // option back.
    connect(step2_->PCC1_ENABLE, &QAbstractButton::clicked, this, [this] { PCC1_ENABLEClick(); });
    onClick(step2_->BitBtn9, [this] { BitBtn9Click(); });
}

void TFANFORM::showProjectValues() {
    const model::Project& project = context_.project;
    for (const auto& [edit, field] : TextFields(*step1_, *step2_)) {
        const QString text = project.text(field);
        // setText would move the cursor and drop the undo history of an edit the user is typing
        // in, so an edit already showing the project's text is left alone.
        if (edit->text() == text)
            continue;
        // The zip code edit takes five typed digits, yet shows a longer code read from a file whole.
        edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(text.size())));
        edit->setText(text);
    }
    // setPlainText would emit textChanged and store the same notes again, and would reset the
    // cursor, so it runs only when the texts differ.
    if (step1_->Notes->toPlainText() != project.data().Notes)
        step1_->Notes->setPlainText(project.data().Notes);
    numberFields_->show();
    showSupplyMode();
}

void TFANFORM::showSupplyMode() {
    Ui::Step2& page = *step2_;
    // Only the shown mode is clamped, not the record: a stored 7 shows as mode 1 and a stored -2
    // as mode 0.
    const int mode = std::clamp(context_.project.record().TransformerSpecMode, 0, 1);
    if (page.KVA_ISC->currentIndex() != mode)
        page.KVA_ISC->setCurrentIndex(mode);
    const bool kvaMode = mode == 0;
    // The label, the visible fields, both unit labels and the hint all follow the one kvaMode
    // flag, so they cannot disagree.
    page.lblStep2KvaTransformer->setText(kvaMode ? QStringLiteral("kVA Transformer:")
                                                 : QStringLiteral("Short Circuit Rating:"));
    // A101 and A105 show only in kVA mode, A104 and A108 only in short circuit mode.
    page.A101->setVisible(kvaMode);
    page.A104->setVisible(!kvaMode);
    page.A105->setVisible(kvaMode);
    page.A108->setVisible(!kvaMode);
    const QString units = kvaMode ? QStringLiteral("kVA") : QStringLiteral("Isc");
    page.lblStep2KvaTransformerPcc1Units->setText(units);
    page.lblStep2KvaTransformerPcc2Units->setText(units);
    page.TR_LABEL1->setText(kvaMode ? QStringLiteral("Specify transformer kVA rating.")
                                    : QStringLiteral("Specify transformer short circuit rating."));
}

void TFANFORM::showSupplyCombos() {
    // The drives of the systems were chosen for the voltage class and frequency: with systems they stay.
    const bool noSystems = context_.project.systemCount() == 0;
    step2_->A106D->setEnabled(noSystems);
    step2_->A111D->setEnabled(noSystems);
}

void TFANFORM::showPowerUnit() {
    const bool metric = context_.project.data().MetricUnits;
    systemPageUi_->POWER_LABEL_01->setText(metric ? QStringLiteral("kW") : QStringLiteral("HP"));
    step4_->lblStep4Hp->setText(metric ? QStringLiteral("Motor Power (kW)") : QStringLiteral("Motor Power (HP)"));
}

void TFANFORM::PCC1_ENABLEClick() {
    // The options are copied, changed in one field and set back whole, after the same value is
    // stored under its registry key.
    model::TProgramOptions options = context_.settings.options();
    options.Pcc1Enabled = step2_->PCC1_ENABLE->isChecked();
    regist_.WriteBool(shell::options::Pcc1Enabled, options.Pcc1Enabled);
    context_.settings.setOptions(options);
}

void TFANFORM::showPcc1Option() {
    const bool pcc1 = options().Pcc1Enabled;
    step2_->PCC1_ENABLE->setChecked(pcc1);
    // The panel's controls are enabled only while PCC1 is off.
    SetControlsEnabled(step2_->pnlStep2HidePcc1, !pcc1);
    // The report page greys or enables its PCC1 graph choices to match the new option.
    reportPage_->ShowPcc1Choices();
}

void TFANFORM::BitBtn9Click() {
    // The defaults come from a new project's record, so this button resets the supply to exactly
    // what a new project starts with.
    const model::TProjectRecord defaults = model::NewProjectData(false).Record;
    // Read once before the edit and captured by value, so the lambda does not look at the project
    // while it edits it.
    const bool noSystems = context_.project.systemCount() == 0;
    context_.project.editRecord(model::Project::Part::Supply, [&defaults, noSystems](model::TProjectRecord& record) {
        // The utility name is emptied rather than taken from the defaults.
        record.UtilityName.clear();
        record.UtilityKva = defaults.UtilityKva;
        record.UtilityVoltage = defaults.UtilityVoltage;
        record.UtilityImpedance = defaults.UtilityImpedance;
        record.UtilityIsc = defaults.UtilityIsc;
        record.ExistingVthd = defaults.ExistingVthd;
        record.ExistingIthd = defaults.ExistingIthd;
        record.ExistingIrms = defaults.ExistingIrms;
        record.UserKva = defaults.UserKva;
        // The voltage class and frequency of a project with systems stay: their drives were chosen for them.
        if (noSystems) {
            record.UserVoltage = defaults.UserVoltage;
            record.SourceFrequency = defaults.SourceFrequency;
        }
        record.UserImpedance = defaults.UserImpedance;
        record.UserIsc = defaults.UserIsc;
        // Mode 0 is the kVA mode, matching the default the combo shows after this reset.
        record.TransformerSpecMode = 0;
    });
}

void TFANFORM::ClearInfoClick() {
    // The utility name shares the array but lives on step 2, so Clear on step 1 leaves it; only
    // BitBtn9Click empties it.
    for (const auto& [edit, field] : TextFields(*step1_, *step2_))
        if (field != Text::UtilityName)
            context_.project.setText(field, QString());
    context_.project.setNotes(QString());
}

void TFANFORM::ReportSetupClick() {
    host().ShowProgramSetupReportLayout();
    // PageControl1Change runs once the setup call has returned.
    PageControl1Change();
}

} // namespace drelm::editor
