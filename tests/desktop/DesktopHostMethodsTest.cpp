// The desktop's host methods, reached the way the core reaches them: through the bridge
// functions of the host classes, with the answers coming back through the entry points.
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/services/DesktopHostMethods.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextMeasure.h"
#include "host/HostCallbacks.h"
#include "host/HostEntryPoints.h"
#include "host/JNIObject.h"
#include "host/LmCodeHelper.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace {

namespace fs = std::filesystem;
using desktop::DesktopHostMethods;

// Receives the entry points' answers on the engine's thread.
class Receiver : public engine::Ref {
public:
    void volumeChanged(int volume) { volumes.push_back(volume); }
    void signedIn(bool success, const std::string& userId, const std::string& email) {
        signIns.push_back({success, userId, email});
    }
    struct SignIn {
        bool success;
        std::string userId;
        std::string email;
    };
    std::vector<int> volumes;
    std::vector<SignIn> signIns;
};

// Counts the requests to end the run, so that a test can check them while its own process goes on.
class ExitRecorder : public desktop::ApplicationExit {
public:
    void requestExit() override { ++requests; }
    int requests = 0;
};

class DesktopHostMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any host methods exist, so that the files they keep land in this test's
        // scratch directory.
        engine::FileUtils::getInstance()->setWritablePathForTesting(directory.path().string());
        receiver = engine::RefPtr<Receiver>(new Receiver());
        // The RefPtr holds a reference of its own; giving back the one from new leaves it as the
        // only owner.
        receiver->release();
    }
    void TearDown() override {
        // The host methods go first, while the engine objects are still in place. The rest of the
        // clean-up is for state shared by the whole process, which would otherwise carry over into
        // the next test.
        methods.reset();
        HostCallbacks::getInstance().clear();
        // The push token test installs a receiver that refers to a vector local to its body. That
        // vector is gone by now, so the receiver must not stay behind.
        HostEntryPoints::setPushTokenReceiver({});
        engine::Director::getInstance()->reset();
    }
    void start(DesktopHostMethods::Settings settings = {}) {
        // The assignment builds the new object before it destroys the old one. A test that starts
        // a second time therefore resets methods first, so that two sets of host methods don't
        // exist at once.
        methods = std::make_unique<DesktopHostMethods>(settings, exit);
    }
    // Entry points hand their work to the engine's thread: one frame delivers it.
    void deliver() { engine::Director::getInstance()->step(0); }

    ExitRecorder exit;
    engine::RefPtr<Receiver> receiver;
    std::unique_ptr<DesktopHostMethods> methods;
    // As the last member this is destroyed first, but TearDown has already ended the host methods
    // by then.
    testsupport::ScratchDirectory directory{"cantora-hostmethods"};
};

TEST_F(DesktopHostMethodsTest, EllipsisOfLongChineseTextFitsTheWidth) {
    start();
    const std::string title = "周杰倫二零二四年世界巡迴演唱會台北站現場實況錄音精選輯";
    std::string shortened = getStringWithEllipsisJNI(title.c_str(), 213, 32, true);
    EXPECT_LE(engine::TextMeasure::widthOf(shortened, "Helvetica", 32), 213.0f);
    // The ellipsis takes three bytes in UTF-8, so a longer result still holds some of the title,
    // and the substr below can't start before the text.
    ASSERT_GT(shortened.size(), 3u);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), "…");
    // Each of these characters is three bytes long, so six bytes compare two whole characters.
    EXPECT_EQ(shortened.compare(0, 6, "周杰"), 0) << shortened;

    // A text still being typed keeps its end, where the cursor is.
    std::string typing = getStringWithEllipsisJNI(title.c_str(), 213, 32, false);
    // The last argument chooses the end that is cut: true keeps the beginning and puts the
    // ellipsis last, false keeps the end and puts it first.
    EXPECT_LE(engine::TextMeasure::widthOf(typing, "Helvetica", 32), 213.0f);
    EXPECT_EQ(typing.compare(0, 3, "…"), 0) << typing;
    EXPECT_EQ(typing.substr(typing.size() - 6), "選輯");

    EXPECT_EQ(getStringWithEllipsisJNI("新歌", 213, 32, true), "新歌") << "a text that fits stays whole";
}

