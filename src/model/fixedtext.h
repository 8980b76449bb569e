#pragma once

#include <QString>

namespace drelm::model {

/// Text of a fixed capacity: anything longer is cut silently, as the project's records and files expect.
template <int Capacity>
class FixedText final {
public:
    static constexpr int capacity = Capacity;

    FixedText() = default;
    FixedText(const QString& text) : text_(text.left(Capacity)) {} // NOLINT: assigning a text is the point
    FixedText(const char* text) : FixedText(QString::fromLatin1(text)) {}

    FixedText& operator=(const QString& text) {
        text_ = text.left(Capacity);
        return *this;
    }

    const QString& text() const noexcept { return text_; }
    operator const QString&() const noexcept { return text_; } // NOLINT: reads like the plain text it is
    bool isEmpty() const noexcept { return text_.isEmpty(); }
    void clear() noexcept { text_.clear(); }

    friend bool operator==(const FixedText&, const FixedText&) = default;
    friend bool operator==(const FixedText& a, const QString& b) { return a.text_ == b; }

private:
    QString text_;
};

} // namespace drelm::model
