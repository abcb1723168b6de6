// The pictures the client names are there: every picture a layout file or a screen's source
// names resolves, along the client's search paths under the build tree's resource root, to a
// file the engine decodes; every picture of the manifest was rendered at its size; and the
// nine-patches stretch without distorting their corners.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = CANTORA_SOURCE_DIR;
const fs::path kResourceDir = CANTORA_RESOURCE_DIR;

bool namesPicture(const std::string& value) {
    auto endsWith = [&](const char* suffix) {
        std::string ending(suffix);
        return value.size() > ending.size() &&
               value.compare(value.size() - ending.size(), ending.size(), ending) == 0;
    };
    return endsWith(".png") || endsWith(".jpg");
}

std::string readText(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Where each picture name was found, for the failure message.
using PictureUses = std::map<std::string, std::string>;

void collectAttributes(const tinyxml2::XMLElement* element, const std::string& where, PictureUses& uses) {
    for (; element; element = element->NextSiblingElement()) {
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            if (namesPicture(attribute->Value())) {
                uses.emplace(attribute->Value(),
                             where + " <" + element->Name() + " " + attribute->Name() + ">");
            }
        }
        collectAttributes(element->FirstChildElement(), where, uses);
    }
}

// Attribute values ending in .png or .jpg in the layout files under `layouts`.
PictureUses picturesNamedByLayouts(const fs::path& layouts) {
    PictureUses uses;
    for (const auto& entry : fs::recursive_directory_iterator(layouts)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        tinyxml2::XMLDocument document;
        std::string where = entry.path().filename().string();
        EXPECT_EQ(document.LoadFile(entry.path().c_str()), tinyxml2::XML_SUCCESS) << where;
        collectAttributes(document.RootElement(), where, uses);
    }
    return uses;
}

// String literals ending in .png or .jpg in the C++ sources under `sources`. Literals that are
// not a file name on their own are left out: printf formats ("menu0%da.png", whose names the
// manifest lists) and bare suffixes (".9.png").
PictureUses picturesNamedBySources(const fs::path& sources) {
    PictureUses uses;
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*\.(?:png|jpg))")re");
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") {
            continue;
        }
        std::string text = readText(entry.path());
        for (std::sregex_iterator match(text.begin(), text.end(), literal), end; match != end; ++match) {
            std::string name = (*match)[1];
            if (name.find('%') == std::string::npos && name.front() != '.') {
                uses.emplace(name, entry.path().filename().string());
            }
        }
    }
    return uses;
}

struct ManifestEntry {
    std::string name;
    int width = 0;
    int height = 0;
    bool stretchedInThirds = false;
};

std::vector<ManifestEntry> readManifest() {
    std::vector<ManifestEntry> entries;
    std::istringstream lines(readText(kSourceDir / "tools" / "pictures" / "pictures.tsv"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::istringstream fields(line);
        ManifestEntry entry;
        std::string template_;
        std::getline(fields, entry.name, '\t');
        fields >> entry.width >> entry.height >> template_;
        entry.stretchedInThirds = line.find("STRETCH=thirds") != std::string::npos;
        entries.push_back(entry);
    }
    return entries;
}

// The client's own search paths under the build tree's resource root.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoot = m_files->getResourceRoot();
        m_savedPaths = m_files->getSearchPaths();
        m_files->setResourceRoot(kResourceDir.string());
        m_files->setSearchPaths({"LM", "public"});
    }
    void TearDown() override {
        m_files->setResourceRoot(m_savedRoot);
        m_files->setSearchPaths(m_savedPaths);
    }

    // "name (named by where)" for every picture that is not found or does not decode.
    std::vector<std::string> unusablePictures(const PictureUses& uses) const {
        std::vector<std::string> unusable;
        for (const auto& [name, where] : uses) {
            engine::Image image;
            if (!image.initWithFile(m_files->fullPathForFilename(name))) {
                unusable.push_back(name + " (named by " + where + ")");
            }
        }
        return unusable;
    }

    engine::FileUtils* m_files = engine::FileUtils::getInstance();
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

TEST_F(PicturesTest, EveryPictureALayoutNamesResolvesAndDecodes) {
    EXPECT_EQ(unusablePictures(picturesNamedByLayouts(kSourceDir / "resources" / "LM")),
              std::vector<std::string>{});
}

TEST_F(PicturesTest, EveryPictureTheSourcesNameResolvesAndDecodes) {
    EXPECT_EQ(unusablePictures(picturesNamedBySources(kSourceDir / "Classes")), std::vector<std::string>{});
}

