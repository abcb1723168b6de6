#include <gtest/gtest.h>

#include <filesystem>

#include "LoopbackServer.h"
#include "NetworkTestSupport.h"
#include "framework/DownloadImage.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

const char* const kHostClass = "com/larimo/lmcode/lib/LmCodeHelper";

// A picture widget as the cover tiles build it: the downloader is its own callback target.
class PictureNode : public DownloadImage {
public:
    // adopt() takes over the reference that new created, so the returned pointer is the owner. The
    // callbacks get the plain node pointer.
    static engine::RefPtr<PictureNode> make() {
        auto node = engine::RefPtr<PictureNode>::adopt(new PictureNode());
        node->init();
        node->setResponseCallback(FileCallback(node.get(), &PictureNode::onDownloadDone));
        node->setFailureCallback(FailureCallback(node.get(), &PictureNode::onDownloadFailed));
        return node;
    }
    void onDownloadDone(DownloadImage*, const char* path) {
        paths.push_back(path);
        // Counted at the moment of the callback, since a count taken after the download could not
        // tell whether the conversion came before or after it. Without a host the entry is 0.
        gifConversionsSeen.push_back(host ? host->callsTo("doGifConverPng").size() : 0);
    }

    void onDownloadFailed(DownloadImage*, Failure failure) { failures.push_back(failure); }

    std::vector<std::string> paths;
    std::vector<Failure> failures;
    std::vector<size_t> gifConversionsSeen;  // host conversions already asked when the callback ran
    // Plain pointer to the fixture's host. m_host is declared before m_node there and is therefore
    // destroyed after it.
    engine::JniHelperTestHost* host = nullptr;
};

class DownloadImageTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        // The host method must be defined under this exact class, name and signature: one Java
        // string in, nothing out.
        m_host.define(kHostClass, "doGifConverPng", "(Ljava/lang/String;)V");
        m_node->host = &m_host;
    }

    // Runs the download and steps until the server answered and the pump went quiet.
    void download(const std::string& url, const std::string& fileName = std::string()) {
        // A failed ASSERT leaves only this helper, not the test that called it. Stored files and
        // unusable names give 0, so download() is for addresses that really start a transfer.
        ASSERT_EQ(m_node->doDownloadFileTask(url, fileName), 1);
        // Both counts are needed: a finished transfer leaves the running count while its response
        // still waits for a later tick to be delivered.
        ASSERT_TRUE(stepUntil([] {
            return FHttpClient::getInstance()->getRunningRequestCount() == 0 &&
                   FHttpClient::getInstance()->getWaitingResponseCount() == 0;
        }));
    }

    engine::JniHelperTestHost m_host;
    LoopbackServer m_server;
    engine::RefPtr<PictureNode> m_node = PictureNode::make();
};

// The name is what follows the last "/", cut at its last "?" unless that stands first. So
// "b.png?x=1?y=2" loses only "?y=2", and in "a?b/c.png" the slash inside the query still counts.
// No slash at all gives an empty name.
TEST(DownloadImageNameTest, FileNameIsTheLastPathSegmentWithoutQuery) {
    struct NameCase {
        const char* url;
        const char* expected;
    };
    const NameCase cases[] = {
        {"http://h/covers/cover.jpg?v=2", "cover.jpg"},
        {"http://h/covers/cover.jpg", "cover.jpg"},
        {"http://h/a?b/c.png", "c.png"},
        {"http://h/covers/?v=2", "?v=2"},  // a "?" at the start is kept
        {"http://h/covers/", ""},
        {"no-slash.png", ""},
        {"http://h/a/b.png?x=1?y=2", "b.png?x=1"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(DownloadImage::GetFilenameFromUrl(c.url), c.expected) << c.url;
    }
}

TEST_F(DownloadImageTest, PictureIsStoredUnderItsUrlNameAndReported) {
    const std::string png = tinyPng();
    m_server.setAnswer("/covers/cover.jpg", {200, png, "image/png", 0});
    download(m_server.url("/covers/cover.jpg?v=2"));
    const std::string path = writablePath() + "cover.jpg";
    ASSERT_EQ(m_node->paths, (std::vector<std::string>{path}));
    EXPECT_EQ(readWholeFile(path), png);
    EXPECT_TRUE(m_host.callsTo("doGifConverPng").empty());

    // Stored already: reported at once, nothing fetched.
    EXPECT_EQ(m_node->doDownloadFileTask(m_server.url("/covers/cover.jpg?v=3"), ""), 0);
    EXPECT_EQ(m_node->paths.size(), 2u);
    EXPECT_EQ(m_server.receivedCount(), 1u);
}

// A file name given by the caller wins over the one in the address, here local.png over
// remote.png. The directory is created first and passed with its closing slash.
TEST_F(DownloadImageTest, DirectoryAndFileNameChooseWhereThePictureGoes) {
    std::filesystem::create_directories(m_directory.path() / "pictures");
    m_node->setDirectory((m_directory.path() / "pictures").string() + "/");
    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 0});
    download(m_server.url("/x/remote.png"), "local.png");
    EXPECT_EQ(m_node->paths,
              (std::vector<std::string>{(m_directory.path() / "pictures" / "local.png").string()}));
    EXPECT_TRUE(std::filesystem::exists(m_directory.path() / "pictures" / "local.png"));
}

