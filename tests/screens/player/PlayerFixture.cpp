#include "PlayerFixture.h"

#include <filesystem>

#include "CatalogueService.h"
#include "ServiceData.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemToggle.h"
#include "tests/support/TestPictures.h"

namespace {

// Every picture the player's layout and the player name, at the size it is shown, with the
// role that colours its stand-in: the accent for what shows progress, the divider colour for
// tracks and empty bars, the text colour for buttons.
enum class Role { Accent, Track, Button };
struct Picture {
    const char* name;
    int width;
    int height;
    Role role;
};
const Picture kPlayerPictures[] = {
    {"player-open.png", 80, 80, Role::Button},
    {"player-close.png", 80, 80, Role::Button},
    {"player-add.png", 80, 80, Role::Button},
    {"player-play.png", 80, 80, Role::Button},
    {"player-pause.png", 80, 80, Role::Button},
    {"player-previous.png", 80, 80, Role::Button},
    {"player-next.png", 80, 80, Role::Button},
    {"player-repeat-all.png", 80, 80, Role::Button},
    {"player-repeat-one.png", 80, 80, Role::Button},
    {"player-shuffle.png", 80, 80, Role::Button},
    {"player-once.png", 80, 80, Role::Button},
    {"bg-line-player2.png", 640, 8, Role::Track},
    {"player-icon01.png", 40, 40, Role::Accent},
    {"loadingIcon.png", 64, 64, Role::Accent},
    {"cd-pic09.png", 212, 212, Role::Track},
    {"sound-g.png", 19, 8, Role::Accent},
    {"sound-w.png", 19, 8, Role::Track},
    {"sound-icon01.png", 40, 40, Role::Button},
    {"sound-icon02.png", 40, 40, Role::Button},
};

// A stand-in: a block of the role's colour, inset by an eighth when the picture is large enough
// to show it, so that a screenshot shows where each picture sits and how large it is.
std::string standInPicture(const Picture& picture) {
    const engine::Color4B colour = picture.role == Role::Accent  ? engine::Color4B(0xFF, 0x5A, 0x6E, 255)
                                   : picture.role == Role::Track ? engine::Color4B(0x5C, 0x66, 0x78, 255)
                                                                 : engine::Color4B(0xF2, 0xF4, 0xF8, 255);
    // An 80 by 80 picture gets a clear border of 10 pixels around a block of 60. Pictures of 19 by
    // 8 or 640 by 8 are too flat for a border and are filled completely.
    const bool inset = picture.width >= 40 && picture.height >= 40;
    const int insetX = inset ? picture.width / 8 : 0;
    const int insetY = inset ? picture.height / 8 : 0;
    return testsupport::paintedPngBytes(picture.width, picture.height, [&](int x, int y) {
        const bool inside =
            x >= insetX && x < picture.width - insetX && y >= insetY && y < picture.height - insetY;
        return inside ? colour : engine::Color4B(0, 0, 0, 0);
    });
}

}  // namespace

void PlayerFixture::SetUp() {
    ScreenFixture::SetUp();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(std::string(CANTORA_SOURCE_DIR) + "/resources");
    m_pictureDirectory = files->getWritablePath() + "stand-in-pictures";
    // The build tree's rendered pictures first, then the source tree's layouts, then stand-ins.
    files->setSearchPaths(
        {std::string(CANTORA_BINARY_DIR) + "/resources/LM", "LM", "public", m_pictureDirectory});
    provideMissingPictures();
    signInAsGuest();
}

void PlayerFixture::TearDown() {
    // A test may have released the player already and set it to null, so this runs only if one is
    // left.
    if (player) {
        player->removeFromParentAndCleanup(true);
        player = nullptr;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The file utilities are one shared instance, so paths left here would carry over into the
    // next test.
    files->setSearchPaths({});
    files->setResourceRoot("");
    ScreenFixture::TearDown();
}

void PlayerFixture::provideMissingPictures() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->createDirectories(m_pictureDirectory);
    for (const Picture& picture : kPlayerPictures) {
        if (!files->isFileExist(files->fullPathForFilename(picture.name))) {
            files->writeFileAtomically(m_pictureDirectory + "/" + picture.name, standInPicture(picture));
        }
    }
}

// Takes the songs in the order of the first hot album. An album with fewer songs than asked for
// gives a shorter list without a failure, so the catalogue must hold enough for the tests'
// indexes.
std::vector<NowPlayingListData> PlayerFixture::serviceSongs(size_t count) {
    service::CatalogueStore& catalogue = catalogueService().data().catalogue();
    std::vector<NowPlayingListData> songs;
    for (const service::SongRecord& song : catalogue.songsOfAlbum(catalogue.hotAlbums(1).at(0).id)) {
        // Checked before an entry is made, so a count of 0 gives an empty list.
        if (songs.size() == count) {
            break;
        }
        NowPlayingListData entry;
        entry.songName = song.name;
        entry.productCode = song.productCode;
        entry.albumId = std::to_string(song.album.id);
        entry.albumName = song.album.name;
        entry.singerName = song.album.singer.name;
        entry.href = streamUrl(song.productCode);
        entry.mediaType = "audio";
        songs.push_back(entry);
    }
    return songs;
}

// The address contains the id of the user in the session, so entries made under one user do not
// compare equal to those made under another.
std::string PlayerFixture::streamUrl(const std::string& productCode) {
    return catalogueService().baseUrl() + "/stream/audio/" + productCode +
           ".wav?cuid=" + session().getChannelUserId();
}

void PlayerFixture::buildPlayer() {
    player = PlayerUIInfo::create();
    // A failed assertion leaves only this function and not the calling test, which would then go
    // on without a player.
    ASSERT_TRUE(player);
    scene()->addChild(player);
    runFrames(1);
}

void PlayerFixture::tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        // Each tick is a step of its own and not one long step, so work counted in ticks, such as
        // the seek time-out, sees the full number of them.
        director()->step(PlayerUIInfo::kTickSeconds);
    }
}

engine::Label* PlayerFixture::label(const char* name) const {
    return node<engine::Label>(name);
}

engine::MenuItemToggle* PlayerFixture::toggle(const char* name) const {
    return node<engine::MenuItemToggle>(name);
}

engine::MenuItem* PlayerFixture::item(const char* name) const {
    return node<engine::MenuItem>(name);
}

engine::Point PlayerFixture::centreOf(const char* name) const {
    engine::Node* found = player->getNode(name);
    // The box is in the coordinates of the node's parent, which is why the parent converts the
    // centre to the stage. A box at (100, 40) of 80 by 80 has its centre at (140, 80) before that.
    // The player must be built and must contain the name.
    const engine::Rect box = found->boundingBox();
    const engine::Point centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    return found->getParent()->convertToWorldSpace(centre);
}
