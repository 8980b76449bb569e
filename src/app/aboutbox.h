#pragma once

#include <memory>
#include <QDialog>

namespace Ui {
class AboutBox;
}

namespace drelm::app {

class FailureHandler;

/// The About window. Creating it installs the program's handler for failures no one else catches.
class TAboutBox final : public QDialog {
    Q_OBJECT

public:
    TAboutBox(FailureHandler& failures, QWidget* parent = nullptr);
    ~TAboutBox() override;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::AboutBox> ui_;
};

} // namespace drelm::app