TEST_F(DownloadImageTest, GifIsStoredAndConvertedBeforeTheCallback) {
    const std::string gif = std::string("GIF89a") + std::string(20, '\x01');
    m_server.setDefaultAnswer({200, gif, "image/gif", 0});
    download(m_server.url("/anim.gif"));
    const std::string path = writablePath() + "anim.gif";
    EXPECT_EQ(readWholeFile(path), gif);
    auto conversions = m_host.callsTo("doGifConverPng");
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_EQ(conversions[0].args.at(0).asString(), path);
    // One callback that saw one conversion. Had the callback run first, the list would be {0}.
    EXPECT_EQ(m_node->gifConversionsSeen, (std::vector<size_t>{1}));
}

// Status 200 alone does not make a picture: the HTML page is dropped, although the success
// callback still gets its path. A callback must therefore not take the file's existence for
// granted.
TEST_F(DownloadImageTest, PageThatIsNoPictureIsNotStored) {
    m_server.setDefaultAnswer({200, "<html>maintenance</html>", "text/html", 0});
    download(m_server.url("/covers/cover.jpg"));
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "cover.jpg"));
    // The callback still runs, so the widget stops waiting; it finds no file there.
    EXPECT_EQ(m_node->paths.size(), 1u);
}

// Silent means that the success callback stays away; the failure callback does run, with Failed.
TEST_F(DownloadImageTest, FailedDownloadIsSilent) {
    m_server.setDefaultAnswer({404, "", "text/plain", 0});
    download(m_server.url("/covers/missing.jpg"));
    EXPECT_TRUE(m_node->paths.empty());
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "missing.jpg"));
    EXPECT_EQ(m_node->failures, std::vector<DownloadImage::Failure>{DownloadImage::Failure::Failed});
}

// Every started download ends in one call, so a widget that counts running downloads never
// waits for an answer that cannot come.
TEST_F(DownloadImageTest, EveryStartedDownloadEndsInOneCall) {
    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 0});
    download(m_server.url("/p/fine.png"));
    EXPECT_EQ(m_node->paths.size(), 1u);
    EXPECT_TRUE(m_node->failures.empty());

    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 300});
    ASSERT_EQ(m_node->doDownloadFileTask(m_server.url("/p/slow.png"), ""), 1);
    // Shuts the client down while the slow answer is still outstanding. The failure must have been
    // reported by the time this returns, as no tick follows before the checks.
    FHttpClient::getInstance()->lazyFinalize();
    EXPECT_EQ(m_node->paths.size(), 1u);
    EXPECT_EQ(m_node->failures, std::vector<DownloadImage::Failure>{DownloadImage::Failure::Dropped});
}

// The first group yields an empty name, "." or "..", none of which names a file. A name given by
// the caller is checked too: "../escape.png" would leave the target directory.
TEST_F(DownloadImageTest, UnusableNamesAreNeitherFetchedNorWritten) {
    for (const std::string& url : {std::string(), m_server.url("/covers/"), m_server.url("/covers/.."),
                                   m_server.url("/covers/."), std::string("no-slash")}) {
        EXPECT_EQ(m_node->doDownloadFileTask(url, ""), 0) << url;
    }
    EXPECT_EQ(m_node->doDownloadFileTask(m_server.url("/covers/a.png"), "../escape.png"), 0);
    // A few ticks give a wrongly started transfer the chance to show itself before the counts are
    // read.
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_EQ(m_server.receivedCount(), 0u);
    EXPECT_TRUE(m_node->paths.empty());
}

// The transfer keeps a node that everybody else let go of until its callback has run; the
// node does not keep itself (the leak check at exit would see it).
TEST_F(DownloadImageTest, NodeLeftByItsOwnerStaysAliveUntilItsDownloadEnds) {
    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 0});
    ASSERT_EQ(m_node->doDownloadFileTask(m_server.url("/p/orphan.png"), ""), 1);
    // Drops the fixture's reference while the transfer runs; m_node is null from here on. The
    // stored file is the evidence that the node lived long enough to finish.
    m_node.reset();
    ASSERT_TRUE(stepUntil([] {
        return FHttpClient::getInstance()->getRunningRequestCount() == 0 &&
               FHttpClient::getInstance()->getWaitingResponseCount() == 0;
    }));
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "orphan.png"));
}

}  // namespace
