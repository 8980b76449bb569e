#pragma once

#include "shellcontext.h"

#include <memory>
#include <QDialog>
#include <QImage>

namespace Ui {
class CLG;
}

namespace drelm::app {

/// The company-logo window: shows the logo picture and lets the user pick another one.
class TCLG final : public QDialog {
    Q_OBJECT

public:
    TCLG(ShellContext& context, QWidget* parent = nullptr);
    ~TCLG() override;

    void FormShow();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    /// Cancel, Escape and closing the window all give up the choice: the logo chosen before comes back.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Shows LogoFileName in the preview; an unreadable picture is reported and leaves nothing loaded.
    void loadLogo();

    std::unique_ptr<Ui::CLG> ui_;
    ShellContext& context_;
};

/// Open-dialog filter of the pictures a logo may be.
extern const char* const LogoFileFilter;

/// The logo picture read for a preview of `shownSize`, as the report reads it for its frame (so that what the
/// preview shows, the report prints). Null when the file holds no picture.
QImage ReadLogoPreview(const QString& fileName, const QSize& shownSize);

} // namespace drelm::app
