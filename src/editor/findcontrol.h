#pragma once

#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace drelm::editor {

/// The window's control of that object name and type. Every name the code asks for is in the window's
/// layouts, so a missing one is a fault of the program, reported with its name.
template <typename T>
T* FindControl(const QWidget& window, const QString& name) {
    if (auto* control = window.findChild<T*>(name))
        return control;
    throw std::logic_error("The editor window has no control " + name.toStdString());
}

template <typename T>
T* FindControl(const QWidget& window, const char* name) {
    return FindControl<T>(window, QString::fromLatin1(name));
}

} // namespace drelm::editor
