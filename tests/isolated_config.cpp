// Every test program keeps the editor's own settings (plandex.conf, with its recent files)
// in a folder of its own, made when the program starts and removed when it ends: tests run
// side by side would otherwise read each other's recent files, and an open prompt would
// start from a file another test left there.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

struct IsolatedConfig {
    std::string dir;
    pid_t owner = getpid();
    IsolatedConfig() {
        char name[] = "/tmp/plandex_test_config_XXXXXX";
        if (!mkdtemp(name)) return;  // the folder the test run names stays in use
        dir = name;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~IsolatedConfig() {
        // A child that ends through exit() (a death test, a forked editor) leaves the
        // folder to the program that made it.
        if (dir.empty() || getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const IsolatedConfig isolated_config;

}  // namespace
