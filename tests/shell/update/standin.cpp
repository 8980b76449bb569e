// Stands in for the program after an update: it leaves a mark in its own folder and ends.
#include <filesystem>
#include <fstream>

int main() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::ofstream(self.parent_path() / "standin-started") << "started\n";
    return 0;
}
