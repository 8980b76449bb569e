/*
 * Finds a control by object name inside a widget's window and checks it against a compiled-in
 * table of window, name and class entries read from controlnames.inc. ListedControl first requires
 * the name to be listed for the window. When DRELM_RECORD_CONTROL_NAMES names a file, it instead
 * appends a tab-separated line describing the lookup to that file. It then requires exactly one
 * child of that name of the requested class, and throws std::logic_error otherwise.
 */
#include "controlnames.h"

#include <QFile>
#include <QWidget>
#include <stdexcept>

namespace drelm::test {

namespace {

// clang-format off
constexpr NamedControl Controls[] = {
#include "controlnames.inc"
};
// clang-format on

QString layoutOf(const QWidget& within) {
    // The window key is the top-level window's object name, so a widget nested anywhere in a
    // window is checked against that window's entries.
    return within.window()->objectName();
}

bool listed(const QString& window, const QString& name) {
    // Linear scan over the table; its char strings are compared as Latin-1 against the QStrings.
    for (const NamedControl& control : Controls)
        if (window == QLatin1String(control.window) && name == QLatin1String(control.name))
            return true;
    return false;
}

[[noreturn]] void fail(const QString& window, const QString& name, const QString& why) {
    // The message names the control first, e.g. "control X of Y: the window has none".
    throw std::logic_error(QStringLiteral("control %1 of %2: %3").arg(name, window, why).toStdString());
}

} // namespace

std::span<const NamedControl> NamedControls() {
    return Controls;
}

QObject& ListedControl(const QWidget& within, const QString& name, const QMetaObject& type) {
    const QString window = layoutOf(within);
    // Record mode skips the list check so that a run can collect names; a file that cannot be
    // opened is passed over and the lookup goes on.
    if (const QString record = qEnvironmentVariable("DRELM_RECORD_CONTROL_NAMES"); !record.isEmpty()) {
        QFile file(record);
        if (file.open(QIODevice::Append)) {
            const QList<QObject*> found = within.findChildren<QObject*>(name);
            file.write(QStringLiteral("%1\t%2\t%3\n")
                           .arg(window, name, found.size() == 1 ? QString::fromLatin1(found.front()->metaObject()->className()) : QStringLiteral("?"))
                           .toUtf8());
        }
    } else if (!listed(window, name)) {
        fail(window, name, QStringLiteral("not in the list of named controls (tests/support/controlnames.cpp)"));
    }
    // findChildren searches every descendant of `within`, not the whole window, so a name outside
    // `within` counts as missing.
    const QList<QObject*> found = within.findChildren<QObject*>(name);
    if (found.isEmpty())
        fail(window, name, QStringLiteral("the window has none"));
    if (found.size() > 1)
        fail(window, name, QStringLiteral("the window has %1").arg(found.size()));
    // inherits() also accepts subclasses, and Control<T> relies on this check for its static_cast.
    if (!found.front()->inherits(type.className()))
        fail(window, name,
             QStringLiteral("a %1, not a %2").arg(QLatin1String(found.front()->metaObject()->className()),
                                                  QLatin1String(type.className())));
    return *found.front();
}

} // namespace drelm::test
