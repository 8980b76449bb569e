#pragma once

#include "projectdata.h"

#include <functional>
#include <QObject>
#include <QString>
#include <vector>

namespace drelm::model {

/// The open project: the one owner of every value its file keeps, of whether they changed since it was
/// opened or saved, and of the file it belongs to. Every change goes through it and is announced; a change
/// that leaves a value as it was changes nothing and marks nothing.
class Project final : public QObject {
    Q_OBJECT

public:
    /// What a change touched.
    enum class Part { Texts, Notes, Supply, Systems, Whole };
    /// The texts of the project record, in the order of its fields.
    enum class Text {
        ProjectName, Contact, Company, Title, Address, City, State, Zip, Country, AreaCode, Telephone, Fax,
        Email, UtilityName
    };
    /// The numbers of the supply and the pre-existing load.
    enum class Value {
        UtilityKva, UtilityVoltage, UtilityImpedance, UtilityIsc, UserKva, UserVoltage, UserImpedance, UserIsc,
        SourceFrequency, ExistingVthd, ExistingIthd, ExistingIrms
    };

    explicit Project(QObject* parent = nullptr);

    const ProjectData& data() const noexcept { return data_; }
    const TProjectRecord& record() const noexcept { return data_.Record; }
    const std::vector<ProjectSystem>& systems() const noexcept { return data_.Systems; }
    int systemCount() const noexcept { return static_cast<int>(data_.Systems.size()); }
    /// The system of that number, or null.
    const ProjectSystem* system(int number) const noexcept;
    /// The system's place in the tree order, or -1.
    int positionOf(int number) const noexcept;
    QString text(Text field) const;
    float value(Value field) const noexcept;

    /// A project is open (New, Open, a recent file, a hand-over).
    bool isActive() const noexcept { return active_; }
    /// Changed since it was started, opened or saved.
    bool isModified() const noexcept { return modified_; }
    /// It came from a file (or was taken up again) rather than started new.
    bool isLoaded() const noexcept { return loaded_; }
    /// The file it was opened from or saved to; empty before its first save.
    const QString& fileName() const noexcept { return fileName_; }

    // The project as a whole: none of these marks it changed.
    void startNew(bool MetricUnits);
    void open(ProjectData data, const QString& fileName);
    void close();
    /// It was written to the file, which it belongs to from now on.
    void saved(const QString& fileName);
    void setLoaded(bool loaded);
    /// Marks the project changed (a change the user made in a way no setter sees, such as a project taken
    /// up from its recovered file).
    void markModified();

    // The user's changes.
    void setText(Text field, const QString& text);
    void setNotes(const QString& notes);
    void setValue(Value field, float value);
    /// 0: kVA, voltage and %Z given; 1: voltage, %Z and short-circuit current given.
    void setTransformerSpecMode(std::int32_t mode);
    /// Several values of the project record changed as one: a command such as Restore or Clear.
    void editRecord(Part part, const std::function<void(TProjectRecord&)>& edit);
    /// The utility transformer a project without PCC1 is calculated with: the parameter lists' defaults.
    void useDefaultUtilityTransformer();
    /// The number the next system added gets: one more than the highest in use.
    int nextSystemNumber() const noexcept;
    /// Adds a system at the end of its category and returns its number.
    int addSystem(const TSystemRecord& record);
    /// Replaces a system; one whose category changes moves to the end of its new category.
    void updateSystem(int number, const TSystemRecord& record);
    void removeSystem(int number);
    /// Puts the systems into the given order of their numbers, which must name each system once and keep the
    /// categories together; false, changing nothing, otherwise.
    bool reorderSystems(const std::vector<int>& numbers);

signals:
    /// A value of the project changed.
    void changed(model::Project::Part part);
    void modifiedChanged(bool modified);
    /// The project was started, opened, closed or saved, or its file or loaded state changed.
    void stateChanged();

private:
    void replace(ProjectData data);
    void setModified(bool modified);
    /// Marks and announces a change of the project's values.
    void changedBy(Part part);
    std::vector<ProjectSystem>::iterator find(int number);
    /// Where a system of this category goes when it is added to its category: after its last system.
    std::vector<ProjectSystem>::iterator endOfCategory(int category);

    ProjectData data_;
    bool active_ = false;
    bool modified_ = false;
    bool loaded_ = false;
    QString fileName_;
};

} // namespace drelm::model
