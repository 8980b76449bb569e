#include "scriptedmessageservice.h"

namespace drelm::test {

using model::MessageAnswer;
using model::MessageButtons;

namespace {

MessageAnswer firstButton(MessageButtons buttons) {
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
}

} // namespace

MessageAnswer ScriptedMessageService::show(model::MessageType type, const QString& text,
                                           MessageButtons buttons) {
    messages_.push_back({type, text, buttons});
    if (answers_.empty())
        return unscripted ? unscripted(messages_.back()) : firstButton(buttons);
    const MessageAnswer next = answers_.front();
    answers_.pop_front();
    return next;
}

void ScriptedMessageService::answer(std::initializer_list<MessageAnswer> answers) {
    answers_.insert(answers_.end(), answers);
}

std::vector<QString> ScriptedMessageService::texts() const {
    std::vector<QString> result;
    for (const Message& message : messages_)
        result.push_back(message.text);
    return result;
}

void ScriptedMessageService::clear() {
    messages_.clear();
    answers_.clear();
    endProgramCalls_ = 0;
}

} // namespace drelm::test
