/*
 * Holds the open project's data and its active, loaded, modified and file-name state, and routes
 * every edit through setters. Each setter compares the new value with the stored one and stops
 * when they are equal. Otherwise it calls changedBy, which marks the project modified and emits
 * changed with the touched part. Whole-project operations (startNew, open, close, saved) replace
 * data or state, clear the modified flag and emit stateChanged. The systems vector is kept grouped
 * by category: add, update and reorder all place systems through endOfCategory or check the order.
 */
#include "project.h"

#include <algorithm>
#include <set>

namespace drelm::model {

namespace {

/// Applies `use` to the record's text field of that name, whatever its capacity.
template <typename Record, typename Use>
decltype(auto) withText(Record& record, Project::Text field, Use use) {
    using T = Project::Text;
    // UtilityName, and any value outside the enum, leave the switch and reach the final return, so
    // every path yields a field.
    switch (field) {
    case T::ProjectName: return use(record.ProjectName);
    case T::Contact: return use(record.Contact);
    case T::Company: return use(record.Company);
    case T::Title: return use(record.Title);
    case T::Address: return use(record.Address);
    case T::City: return use(record.City);
    case T::State: return use(record.State);
    case T::Zip: return use(record.Zip);
    case T::Country: return use(record.Country);
    case T::AreaCode: return use(record.AreaCode);
    case T::Telephone: return use(record.Telephone);
    case T::Fax: return use(record.Fax);
    case T::Email: return use(record.Email);
    // The generic lambda is instantiated for each field type, and decltype(auto) passes its result
    // back unchanged.
    case T::UtilityName: break;
    }
    return use(record.UtilityName);
}

template <typename Record>
auto& valueField(Record& record, Project::Value field) {
    using V = Project::Value;
    // The function returns a reference, so setValue writes through it into the record.
    // ExistingIrms and unlisted values fall to the last return.
    switch (field) {
    case V::UtilityKva: return record.UtilityKva;
    case V::UtilityVoltage: return record.UtilityVoltage;
    case V::UtilityImpedance: return record.UtilityImpedance;
    case V::UtilityIsc: return record.UtilityIsc;
    case V::UserKva: return record.UserKva;
    case V::UserVoltage: return record.UserVoltage;
    case V::UserImpedance: return record.UserImpedance;
    case V::UserIsc: return record.UserIsc;
    case V::SourceFrequency: return record.SourceFrequency;
    case V::ExistingVthd: return record.ExistingVthd;
    case V::ExistingIthd: return record.ExistingIthd;
    case V::ExistingIrms: break;
    }
    return record.ExistingIrms;
}

int categoryOf(const ProjectSystem& system) {
    return SystemCategory(system.Record.ApplicationType);
}

} // namespace

Project::Project(QObject* parent) : QObject(parent), data_(NewProjectData(false)) {}

const ProjectSystem* Project::system(int number) const noexcept {
    // Linear search by Number; numbers are unique because nextSystemNumber always exceeds the
    // highest in use.
    const auto found = std::ranges::find(data_.Systems, number, &ProjectSystem::Number);
    return found == data_.Systems.end() ? nullptr : &*found;
}

int Project::positionOf(int number) const noexcept {
    const auto found = std::ranges::find(data_.Systems, number, &ProjectSystem::Number);
    return found == data_.Systems.end() ? -1 : static_cast<int>(found - data_.Systems.begin());
}

QString Project::text(Text field) const {
    return withText(data_.Record, field, [](const auto& text) { return text.text(); });
}

float Project::value(Value field) const noexcept {
    return valueField(data_.Record, field);
}

void Project::startNew(bool MetricUnits) {
    // replace emits changed(Whole) before stateChanged, so listeners of the state see the new
    // data.
    replace(NewProjectData(MetricUnits));
    fileName_.clear();
    loaded_ = false;
    active_ = true;
    setModified(false);
    emit stateChanged();
}

void Project::open(ProjectData data, const QString& fileName) {
    replace(std::move(data));
    fileName_ = fileName;
    loaded_ = true;
    active_ = true;
    setModified(false);
    emit stateChanged();
}

// Only the file name, the active flag and the modified flag change here; data_ and loaded_ stay as
// they were.
void Project::close() {
    fileName_.clear();
    active_ = false;
    setModified(false);
    emit stateChanged();
}

void Project::saved(const QString& fileName) {
    fileName_ = fileName;
    setModified(false);
    emit stateChanged();
}

void Project::setLoaded(bool loaded) {
    // stateChanged fires only on an actual change of the flag.
    if (std::exchange(loaded_, loaded) != loaded)
        emit stateChanged();
}

void Project::markModified() {
    setModified(true);
}

void Project::replace(ProjectData data) {
    data_ = std::move(data);
    emit changed(Part::Whole);
}

void Project::setModified(bool modified) {
    // modifiedChanged is emitted only on a transition, so repeated edits after the first emit
    // nothing more.
    if (std::exchange(modified_, modified) != modified)
        emit modifiedChanged(modified);
}

void Project::changedBy(Part part) {
    setModified(true);
    emit changed(part);
}

void Project::setText(Text field, const QString& text) {
    // The stored text is compared before and after the assignment. An assignment that leaves the
    // field holding what it held, whatever its type does with the text, marks nothing.
    const bool changed = withText(data_.Record, field, [&text](auto& stored) {
        const QString before = stored.text();
        stored = text;
        return stored.text() != before;
    });
    if (changed)
        changedBy(Part::Texts);
}

void Project::setNotes(const QString& notes) {
    if (data_.Notes == notes)
        return;
    data_.Notes = notes;
    changedBy(Part::Notes);
}

void Project::setValue(Value field, float value) {
    float& stored = valueField(data_.Record, field);
    // The comparison uses exact float equality.
    if (stored == value)
        return;
    stored = value;
    changedBy(Part::Supply);
}

void Project::setTransformerSpecMode(std::int32_t mode) {
    if (data_.Record.TransformerSpecMode == mode)
        return;
    data_.Record.TransformerSpecMode = mode;
    changedBy(Part::Supply);
}

void Project::editRecord(Part part, const std::function<void(TProjectRecord&)>& edit) {
    // The edit runs on a copy, so a command that leaves every field as it was marks nothing and
    // emits nothing.
    TProjectRecord record = data_.Record;
    edit(record);
    if (record == data_.Record)
        return;
    data_.Record = record;
    changedBy(part);
}

void Project::useDefaultUtilityTransformer() {
    // The defaults come from a fresh project with this project's unit. Only the four utility
    // fields are taken, and editRecord reports Supply only if one of them differed.
    const TProjectRecord defaults = NewProjectData(data_.MetricUnits).Record;
    editRecord(Part::Supply, [&defaults](TProjectRecord& record) {
        record.UtilityKva = defaults.UtilityKva;
        record.UtilityVoltage = defaults.UtilityVoltage;
        record.UtilityImpedance = defaults.UtilityImpedance;
        record.UtilityIsc = defaults.UtilityIsc;
    });
}

std::vector<ProjectSystem>::iterator Project::find(int number) {
    return std::ranges::find(data_.Systems, number, &ProjectSystem::Number);
}

std::vector<ProjectSystem>::iterator Project::endOfCategory(int category) {
    // This relies on Systems being sorted by category. With categories [0,1,1,2], category 1 gives
    // the iterator at index 3, so an insert lands before the twelve-pulse system. Category -1
    // gives the first system whose category is 0 or more.
    return std::ranges::find_if(data_.Systems, [category](const ProjectSystem& s) { return categoryOf(s) > category; });
}

int Project::nextSystemNumber() const noexcept {
    // For systems 1, 2, 3, removing 2 still gives 4, while removing 3 gives 3 again.
    const auto highest = std::ranges::max_element(data_.Systems, {}, &ProjectSystem::Number);
    return highest == data_.Systems.end() ? 1 : highest->Number + 1;
}

int Project::addSystem(const TSystemRecord& record) {
    const int number = nextSystemNumber();
    // The number is taken before the insert, which does not change the highest number anyway.
    data_.Systems.insert(endOfCategory(SystemCategory(record.ApplicationType)), ProjectSystem{number, record});
    changedBy(Part::Systems);
    return number;
}

void Project::updateSystem(int number, const TSystemRecord& record) {
    const auto found = find(number);
    if (found == data_.Systems.end() || found->Record == record)
        return;
    // Within one category the system is replaced in place and keeps its position.
    if (SystemCategory(found->Record.ApplicationType) == SystemCategory(record.ApplicationType)) {
        found->Record = record;
    } else {
        // The erase comes before endOfCategory because erase invalidates iterators. The system
        // keeps its number when it moves.
        data_.Systems.erase(found);
        data_.Systems.insert(endOfCategory(SystemCategory(record.ApplicationType)), ProjectSystem{number, record});
    }
    changedBy(Part::Systems);
}

void Project::removeSystem(int number) {
    const auto found = find(number);
    if (found == data_.Systems.end())
        return;
    data_.Systems.erase(found);
    changedBy(Part::Systems);
}

bool Project::reorderSystems(const std::vector<int>& numbers) {
    // A differing count or any repeated number rejects the order; std::set drops the duplicates,
    // so its size shrinks.
    if (numbers.size() != data_.Systems.size() || std::set<int>(numbers.begin(), numbers.end()).size() != numbers.size())
        return false;
    std::vector<ProjectSystem> ordered;
    ordered.reserve(numbers.size());
    for (const int number : numbers) {
        const ProjectSystem* found = system(number);
        // The categories must not decrease along the list. With system 2 of category 1 and system
        // 1 of category 0, the order {2, 1} returns false.
        if (found == nullptr || (!ordered.empty() && categoryOf(ordered.back()) > categoryOf(*found)))
            return false;
        ordered.push_back(*found);
    }
    // The same order is accepted without marking the project changed.
    if (ordered == data_.Systems)
        return true;
    data_.Systems = std::move(ordered);
    changedBy(Part::Systems);
    return true;
}

} // namespace drelm::model
