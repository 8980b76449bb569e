#include "filedialogservice.h"

#include <QDir>
#include <QFileDialog>

namespace drelm::shell {

QString QtFileDialogService::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtFileDialogService::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& proposedName, const QString& filter) {
    // The program checks the extension and asks before replacing a file itself.
    return QFileDialog::getSaveFileName(parent, caption, QDir(folder).filePath(proposedName), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace drelm::shell
