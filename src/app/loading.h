#pragma once

#include <memory>
#include <QWidget>

namespace Ui {
class LOADING;
}

namespace drelm::app {

/// The splash window shown while the program starts; a click on its picture hides it.
class TLOADING final : public QWidget {
    Q_OBJECT

public:
    explicit TLOADING(QWidget* parent = nullptr);
    ~TLOADING() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::LOADING> ui_;
};

} // namespace drelm::app
