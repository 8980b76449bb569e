// Writes the drive database: simulates every catalogue model and writes one file per voltage class. With
// --reference-table it prints the documentation's reference table instead; with --check it loads a database
// the way the program does and compares what the program shows for every catalogue model with simulations.

#include "databasefile.h"
#include "distortioncheck.h"
#include "drivecatalogue.h"
#include "model/drivedatabase.h"
#include "model/messageservice.h"
#include "model/programstate.h"
#include "modelsimulation.h"
#include "referencetable.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Options {
    bool referenceTable = false;
    bool check = false;
    std::filesystem::path folder;
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
};

int Usage() {
    std::cerr << "usage: drelm_drivedb [--jobs N] OUTPUT-FOLDER\n"
                 "       drelm_drivedb [--jobs N] --check DATABASE-FOLDER\n"
                 "       drelm_drivedb --reference-table\n";
    return EXIT_FAILURE;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--reference-table") {
            options.referenceTable = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--jobs" && k + 1 < argc) {
            options.jobs = std::stoi(argv[++k]);
        } else if (options.folder.empty() && !argument.starts_with("-")) {
            options.folder = argument;
        } else {
            return false;
        }
    }
    return options.referenceTable != !options.folder.empty() && !(options.referenceTable && options.check);
}

std::size_t WriteClass(double voltageClass, const Options& options) {
    using namespace drelm::drivedb;
    const std::vector<SimulatedModel> models = SimulateModels(CatalogueOfClass(voltageClass), options.jobs);
    const std::filesystem::path path = options.folder / DatabaseFileName(voltageClass);
    std::ofstream file(path, std::ios::binary);
    file << DatabaseFileText(voltageClass, models);
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
    std::size_t entries = 0;
    for (const SimulatedModel& model : models) {
        entries += model.entries.size();
    }
    std::cout << path.string() << ": " << models.size() << " models, " << entries << " entries\n";
    return entries;
}

/// Every message of the loader is a failure of the check.
class FailingMessageService final : public drelm::model::MessageService {
public:
    drelm::model::MessageAnswer show(drelm::model::MessageType, const QString& text,
                                     drelm::model::MessageButtons) override {
        throw std::runtime_error("the database does not load: " + text.toStdString());
    }
    void endProgram() override { throw std::runtime_error("the loader ended the program"); }
};

int CheckDatabase(const Options& options) {
    using namespace drelm::drivedb;
    auto globals = std::make_unique<drelm::model::ProgramState>();
    globals->ProgramDir = QString::fromStdString(options.folder.string());
    FailingMessageService messages;
    drelm::model::LoadDriveDatabase(*globals, messages);
    if (!globals->Drives.DriveDatabaseLoaded) {
        throw std::runtime_error("no database in " + options.folder.string());
    }
    std::vector<DriveModel> models;
    for (const double voltageClass : VoltageClasses()) {
        const std::vector<DriveModel> catalogue = CatalogueOfClass(voltageClass);
        models.insert(models.end(), catalogue.begin(), catalogue.end());
    }
    const std::vector<ModelCheck> checks = CheckModels(globals->Drives.DriveTable, models, options.jobs);
    std::cout << CheckReport(checks);
    return AllWithinAllowedDeviation(checks) ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return Usage();
    }
    try {
        if (options.referenceTable) {
            std::cout << drelm::drivedb::ReferenceTable();
            return EXIT_SUCCESS;
        }
        if (options.check) {
            return CheckDatabase(options);
        }
        const auto start = std::chrono::steady_clock::now();
        std::size_t entries = 0;
        for (const double voltageClass : drelm::drivedb::VoltageClasses()) {
            entries += WriteClass(voltageClass, options);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::cout << entries << " entries in " << elapsed.count() << " s\n";
    } catch (const std::exception& error) {
        std::cerr << "drelm_drivedb: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