TEST_F(DesktopHostMethodsTest, DeviceFactsComeFromTheOptionsAndAKeptIdentity) {
    DesktopHostMethods::Settings settings;
    settings.modelName = "XY-T805";
    settings.tablet = true;
    start(settings);
    // The identity is 32 lower-case hexadecimal digits. It is kept in this variable to be compared
    // after the second start.
    std::string identity = deviceImeiJNI();
    EXPECT_EQ(identity.size(), 32u);
    EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(deviceNameJNI(), "XY-T805");
    EXPECT_TRUE(deviceTabletJNI());
    EXPECT_EQ(deviceAppVersionJNI(), CANTORA_APP_VERSION);
    EXPECT_FLOAT_EQ(deviceContentScaleFactorJNI(), 1.0f);
    EXPECT_NE(deviceUserAgentJNI(true).find("tablet"), std::string::npos);
    EXPECT_NE(deviceUserAgentJNI(false).find("XY-T805"), std::string::npos);
    setUserAgentJNI("agent from the core");
    EXPECT_EQ(methods->userAgentFromCore(), "agent from the core");

    methods.reset();  // the next run of the program
    // Starts with default settings on the same directory, so the equal identity can only come from
    // what the first run left there.
    start();
    EXPECT_EQ(deviceImeiJNI(), identity);
    // The identity file must not be readable by other users of the machine.
    EXPECT_EQ(fs::status(directory.path() / desktop::DeviceFacts::kIdentityFile).permissions() &
                  fs::perms::others_read,
              fs::perms::none);
}

TEST_F(DesktopHostMethodsTest, SocialSignInAnswersWithTheConfiguredIdentityOrFails) {
    struct Case {
        const char* identity;
        bool success;
        const char* userId;
        const char* email;
    };
    // The setting holds a user id and, after a comma, an optional email. Without a comma the whole
    // text is the id and the email stays empty; an empty setting makes the sign-in fail.
    const Case cases[] = {
        {"fb1001,fan@example.com", true, "fb1001", "fan@example.com"},
        {"fb1002", true, "fb1002", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        DesktopHostMethods::Settings settings;
        settings.socialIdentity = c.identity;
        start(settings);
        // The receiver lives through the three cases, so the answers of the case before must go
        // for the count of one to hold.
        receiver->signIns.clear();
        doFBLoginJNI(receiver.get(), &Receiver::signedIn);
        EXPECT_TRUE(receiver->signIns.empty()) << "answers arrive on the engine's thread";
        deliver();
        ASSERT_EQ(receiver->signIns.size(), 1u);
        EXPECT_EQ(receiver->signIns[0].success, c.success);
        EXPECT_EQ(receiver->signIns[0].userId, c.userId);
        EXPECT_EQ(receiver->signIns[0].email, c.email);
        // Ends these host methods before the next case starts its own.
        methods.reset();
    }
}

TEST_F(DesktopHostMethodsTest, PushTokenIsMadeOnceAndHandedOverAfterStartUp) {
    std::vector<std::string> tokens;
    // Set before the start so that the first hand-over finds a receiver. It stays in place for the
    // second run, so both tokens land in the same vector.
    HostEntryPoints::setPushTokenReceiver([&tokens](const std::string& token) { tokens.push_back(token); });
    start();
    methods->applicationStarted();
    deliver();
    methods.reset();
    start();
    methods->applicationStarted();
    deliver();
    // One hand-over for each of the two runs: the token is made once but announced again at every
    // start, here with the same 32 characters.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].size(), 32u);
    EXPECT_EQ(tokens[0], tokens[1]);
    EXPECT_NE(tokens[0], deviceImeiJNI()) << "the push token is not the device identity";
}

TEST_F(DesktopHostMethodsTest, VolumeKeysChangeTheVolumeWithinItsRange) {
    start();
    // The call does two things: it returns the current volume at once, and it names the receiver
    // that later changes are reported to.
    EXPECT_EQ(getNowVolumeJNI(receiver.get(), &Receiver::volumeChanged), desktop::MediaHost::kInitialVolume);
    EXPECT_EQ(getMaxVolumeJNI(), desktop::MediaHost::kMaxVolume);
    desktop::MediaHost& media = methods->media();
    media.volumeKeyPressed(+1);
    deliver();
    EXPECT_EQ(receiver->volumes, std::vector<int>{desktop::MediaHost::kInitialVolume + 1});
    // Starts from the top of the range, so that +1 has no room and the one value expected below
    // comes from the -1 key.
    media.setVolume(desktop::MediaHost::kMaxVolume);
    receiver->volumes.clear();
    media.volumeKeyPressed(+1);  // already at the top: nothing changes, nothing is reported
    media.volumeKeyPressed(-1);
    deliver();
    EXPECT_EQ(receiver->volumes, std::vector<int>{desktop::MediaHost::kMaxVolume - 1});
    EXPECT_EQ(getNowVolumeJNI(receiver.get(), &Receiver::volumeChanged), desktop::MediaHost::kMaxVolume - 1);
}

TEST_F(DesktopHostMethodsTest, WebViewStandInKeepsItsRectangleAndDrawsItsAddress) {
    start();
    webViewRectCreateJNI(nullptr, 40, 100, 300, 200);
    webViewLoadRequestJNI("http://127.0.0.1:18480/service.html");
    // Moves the view after the address was loaded; the state must show the new corner and still
    // hold the address.
    webViewRectUpdateJNI(50, 120, 300, 200);
    const desktop::WebViewStandIn::State& state = methods->webView().state();
    EXPECT_TRUE(state.exists);
    EXPECT_EQ(state.x, 50);
    EXPECT_EQ(state.y, 120);
    EXPECT_EQ(state.width, 300);
    EXPECT_EQ(state.url, "http://127.0.0.1:18480/service.html");

    engine::Renderer renderer(640, 960);
    renderer.beginFrame(engine::Size(640, 960));
    methods->drawOverlay(renderer);
    // y counts from the bottom: the box spans frame rows 960 - 120 - 200 = 640 to 840.
    EXPECT_EQ(renderer.pixelAt(300, 835), engine::Color4B(245, 245, 245, 255));
    // Row 600 lies above the box, which starts at row 640, so the black background shows. Row 835
    // before it is just inside the lower edge.
    EXPECT_EQ(renderer.pixelAt(300, 600), engine::Color4B(0, 0, 0, 255));

    webViewRectVisibleJNI(false);
    // A new frame starts out black; without it the box drawn before would still be there and the
    // check for a hidden view would fail.
    renderer.beginFrame(engine::Size(640, 960));
    methods->drawOverlay(renderer);
    EXPECT_EQ(renderer.pixelAt(300, 835), engine::Color4B(0, 0, 0, 255)) << "a hidden view draws nothing";
    webViewDestoryJNI();
    EXPECT_FALSE(methods->webView().state().exists);
}

TEST_F(DesktopHostMethodsTest, ExitAsksTheHostToEndTheRun) {
    start();
    exitApplicationJNI();
    EXPECT_EQ(exit.requests, 1);
}

// A 4 x 2 GIF: red and a transparent colour on the top row, blue on the bottom.
void writeGif(const fs::path& path) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    // ASSERT_NE returns only from this helper, which must be void for that; the calling test goes
    // on.
    ASSERT_NE(gif, nullptr);
    GifColorType colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0}};
    // giflib makes colour maps only in sizes that are powers of two, so there are four entries
    // although the picture uses just the first three.
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The graphics control block below belongs to GIF89a, so the newer version is chosen before
    // the header is written.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
    GraphicsControlBlock control{};
    // The other fields stay zero. Colour 2, green in the map, becomes the transparent one, so
    // green must not show up in the converted picture.
    control.TransparentColor = 2;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    // The block applies to the image that follows it, so it has to be written before the image
    // description.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
    GifPixelType top[4] = {0, 0, 2, 2};
    GifPixelType bottom[4] = {1, 1, 1, 1};
    EGifPutLine(gif, top, 4);
    EGifPutLine(gif, bottom, 4);
    EGifCloseFile(gif, &error);
    // The file object made its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
}

