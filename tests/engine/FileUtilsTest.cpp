/*
 * Resolves file names to full paths through FileUtils and checks which file wins, what a miss
 * returns, and how long a found path is remembered. FileUtils is one shared instance, so the
 * fixture points it at a scratch directory and puts the old root and paths back afterwards. The
 * tests put real files on disk, look a name up, change the files or the settings, and look it up
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// A resource root with the application's search paths "LM" and "public".
class FileUtilsTest : public ::testing::Test {
protected:
    // The old settings are read before they are overwritten, because the instance outlives the
    // fixture and a later test would otherwise inherit this scratch root.
    void SetUp() override {
        m_savedRoot = m_files->getResourceRoot();
        m_savedPaths = m_files->getSearchPaths();
        m_files->setResourceRoot(m_root.path().string());
        m_files->setSearchPaths({"LM", "public"});
    }
    void TearDown() override {
        m_files->setResourceRoot(m_savedRoot);
        m_files->setSearchPaths(m_savedPaths);
    }
    // Directories come first because ofstream does not create them. The temporary stream closes at
    // the end of its statement, so the content is written out before the path is returned.
    std::string create(const std::string& relativePath) const {
        fs::path path = m_root.path() / relativePath;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "picture";
        return path.string();
    }

    testsupport::ScratchDirectory m_root{"file-utils"};
    FileUtils* m_files = FileUtils::getInstance();
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    std::string atRoot = create("a.png");
    EXPECT_EQ(m_files->fullPathForFilename("a.png"), atRoot);
    std::string inPublic = create("public/b.png");
    // Now public and the root both hold b.png, and public must win.
    create("b.png");
    EXPECT_EQ(m_files->fullPathForFilename("b.png"), inPublic);
    std::string inLm = create("LM/c.png");
    create("public/c.png");
    EXPECT_EQ(m_files->fullPathForFilename("c.png"), inLm);
    EXPECT_EQ(m_files->fullPathForFilename("/elsewhere/d.png"), "/elsewhere/d.png");
    EXPECT_EQ(m_files->fullPathForFilename("missing.png"), "missing.png");
}

TEST_F(FileUtilsTest, ANameNotFoundIsLookedForAgain) {
    EXPECT_EQ(m_files->fullPathForFilename("late.png"), "late.png");
    std::string created = create("public/late.png");
    EXPECT_EQ(m_files->fullPathForFilename("late.png"), created) << "a file created later is found";
}

TEST_F(FileUtilsTest, AFoundNameIsRememberedUntilTheSearchChanges) {
    std::string inPublic = create("public/e.png");
    ASSERT_EQ(m_files->fullPathForFilename("e.png"), inPublic);
    // Deleted without telling FileUtils, so the remembered path outlives its file.
    fs::remove(inPublic);
    EXPECT_EQ(m_files->fullPathForFilename("e.png"), inPublic) << "no second look along the paths";

    std::string inLm = create("LM/e.png");
    // These are the same two paths as before: the call itself drops remembered names, whether or
    // not the list differs.
    m_files->setSearchPaths({"LM", "public"});
    EXPECT_EQ(m_files->fullPathForFilename("e.png"), inLm) << "new search paths, new lookups";

    fs::remove(inLm);
    std::string atRoot = create("e.png");
    m_files->purgeCachedEntries();
    EXPECT_EQ(m_files->fullPathForFilename("e.png"), atRoot);

    m_files->addSearchPath("extra");
    // The root still holds e.png, so this result also shows that an added path is tried before the
    // root.
    std::string inExtra = create("extra/e.png");
    EXPECT_EQ(m_files->fullPathForFilename("e.png"), inExtra) << "adding a path forgets too";

    testsupport::ScratchDirectory otherRoot("file-utils-other");
    m_files->setResourceRoot(otherRoot.path().string());
    EXPECT_EQ(m_files->fullPathForFilename("e.png"), "e.png") << "and so does another root";
}

TEST_F(FileUtilsTest, WritingOrRemovingThroughFileUtilsForgetsWhatWasFound) {
    std::string inPublic = create("public/f.png");
    ASSERT_EQ(m_files->fullPathForFilename("f.png"), inPublic);
    // Built by hand because create() writes around FileUtils and would leave the remembered public
    // path in force.
    std::string inLm = (m_root.path() / "LM" / "f.png").string();
    fs::create_directories(m_root.path() / "LM");
    ASSERT_TRUE(m_files->writeFileAtomically(inLm, "picture"));
    EXPECT_EQ(m_files->fullPathForFilename("f.png"), inLm);
    ASSERT_TRUE(m_files->removeFile(inLm));
    EXPECT_EQ(m_files->fullPathForFilename("f.png"), inPublic);
}

}  // namespace
