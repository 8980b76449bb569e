#pragma once

#include <QString>

class QWidget;

namespace drelm::shell {

/// Every open and save dialog of the program goes through this interface, so that tests can answer them.
/// An empty result means the user cancelled.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;

    /// Filters use Qt's form: "Name (*.a *.b);;Other (*.c)"; the first one is selected.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) = 0;
    /// proposedName is a file name without folder; the dialog starts in folder and adds no extension.
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& proposedName, const QString& filter) = 0;
};

/// The platform's file dialogs.
class QtFileDialogService final : public FileDialogService {
public:
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& proposedName, const QString& filter) override;
};

} // namespace drelm::shell