TEST_F(DesktopHostMethodsTest, GifBecomesPngInPlace) {
    start();
    fs::path picture = directory.path() / "event_banner.gif";
    writeGif(picture);
    doGifConverPngJNI(picture.c_str());

    // The picture keeps its .gif name but now holds PNG data, which is why the PNG reader can open
    // it.
    cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 4);
    EXPECT_EQ(cairo_image_surface_get_height(png), 2);
    // Pixels read as alpha, red, green, blue. Index 0 gives opaque red, the transparent index 2
    // gives zero in all four, and index 1 gives opaque blue.
    EXPECT_EQ(testsupport::pixelAt(png, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(testsupport::pixelAt(png, 3, 0), 0x00000000u) << "transparent";
    EXPECT_EQ(testsupport::pixelAt(png, 2, 1), 0xFF0000FFu);
    cairo_surface_destroy(png);
    // The name of the part file must be gone once the conversion is done.
    EXPECT_FALSE(fs::exists(picture.string() + ".png-part"));
}

TEST_F(DesktopHostMethodsTest, GifConversionLeavesOtherFilesAlone) {
    start();
    // The process id in the name keeps test runs at the same time from using the same file.
    fs::path outside = fs::temp_directory_path() / ("cantora-outside-" + std::to_string(::getpid()) + ".gif");
    writeGif(outside);
    std::string before;
    engine::FileUtils::getInstance()->readFile(outside.string(), before);
    fs::path text = directory.path() / "notes.gif";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // conversion reads it.
    std::ofstream(text) << "not a picture";
    // This path begins with the writable directory but leaves it through "..", so comparing the
    // beginning of the path would not be enough to refuse it.
    fs::path climbing = directory.path() / ".." / outside.filename();

    doGifConverPngJNI(outside.c_str());
    doGifConverPngJNI(climbing.c_str());
    doGifConverPngJNI(text.c_str());

    std::string after;
    engine::FileUtils::getInstance()->readFile(outside.string(), after);
    EXPECT_EQ(after, before) << "a file outside the writable directory is never rewritten";
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(text.string()), "not a picture");
    fs::remove(outside);
}

}  // namespace
