#pragma once

#include <ostream>
#include <QString>

// Failure messages show texts as text rather than as UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
