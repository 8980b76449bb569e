#pragma once

#include "model/messageservice.h"

#include <deque>
#include <functional>
#include <QString>
#include <vector>

namespace drelm::test {

/// A message service for tests: records every message, answers from a script (when the script is empty,
/// through `unscripted`, or with OK or Yes, the first button) and records that the program was asked to end.
class ScriptedMessageService final : public model::MessageService {
public:
    struct Message {
        model::MessageType type;
        QString text;
        model::MessageButtons buttons;
    };

    model::MessageAnswer show(model::MessageType type, const QString& text,
                              model::MessageButtons buttons) override;
    void endProgram() override { ++endProgramCalls_; }

    /// The answers to give, in order, to the next questions.
    void answer(std::initializer_list<model::MessageAnswer> answers);

    const std::vector<Message>& messages() const noexcept { return messages_; }
    /// The texts of every message so far, for compact assertions.
    std::vector<QString> texts() const;
    int endProgramCalls() const noexcept { return endProgramCalls_; }
    void clear();

    /// Answers a question that the script does not, as a user would who is not following one.
    std::function<model::MessageAnswer(const Message&)> unscripted;

private:
    std::vector<Message> messages_;
    std::deque<model::MessageAnswer> answers_;
    int endProgramCalls_ = 0;
};

} // namespace drelm::test
