#pragma once

#include "model/filedialogservice.h"

class QWidget;

namespace drelm::shell {

/// File dialogs as the toolkit's modal dialogs over the given parent window.
class QtFileDialogService final : public model::FileDialogService {
public:
    explicit QtFileDialogService(QWidget* parent = nullptr) noexcept : parent_(parent) {}

    QString getSaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override;
    QString getOpenFileName(const QString& caption, const QString& folder, const QString& filter) override;

private:
    QWidget* parent_;
};

} // namespace drelm::shell
