/*
 * Answers the program's file dialogs from a queue and records the caption, folder, proposed name
 * and filter of each dialog it is asked for.
 */
#include "scriptedfiledialogs.h"

namespace drelm::test {

QString ScriptedFileDialogs::next() {
    // Once the queue is empty, the unscripted handler, when set, answers for the latest dialog;
    // otherwise the empty answer stands for a cancelled dialog.
    if (answers_.empty())
        return unscripted ? unscripted(dialogs_.back()) : QString();
    QString fileName = answers_.front();
    answers_.pop_front();
    return fileName;
}

QString ScriptedFileDialogs::getOpenFileName(QWidget*, const QString& caption, const QString& folder,
                                             const QString& filter) {
    // Recorded before answering so that next() can pass this dialog to the handler; open dialogs
    // carry no proposed name.
    dialogs_.push_back({caption, folder, {}, filter});
    return next();
}

QString ScriptedFileDialogs::getSaveFileName(QWidget*, const QString& caption, const QString& folder,
                                             const QString& proposedName, const QString& filter) {
    dialogs_.push_back({caption, folder, proposedName, filter});
    return next();
}

} // namespace drelm::test
