#pragma once

#include <QObject>
#include <QString>
#include <span>

class QWidget;

namespace drelm::test {

/// A control that tests find by its object name: the layout of the window it belongs to ("TFANFORM", "Form1",
/// "MULTIP", ...), its name and the class it is made of.
struct NamedControl {
    const char* window;
    const char* name;
    const char* className;
};

/// Every control of the program's windows that tests find by name, once. The names are those the windows'
/// layouts give their controls, which the tests and the help rely on; ControlNamesTest shows that each
/// window still has each of its names, once and of its class.
std::span<const NamedControl> NamedControls();

/// Why the control of that name in `within` is not one control of the class `className` (or of a class made
/// from it); empty when it is.
QString ControlFault(const QWidget& within, const QString& name, const char* className);

/// The listed control of that name in the window `within` belongs to, searched for in `within`. A lookup that
/// cannot be what the test means fails loudly: it throws, naming the control, when the name is not listed
/// for that window, or `within` has none of it, more than one, or one of another type than `type`.
QObject& ListedControl(const QWidget& within, const QString& name, const QMetaObject& type);

template <typename T>
T* Control(const QWidget& within, const QString& name) {
    return static_cast<T*>(&ListedControl(within, name, T::staticMetaObject));
}

template <typename T>
T* Control(const QWidget& within, const char* name) {
    return Control<T>(within, QString::fromLatin1(name));
}

} // namespace drelm::test
