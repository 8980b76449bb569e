#pragma once

#include <QObject>

namespace drelm::model {

class Project;
class ProgramSettings;

/// Specify PCC1 switched off, wherever it is switched (step 2 or Program Setup, the editor shown or not), gives
/// the open project the default utility transformer, which the calculation and the report then use. A project
/// opened while PCC1 is off keeps its own: only the switch changes it.
class Pcc1Rule final : public QObject {
    Q_OBJECT

public:
    Pcc1Rule(const ProgramSettings& settings, Project& project, QObject* parent = nullptr);

private:
    bool enabled_;
};

} // namespace drelm::model
