#pragma once

#include "model/programoptions.h"

#include <memory>
#include <QDialog>

namespace Ui {
class LimInfo;
}

namespace drelm::app {

/// The IEEE 519 limits: the fixed current-distortion table and the program's voltage limits.
class TLimInfo final : public QDialog {
    Q_OBJECT

public:
    TLimInfo(const model::ProgramSettings& settings, QWidget* parent = nullptr);
    ~TLimInfo() override;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::LimInfo> ui_;
    const model::ProgramSettings& settings_;
};

} // namespace drelm::app
