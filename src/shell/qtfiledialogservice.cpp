#include "qtfiledialogservice.h"

#include <QFileDialog>

namespace drelm::shell {

QString QtFileDialogService::getSaveFileName(const QString& caption, const QString& proposedPath,
                                             const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, caption, proposedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtFileDialogService::getOpenFileName(const QString& caption, const QString& folder,
                                             const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

} // namespace drelm::shell
