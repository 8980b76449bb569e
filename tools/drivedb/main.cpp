// Writes the drive database: simulates every catalogue model and writes one file per voltage class. With
// --reference-table it prints the documentation's reference table instead.

#include "databasefile.h"
#include "drivecatalogue.h"
#include "modelsimulation.h"
#include "referencetable.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

struct Options {
    bool referenceTable = false;
    std::filesystem::path folder;
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
};

int Usage() {
    std::cerr << "usage: drelm_drivedb [--jobs N] OUTPUT-FOLDER\n       drelm_drivedb --reference-table\n";
    return EXIT_FAILURE;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--reference-table") {
            options.referenceTable = true;
        } else if (argument == "--jobs" && k + 1 < argc) {
            options.jobs = std::stoi(argv[++k]);
        } else if (options.folder.empty() && !argument.starts_with("-")) {
            options.folder = argument;
        } else {
            return false;
        }
    }
    return options.referenceTable != !options.folder.empty();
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
