#pragma once

#include <QString>

namespace drelm::model {

/// Text of a fixed capacity: anything longer is cut silently, as the project's records and files expect.
template <int Capacity>
class FixedText final {
public:
    static constexpr int capacity = Capacity;

    FixedText() = default;
    FixedText(const QString& text) : text_(cut(text)) {} // NOLINT: assigning a text is the point
    FixedText(const char* text) : FixedText(QString::fromLatin1(text)) {}

    FixedText& operator=(const QString& text) {
        text_ = cut(text);
        return *this;
    }

    const QString& text() const noexcept { return text_; }
    operator const QString&() const noexcept { return text_; } // NOLINT: reads like the plain text it is
    bool isEmpty() const noexcept { return text_.isEmpty(); }
    void clear() noexcept { text_.clear(); }

    friend bool operator==(const FixedText&, const FixedText&) = default;
    friend bool operator==(const FixedText& a, const QString& b) { return a.text_ == b; }

private:
    /// The capacity counts UTF-16 units; a character of two units that would be cut in half is left out
    /// whole, so that the text stays valid and saves as it reads.
    static QString cut(const QString& text) {
        if (text.size() > Capacity && text[Capacity - 1].isHighSurrogate())
            return text.left(Capacity - 1);
        return text.left(Capacity);
    }

    QString text_;
};

} // namespace drelm::model
