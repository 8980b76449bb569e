#pragma once

#include "findcontrol.h"

#include <cstdint>
#include <functional>
#include <QObject>

namespace drelm::editor {

class SystemList;
class SystemSelection;
class TFANFORM;

/// The page of step 3 that adds a system or edits the current one: its kind, the motor power that finds the
/// drive, the efficiency, and the bars that add, update or go back.
class SystemPage : public QObject {
    Q_OBJECT

public:
    SystemPage(TFANFORM& form, SystemList& list, SystemSelection& selection);

    /// Opens the page on the current system.
    void EditSelectedSystem(bool Quiet);
    std::int32_t GetApplicationType();
    void Set_Application_Type(std::int32_t Code);
    void AppTypeChange2();
    void AppTypeChange();
    void VoltageClassChange4();
    void A109Enter();
    void A109Exit();
    void A110Exit();
    void A112Enter();
    void A112Exit();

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
    void goBackFromSystemPage();
    /// Leaves the page by its button: stores the system with `store` unless no drive matches, and stays when
    /// the user then chooses to try again.
    void storeAndGoBack(const char* button, const std::function<void()>& store);
    bool driveMissing() const;
    bool noDriveFoundQuestionKeepsPage();
    /// The motor power of the page in HP, as typed.
    double pageMotorHp() const;

    TFANFORM& form_;
    SystemList& list_;
    SystemSelection& selection_;
    ControlCache controls_;
};

} // namespace drelm::editor
