// The layer check on a small tree of its own: a header that declares what a source of
// another name defines (as the libraries' symbols say) makes one unit with that source, so
// a loop behind it fails; names that the header does not declare, and symbols that are
// everybody's, join nothing. The libraries' symbols come from a stand-in for nm.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "temp_dir.h"

namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(LayerCheck, ALoopBehindAHeaderOfAnotherNameFailsWithItsUnits) {
    struct Case {
        const char* what;
        const char* x_header;  // a/x.h
        const char* listing;   // what nm says a/y.cpp's object defines ("" : no libraries given)
        int status;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"without the libraries a unit is a header and its source", "int x_count();\n", "", 0, {}},
        {"y.cpp defines what x.h declares",
         "int x_count();\n",
         "T _Z7x_countv",
         1,
         {"error: cycle of 2 units: a/x+a/y a/z\n", "for example a/x+a/y -> a/z -> a/x+a/y\n",
          "a/x+a/y: a/y.cpp defines what a/x.h declares (x_count)\n", "a/z.cpp:1: #include \"a/x.h\"\n",
          "a/y.cpp:1: #include \"a/z.h\"\n"}},
        {"a member defined there",
         "struct Counter {\n    int count();\n};\n",
         "T _ZN7Counter5countEv",
         1,
         {"a/x+a/y: a/y.cpp defines what a/x.h declares (count)\n"}},
        {"a weak symbol is every user's", "int x_count();\n", "W _Z7x_countv", 0, {}},
        {"a parameter's name is no declaration", "void take(int x_count);\n", "T _Z7x_countv", 0, {}},
        {"nor a name an inline body calls",
         "inline int twice() { return x_count() * 2; }\n",
         "T _Z7x_countv",
         0,
         {}},
        {"nor a member of another class",
         "struct Other {\n    int count();\n};\n",
         "T _ZN7Counter5countEv",
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir scratch("layers");
        const std::filesystem::path root = scratch.path();
        write(root / "a/x.h", std::string("#pragma once\n") + c.x_header);
        write(root / "a/y.h", "#pragma once\nint y_value();\n");
        write(root / "a/y.cpp", "#include \"a/z.h\"\nint y_value() { return z_value(); }\n");
        write(root / "a/z.h", "#pragma once\nint z_value();\n");
        write(root / "a/z.cpp", "#include \"a/x.h\"\nint z_value() { return 1; }\n");
        std::vector<std::string> args = {root.string(), "a=a"};
        if (*c.listing) {
            const std::filesystem::path nm = root / "nm";
            // Called as: nm -A -g --defined-only LIBRARY
            write(nm, std::string("#!/bin/sh\necho \"$4:y.cpp.o:0000000000000000 ") + c.listing + "\"\n");
            ASSERT_EQ(chmod(nm.c_str(), 0755), 0);
            args.push_back(nm.string());
            args.push_back("a=" + (root / "liba.a").string());
        }
        const e2e::Run r = e2e::run_in(PLANDEX_CHECK_LAYERS, root.string(), "", args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& line : c.said)
            EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    }
}

TEST(LayerCheck, ALibraryThatCannotBeListedIsAFailureOfItsOwn) {
    TempDir scratch("layers");
    const std::filesystem::path root = scratch.path();
    write(root / "a/x.h", "#pragma once\nint x_count();\n");
    const e2e::Run r = e2e::run_in(PLANDEX_CHECK_LAYERS, root.string(), "",
                                   {root.string(), "a=a", "/bin/false", "a=" + (root / "liba.a").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/bin/false cannot list the symbols of " + (root / "liba.a").string()),
              std::string::npos)
        << r.err;
}

}  // namespace
