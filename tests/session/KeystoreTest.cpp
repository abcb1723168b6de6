/*
 * Checks how the Keystore looks after its key file and what its sealed values withstand. A value
 * sealed under a context opens again after a restart as long as the key file, the context and the
 * text are unchanged. Tests that tamper with the key file call restart() first if a Keystore is
 * already in use, so that the next getInstance() has to deal with the file on disk.
 */
#include <sys/stat.h>

#include <fstream>

#include "SessionTestSupport.h"
#include "engine/platform/Keystore.h"

namespace {

using engine::Keystore;

class KeystoreTest : public SessionFixture {
protected:
    std::filesystem::path keyPath() const { return m_directory.path() / Keystore::kFileName; }

    // st_mode carries the file type as well; the mask leaves only the permission bits.
    mode_t keyFileMode() const {
        struct stat status {};
        EXPECT_EQ(::stat(keyPath().c_str(), &status), 0);
        return status.st_mode & 0777;
    }
};

TEST_F(KeystoreTest, KeyFileIsCreatedReadableByTheUserOnly) {
    ASSERT_TRUE(Keystore::getInstance()->hasKey());
    EXPECT_EQ(Keystore::getInstance()->filePath(), keyPath().string());
    EXPECT_EQ(keyFileMode(), 0600u);
    // The file holds the raw key and nothing else, so its size is exactly the key length.
    EXPECT_EQ(std::filesystem::file_size(keyPath()), crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
}

TEST_F(KeystoreTest, SealedValueOpensAfterARestartButNotInClear) {
    std::string sealed = Keystore::getInstance()->seal("s3cret pass", "PASSWORD");
    EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
    EXPECT_NE(Keystore::getInstance()->seal("s3cret pass", "PASSWORD"), sealed)
        << "every seal takes a new nonce";

    restart();
    std::string clear;
    ASSERT_TRUE(Keystore::getInstance()->open(sealed, "PASSWORD", clear));
    EXPECT_EQ(clear, "s3cret pass");
}

TEST_F(KeystoreTest, AlteredOrMisplacedValuesDoNotOpen) {
    const std::string sealed = Keystore::getInstance()->seal("s3cret", "PASSWORD");
    std::string flipped = sealed;
    // Swaps one character in the middle for another letter; the choice between A and B guarantees
    // a real change even if an A was there.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        std::string stored;
        const char* context;
    };
    const Case cases[] = {
        {"other context", sealed, "ACCOUNT"},
        {"one character changed", flipped, "PASSWORD"},
        {"cut short", sealed.substr(0, sealed.size() - 8), "PASSWORD"},
        {"only the prefix", sealed.substr(0, 3), "PASSWORD"},
        {"clear text", "s3cret", "PASSWORD"},
        {"empty", "", "PASSWORD"},
    };
    for (const Case& testCase : cases) {
        // Starts with text in it to show that a failed open also empties the output.
        std::string clear = "left over";
        EXPECT_FALSE(Keystore::getInstance()->open(testCase.stored, testCase.context, clear))
            << testCase.name;
        EXPECT_EQ(clear, "") << testCase.name;
    }
}

TEST_F(KeystoreTest, ValueSealedUnderAnotherKeyDoesNotOpen) {
    const std::string sealed = Keystore::getInstance()->seal("s3cret", "PASSWORD");
    restart();
    // Removing the file without the restart would leave the old key in use, and the value would
    // still open.
    std::filesystem::remove(keyPath());
    std::string clear;
    EXPECT_FALSE(Keystore::getInstance()->open(sealed, "PASSWORD", clear));
}

TEST_F(KeystoreTest, DamagedKeyFileIsSetAsideAndReplaced) {
    Keystore::getInstance();
    restart();
    // Five bytes are too few for a key. The temporary stream closes at the end of this statement,
    // so they are on disk before the file is read.
    std::ofstream(keyPath(), std::ios::trunc) << "short";

    ASSERT_TRUE(Keystore::getInstance()->hasKey());
    EXPECT_EQ(std::filesystem::file_size(keyPath()), crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    EXPECT_EQ(keyFileMode(), 0600u);
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(m_directory.path())) {
        // rfind from position 0 is a test for a prefix; what follows ".damaged-" is left open.
        setAside |=
            entry.path().filename().string().rfind(std::string(Keystore::kFileName) + ".damaged-", 0) == 0;
    }
    EXPECT_TRUE(setAside);
    EXPECT_FALSE(m_log.empty());
}

TEST_F(KeystoreTest, LoosePermissionsAreTightenedAndTheKeyKept) {
    const std::string sealed = Keystore::getInstance()->seal("s3cret", "PASSWORD");
    restart();
    ASSERT_EQ(::chmod(keyPath().c_str(), 0644), 0);

    std::string clear;
    // Opening the earlier value proves that the key was kept and only the mode was changed.
    EXPECT_TRUE(Keystore::getInstance()->open(sealed, "PASSWORD", clear));
    EXPECT_EQ(clear, "s3cret");
    EXPECT_EQ(keyFileMode(), 0600u);
}

TEST_F(KeystoreTest, SymbolicLinkInPlaceOfTheKeyIsNotFollowed) {
    const std::filesystem::path elsewhere = m_directory.path() / "elsewhere.key";
    // The target has the length of a proper key, so its size alone gives no reason to reject it.
    std::ofstream(elsewhere) << std::string(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, 'k');
    std::filesystem::create_symlink(elsewhere, keyPath());

    ASSERT_TRUE(Keystore::getInstance()->hasKey());
    EXPECT_FALSE(std::filesystem::is_symlink(keyPath()));
    std::ifstream linkedTarget(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(linkedTarget), {}),
              std::string(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, 'k'))
        << "the file the link pointed at is left alone";
}

}  // namespace
