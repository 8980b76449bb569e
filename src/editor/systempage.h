#pragma once

#include "engine/calculation.h"

#include <cstdint>
#include <functional>
#include <QObject>

namespace drelm::model {
struct TSystemRecord;
}

namespace drelm::editor {

class SystemList;
class SystemSelection;
class TFANFORM;

/// The page of step 3 that adds a system or edits the current one: its kind, the motor power that finds the
/// drive, the efficiency, and the bars that add, update or go back. The page is a form the user fills in: the
/// project changes only when Add System or Update System takes it.
class SystemPage : public QObject {
    Q_OBJECT

public:
    SystemPage(TFANFORM& form, SystemList& list, SystemSelection& selection);

    /// Opens the page on the current system.
    void EditSelectedSystem(bool Quiet);
    std::int32_t GetApplicationType();
    void Set_Application_Type(std::int32_t Code);
    void AppTypeChange2();
    /// The drive lookup with the page's values, shown beside the catalogue number.
    void VoltageClassChange();
    /// The lookup, then the proposed efficiency unless the user typed one.
    void VoltageClassChange4();
    void A109Enter();
    void A109Exit();
    void A110Exit();
    void A112Enter();
    void A112Exit();

    /// Shows system n's values on the page, as the start of an edit or of an add.
    void showSystem(int n);
    /// The kind the page shows becomes the one it started with.
    void followCheckedKind();
    /// The system page's values as a new system starts: those it holds, which make adding systems alike
    /// quick, unless they were typed for another project or in the other power unit; then the defaults.
    void ShowNewSystemValues();

    // The bars' buttons.
    void bibAddSystemClick();
    void UpdateSystemClick();
    void EditBarGoBackClick();
    void AddButtonClick(bool clearIdentification);
    void btnStep5EditSystemClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectPage();
    void connectBars();
    /// The defaults of the motor power, number of systems and efficiency.
    void showDefaultSystemValues();
    /// The page holds values of the open project, in the current power unit.
    void keepSystemValues();
    void UpdateDefaultEfficiency();
    /// The system the page describes, for system n (0 for a new one): what the page does not show (the
    /// spectrum, the integrated choke, a drive's catalogue number) stays the system's own.
    model::TSystemRecord pageRecord(int n);
    void goBackFromSystemPage();
    /// Leaves the page by its button: stores the system with `store` unless no drive matches, and stays when
    /// the user then chooses to try again.
    void storeAndGoBack(QWidget* button, const std::function<void()>& store);
    bool driveMissing() const;
    bool noDriveFoundQuestionKeepsPage();
    /// The motor power of the page in HP, as typed.
    double pageMotorHp() const;
    bool checked(std::int32_t kind) const;
    void setDefaultChoke();

    TFANFORM& form_;
    SystemList& list_;
    SystemSelection& selection_;
    /// The user changed the efficiency since the last change of motor power: a drive lookup keeps it.
    bool keepUserEfficiency_ = false;
    float motorPowerOnEnter_ = 0;
    float efficiencyOnEnter_ = 0;
};

} // namespace drelm::editor
