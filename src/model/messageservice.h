#pragma once

#include <QString>

namespace drelm::model {

enum class MessageType { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesAbort, YesNoAbort, YesCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Abort };

/// Every modal message of the program goes through this interface, so that tests can read the texts and
/// answer the questions. The program's own implementation shows real message boxes.
class MessageService {
public:
    virtual ~MessageService() = default;

    /// Shows a modal message and returns the button the user chose.
    virtual MessageAnswer show(MessageType type, const QString& text, MessageButtons buttons) = 0;

    /// Ends the program at once, without the save question. The program's implementation does not return;
    /// a test's implementation records the call and returns, so callers stop what they were doing.
    virtual void endProgram() = 0;

    void error(const QString& text) { show(MessageType::Error, text, MessageButtons::Ok); }
    void warning(const QString& text) { show(MessageType::Warning, text, MessageButtons::Ok); }
    void information(const QString& text) { show(MessageType::Information, text, MessageButtons::Ok); }
};

} // namespace drelm::model
