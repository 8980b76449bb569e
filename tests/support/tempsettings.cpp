#include "tempsettings.h"

#include <QDir>
#include <QSettings>

namespace drelm::test {

QString TestConfigFolder() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

void ClearTestSettings() {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Tamarel", "DRELM");
    QFile::remove(settings.fileName());
}

} // namespace drelm::test
