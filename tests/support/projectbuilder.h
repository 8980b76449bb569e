#pragma once

#include "model/messageservice.h"
#include "model/projectdata.h"

#include <optional>
#include <QString>
#include <vector>

namespace drelm::test {

/// The supply, the pre-existing load and the notes of a project as the editor's fields show them, in the order
/// of the utility page: the transformer mode, utility kVA, voltage, %Z and Isc, customer kVA, voltage, %Z and
/// Isc, the frequency, the pre-existing load's voltage THD, current THD and RMS current, then the notes. The
/// defaults are a new project's.
struct SupplyFields {
    int KVA_ISC = 0;
    QString A101 = QStringLiteral("50000");
    QString A102 = QStringLiteral("13800");
    QString A103 = QStringLiteral("8.00");
    QString A104 = QStringLiteral("10000");
    QString A105 = QStringLiteral("1500");
    QString A106D = QStringLiteral("480");
    QString A107 = QStringLiteral("5.75");
    QString A108 = QStringLiteral("10000");
    QString A111D = QStringLiteral("60");
    QString A114 = QStringLiteral("0.0");
    QString A115 = QStringLiteral("0.0");
    QString A116 = QStringLiteral("0");
    QString Notes;
};

/// Puts the fields' values into the project.
void SetSupply(model::ProjectData& project, const SupplyFields& fields);

/// A project of those systems, numbered 1, 2 ... in their order, with the supply of the fields.
model::ProjectData ProjectOf(const std::vector<model::TSystemRecord>& systems, const SupplyFields& fields = {},
                             bool metricUnits = false);

/// A project file as the program's reader reads it and the program opens it; nothing (with the reader's
/// messages) when it cannot be read.
std::optional<model::ProjectData> ReadAsOpened(const QString& fileName, model::MessageService& messages);

} // namespace drelm::test
