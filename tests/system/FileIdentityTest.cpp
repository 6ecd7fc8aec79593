// The names of one run are told apart by the file they lead to, never by how
// they are spelt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system/FileIdentity.h"
#include "runs/RunFolder.h"

namespace {

namespace fs = std::filesystem;

bool positionFileName(std::string_view name) { return name.size() > 4 && name.substr(name.size() - 4) == ".str"; }

struct CollisionCase {
    const char* what;
    std::vector<RunFile> targets;
    std::vector<RunFile> inputs;
    const char* target;  // the roles of the pair found; "" for none
    const char* other;
    bool inFolder;
};

void PrintTo(const CollisionCase& c, std::ostream* out) { *out << c.what; }

class RunFileCollisions : public RunFolder, public ::testing::WithParamInterface<CollisionCase> {};

// The folder holds MPCORB.DAT, a hard link to it, a symbolic link to it, an
// old table, a folder of position files and an empty folder "sub".
TEST_P(RunFileCollisions, AreFoundWhateverTheSpelling) {
    const CollisionCase& c = GetParam();
    writeFile("MPCORB.DAT", "catalogue");
    ASSERT_EQ(link("MPCORB.DAT", "hard.dat"), 0);
    fs::create_symlink("MPCORB.DAT", "soft.dat");
    writeFile("old.csv", "table");
    fs::create_directory("bodies");
    writeFile("bodies/433.str", "Eros");
    fs::create_directory("sub");
    std::vector<RunFile> targets = c.targets, inputs = c.inputs;
    for (RunFile& file : targets) {
        if (file.name.rfind("ABS/", 0) == 0) file.name = folder_ + file.name.substr(3);
    }
    const std::optional<RunFileCollision> found = findRunFileCollision(targets, inputs);
    if (*c.target == '\0') {
        EXPECT_FALSE(found) << found->target->role << " and " << found->other->role;
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->target->role, c.target);
    EXPECT_EQ(found->other->role, c.other);
    EXPECT_EQ(found->inFolder, c.inFolder);
}

const RunFile CATALOGUE{"--catalogue", "MPCORB.DAT"};

INSTANTIATE_TEST_SUITE_P(
    , RunFileCollisions,
    ::testing::Values(
        CollisionCase{"SameName", {{"-o", "MPCORB.DAT"}}, {CATALOGUE}, "-o", "--catalogue", false},
        CollisionCase{"DotSlash", {{"--table", "./MPCORB.DAT"}}, {CATALOGUE}, "--table", "--catalogue", false},
        CollisionCase{"DotDot", {{"-o", "sub/../MPCORB.DAT"}}, {CATALOGUE}, "-o", "--catalogue", false},
        CollisionCase{"Absolute", {{"-o", "ABS/MPCORB.DAT"}}, {CATALOGUE}, "-o", "--catalogue", false},
        CollisionCase{"SymbolicLink", {{"-o", "soft.dat"}}, {CATALOGUE}, "-o", "--catalogue", false},
        CollisionCase{"HardLink", {{"--table", "hard.dat"}}, {CATALOGUE}, "--table", "--catalogue", false},
        CollisionCase{"BackslashSpelling", {{"-o", "sub\\..\\MPCORB.DAT"}}, {CATALOGUE}, "-o", "--catalogue", false},
        CollisionCase{"TwoTargetsExisting", {{"-o", "old.csv"}, {"--table", "./old.csv"}}, {CATALOGUE}, "-o",
                      "--table", false},
        CollisionCase{"TwoNewTargets", {{"-o", "new.str"}, {"--table", "sub/../new.str"}}, {}, "-o", "--table", false},
        CollisionCase{"NewTargetsInAMissingFolder", {{"-o", "none/x.str"}, {"--table", "none/./x.str"}}, {}, "-o",
                      "--table", false},
        CollisionCase{"FileInANewSplitFolder", {{"--split", "fresh", positionFileName}, {"--table", "fresh/1.str"}},
                      {}, "--split", "--table", true},
        CollisionCase{"FileInASplitFolderThatIsThere",
                      {{"--split", "bodies", positionFileName}, {"--table", "sub/../bodies/1.str"}}, {}, "--split",
                      "--table", true},
        CollisionCase{"InputInTheSplitFolder", {{"--split", "./bodies", positionFileName}},
                      {{"--catalogue", "bodies/433.str"}}, "--split", "--catalogue", true},
        CollisionCase{"TableIsTheSplitFolder", {{"--split", "fresh", positionFileName}, {"--table", "fresh"}}, {},
                      "--split", "--table", false},
        CollisionCase{"SplitFolderIsTheCatalogue", {{"--split", "MPCORB.DAT", positionFileName}}, {CATALOGUE},
                      "--split", "--catalogue", false},
        // What the folder cannot name is no collision.
        CollisionCase{"OtherNameInTheSplitFolder",
                      {{"--split", "bodies", positionFileName}, {"--table", "bodies/table.csv"}}, {}, "", "", false},
        CollisionCase{"DifferentFiles", {{"-o", "new.str"}, {"--table", "old.csv"}}, {CATALOGUE, {"theory", "sub"}},
                      "", "", false},
        CollisionCase{"NewNameBesideAnExistingOne", {{"-o", "sub/MPCORB.DAT"}}, {CATALOGUE}, "", "", false}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return info.param.what; });

}  // namespace
