#pragma once

#include <QHash>
#include <QPointer>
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

/// FindControl for code that asks for the same controls again and again: a search through the whole
/// window costs more than the work most handlers do.
class ControlCache {
public:
    explicit ControlCache(const QWidget& window) : window_(window) {}

    template <typename T = QWidget>
    T* get(const QString& name) {
        QPointer<QObject>& cached = controls_[name];
        if (cached.isNull())
            cached = FindControl<T>(window_, name);
        if (auto* control = qobject_cast<T*>(cached.data()))
            return control;
        throw std::logic_error("The editor control " + name.toStdString() + " has another type");
    }

    template <typename T = QWidget>
    T* get(const char* name) {
        return get<T>(QString::fromLatin1(name));
    }

private:
    const QWidget& window_;
    QHash<QString, QPointer<QObject>> controls_;
};

} // namespace drelm::editor