// The two checks above on a resource tree of their own: they find the names where the client's
// files put them and report exactly the ones that are missing or broken.
TEST_F(PicturesTest, MissingAndBrokenPicturesAreReported) {
    testsupport::ScratchDirectory tree("pictures-test");
    fs::create_directories(tree.path() / "LM");
    fs::create_directories(tree.path() / "public");
    fs::copy_file(kResourceDir / "LM" / "btn-play.png", tree.path() / "LM" / "btn-play.png");
    fs::copy_file(kResourceDir / "LM" / "popup.png", tree.path() / "public" / "popup.png");
    fs::copy_file(kResourceDir / "LM" / "menu01a.png", tree.path() / "menu01a.png");
    std::ofstream(tree.path() / "public" / "broken.png") << "\x89PNG\r\n\x1a\nnot really";
    m_files->setResourceRoot(tree.path().string());

    std::ofstream(tree.path() / "LM" / "Probe.xml") << R"(<Probe><Layer>
        <play Type="MenuItemImage" NormalImage="btn-play.png" SelectedImage="gone.png"/>
        <box Type="Scale9Sprite" Image="popup.png" Tag="3"><cover Type="Sprite" Image="cover.jpg"/></box>
        </Layer></Probe>)";
    std::ofstream(tree.path() / "LM" / "notes.txt") << "named.png";
    std::ofstream(tree.path() / "Screen.cpp") << R"(auto* a = Sprite::create("menu01a.png");
        auto* b = Sprite::create("lost.jpg"); format("menu0%da.png", 1); find(".9.png"); const char* e = "say \"hi\"";)";
    std::ofstream(tree.path() / "Broken.h") << R"(const char* kBroken = "broken.png";)";

    PictureUses layoutUses = picturesNamedByLayouts(tree.path() / "LM");
    PictureUses sourceUses = picturesNamedBySources(tree.path());
    std::vector<std::string> fromLayouts = unusablePictures(layoutUses);
    std::vector<std::string> fromSources = unusablePictures(sourceUses);

    EXPECT_EQ(layoutUses.size(), 4u);
    EXPECT_EQ(fromLayouts, (std::vector<std::string>{"cover.jpg (named by Probe.xml <cover Image>)",
                                                     "gone.png (named by Probe.xml <play SelectedImage>)"}));
    EXPECT_EQ(sourceUses.size(), 3u);
    EXPECT_EQ(fromSources,
              (std::vector<std::string>{"broken.png (named by Broken.h)", "lost.jpg (named by Screen.cpp)"}));
}

TEST_F(PicturesTest, EveryManifestPictureWasRenderedAtItsSize) {
    std::vector<ManifestEntry> manifest = readManifest();
    ASSERT_FALSE(manifest.empty());
    std::set<std::string> names;
    for (const ManifestEntry& entry : manifest) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "listed twice";
        std::string path = m_files->fullPathForFilename(entry.name);
        EXPECT_EQ(path, (kResourceDir / "LM" / entry.name).string());
        engine::Image image;
        ASSERT_TRUE(image.initWithFile(path));
        EXPECT_EQ(image.width(), entry.width);
        EXPECT_EQ(image.height(), entry.height);
    }
}

// A nine-patch with the default division keeps its corner cells and stretches its middle third:
// every row must be the same across the middle columns, and every column the same down the
// middle rows, or stretching would smear a corner or a border into the box.
TEST_F(PicturesTest, NinePatchesAreUniformInTheirStretchedThird) {
    int checked = 0;
    for (const ManifestEntry& entry : readManifest()) {
        if (!entry.stretchedInThirds) {
            continue;
        }
        SCOPED_TRACE(entry.name);
        engine::Image image;
        ASSERT_TRUE(image.initWithFile((kResourceDir / "LM" / entry.name).string()));
        const int width = image.width();
        const int height = image.height();
        const int third = static_cast<int>(std::round(width / 3.0));
        const int thirdHeight = static_cast<int>(std::round(height / 3.0));
        auto pixel = [&](int x, int y) { return image.pixels()[static_cast<size_t>(y) * width + x]; };
        int unevenRows = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = third + 1; x < 2 * third; ++x) {
                unevenRows += pixel(x, y) != pixel(third, y);
            }
        }
        int unevenColumns = 0;
        for (int x = 0; x < width; ++x) {
            for (int y = thirdHeight + 1; y < 2 * thirdHeight; ++y) {
                unevenColumns += pixel(x, y) != pixel(x, thirdHeight);
            }
        }
        EXPECT_EQ(unevenRows, 0) << "pixels that change across the middle columns";
        EXPECT_EQ(unevenColumns, 0) << "pixels that change down the middle rows";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
