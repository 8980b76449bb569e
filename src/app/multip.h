#pragma once

#include "shell/reg.h"
#include "shellcontext.h"

#include <memory>
#include <QDialog>
#include <QLineEdit>

namespace Ui {
class MULTIP;
}

namespace drelm::app {

class TCLG;

/// Program Setup: the options of the program, loaded at start-up and stored when the user confirms.
class TMULTIP final : public QDialog {
    Q_OBJECT

public:
    TMULTIP(ShellContext& context, TCLG& logoWindow, QWidget* parent = nullptr);
    ~TMULTIP() override;

    /// Reads every option into the program's settings and the dialog's controls.
    void Load_OPT();
    /// Stores the controls and takes them into the program's state.
    void Save_Opt();
    void FormShow();
    /// Ok: stores and closes.
    void SaveButtonClick();
    static constexpr int PreferencesPage = 0;
    static constexpr int ReportLayoutPage = 2;
    /// Shows the dialog modally on one of its pages.
    void ShowOnPage(int page);

    shell::TReg REGIST;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Both radios cleared, then kW or HP set.
    void showPowerUnit(bool metricUnits);
    /// The edit's value clamped to 0..50 and shown with one decimal.
    void SPECIAL1Exit(QLineEdit& edit);
    void VIEVLogo();
    void ClearButtonClick();
    void URLClick();
    void showLogoPreview();
    void movePage(int step);

    std::unique_ptr<Ui::MULTIP> ui_;
    ShellContext& context_;
    TCLG& logoWindow_;
};

/// A voltage limit as stored or typed: a decimal number with '.'; nothing else gives the fallback.
float ParseVoltageLimit(const QString& text, float fallback);

} // namespace drelm::app
