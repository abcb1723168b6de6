/*
 * Builds a screen's node tree from an XML layout and brings the events of its controls to a few
 * overridable handlers. LoadFromFile or LoadFromBuffer has to fill m_Layout first; InitFBase then
 * walks the "Layer" element. For each element CreateObject looks up the Type in kElementTypes,
 * runs that row's build function, registers the node by element name for getNode and recurses into
 * the children. The same row says whether the builder has already placed the node and what happens
 * to its children. Events enter through three action methods, which ask acceptsPress before they
 * call OnClick or OnValueChanged.
 */
#include "FBaseScene.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/SaturatingCast.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Transition.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteBatchNode.h"
#include "engine/ui/TableView.h"
#include "framework/widgets/FMultiColumnTableView.h"
#include "framework/widgets/FScissorFrame.h"
#include "framework/widgets/FTinyCoverFlow.h"
#include "framework/widgets/WebView.h"

using namespace engine;

namespace {

// Where the children of tables and cover flows are parked: they stay findable by name.
const Point kParkedPosition(1000000, 1000000);
// Bounds both the attributes read, Image1 to Image10, and the accepted SelectedIndex, 0 to 9.
constexpr int kMaxToggleImages = 10;
constexpr float kReplaceSceneSeconds = 0.2f;

// An enumerated attribute: the first matching keyword's value, or `otherwise`.
template <class Value>
Value keywordValue(const std::string& text, std::initializer_list<std::pair<const char*, Value>> keywords,
                   Value otherwise) {
    // The match is exact and case-sensitive: "Center" is not "kTextAlignmentCenter" and gets the
    // fallback, as does the empty text that callers pass for an absent attribute.
    for (const auto& [keyword, value] : keywords) {
        if (text == keyword) {
            return value;
        }
    }
    return otherwise;
}

// Sizes and offsets are taken as written, except that one that is not finite ("nan", "inf")
// reads as 0: a NaN size or offset never equals its own clamp, so a scroll view would chase it.
float finiteNumber(const FTinyXMLNode& element, const char* name) {
    float value = element.getPropertyFloat(name, 0);
    return std::isfinite(value) ? value : 0;
}

// Base 16 accepts an optional "0x" and stops at the first character that is not a hex digit. Text
// without leading digits gives 0, so both an absent colour and "#FF0000" read as 0.
unsigned long hexNumber(const std::string& text) {
    return std::strtoul(text.c_str(), nullptr, 16);
}

TextHAlignment horizontalAlignment(const std::string& text) {
    return keywordValue(
        text,
        {{"kTextAlignmentCenter", TextHAlignment::Center}, {"kTextAlignmentRight", TextHAlignment::Right}},
        TextHAlignment::Left);
}

TextVAlignment verticalAlignment(const std::string& text) {
    return keywordValue(text,
                        {{"kVerticalTextAlignmentCenter", TextVAlignment::Center},
                         {"kVerticalTextAlignmentBottom", TextVAlignment::Bottom}},
                        TextVAlignment::Top);
}

// The fallback is the caller's because it differs by type: scroll views and tables default to
// horizontal, the multi-column grid to vertical.
ScrollViewDirection scrollDirection(const std::string& text, ScrollViewDirection otherwise) {
    return keywordValue(text,
                        {{"kScrollViewDirectionNone", ScrollViewDirection::None},
                         {"kScrollViewDirectionHorizontal", ScrollViewDirection::Horizontal},
                         {"kScrollViewDirectionVertical", ScrollViewDirection::Vertical},
                         {"kScrollViewDirectionBoth", ScrollViewDirection::Both}},
                        otherwise);
}

// Only the bottom-up keyword is looked for; any other text fills from the top down.
TableViewFillOrder fillOrder(const std::string& text) {
    return keywordValue(text, {{"kTableViewFillBottomUp", TableViewFillOrder::BottomUp}},
                        TableViewFillOrder::TopDown);
}

EditBoxInputMode inputMode(const std::string& text) {
    return keywordValue(text,
                        {{"kEditBoxInputModeAny", EditBoxInputMode::Any},
                         {"kEditBoxInputModeEmailAddr", EditBoxInputMode::EmailAddr},
                         {"kEditBoxInputModeNumeric", EditBoxInputMode::Numeric},
                         {"kEditBoxInputModePhoneNumber", EditBoxInputMode::PhoneNumber},
                         {"kEditBoxInputModeUrl", EditBoxInputMode::Url},
                         {"kEditBoxInputModeDecimal", EditBoxInputMode::Decimal},
                         {"kEditBoxInputModeSingleLine", EditBoxInputMode::SingleLine}},
                        EditBoxInputMode::Any);
}

// An absent InputFlag does not mean "no flag": it selects InitialCapsAllCharacters.
EditBoxInputFlag inputFlag(const std::string& text) {
    return keywordValue(
        text,
        {{"kEditBoxInputFlagPassword", EditBoxInputFlag::Password},
         {"kEditBoxInputFlagSensitive", EditBoxInputFlag::Sensitive},
         {"kEditBoxInputFlagInitialCapsWord", EditBoxInputFlag::InitialCapsWord},
         {"kEditBoxInputFlagInitialCapsSentence", EditBoxInputFlag::InitialCapsSentence},
         {"kEditBoxInputFlagInitialCapsAllCharacters", EditBoxInputFlag::InitialCapsAllCharacters}},
        EditBoxInputFlag::InitialCapsAllCharacters);
}

// An absent or unknown value gives Send; Default has to be asked for by its keyword.
KeyboardReturnType returnType(const std::string& text) {
    return keywordValue(text,
                        {{"kKeyboardReturnTypeDefault", KeyboardReturnType::Default},
                         {"kKeyboardReturnTypeDone", KeyboardReturnType::Done},
                         {"kKeyboardReturnTypeSend", KeyboardReturnType::Send},
                         {"kKeyboardReturnTypeSearch", KeyboardReturnType::Search},
                         {"kKeyboardReturnTypeGo", KeyboardReturnType::Go}},
                        KeyboardReturnType::Send);
}

// Tables built from a layout have no cells until the screen gives them its data source.
class PlaceholderDataSource : public Ref, public TableViewDataSource {
public:
    // One instance can serve all tables because it holds no state. It is never released, so it
    // outlives any table that points at it.
    static PlaceholderDataSource* shared() {
        static PlaceholderDataSource* instance = new PlaceholderDataSource();
        return instance;
    }
    Size cellSizeForTable(TableView*) override { return Size(); }
    TableViewCell* tableCellAtIndex(TableView*, unsigned) override { return nullptr; }
    // With a count of 0 no index is valid, which is why tableCellAtIndex has no cell to offer.
    unsigned numberOfCellsInTableView(TableView*) override { return 0; }
};

// What a build function made: the node registered under the element's name and what goes into
// the parent (the item's own menu, for menu items).
struct BuiltNode {
    // Both pointers null is the "nothing built" result; CreateObject then skips the element.
    BuiltNode() = default;
    // Implicit: most elements go into the parent themselves.
    BuiltNode(Node* built) : node(built), inParent(built) {}
    BuiltNode(Node* built, Node* container) : node(built), inParent(container) {}
    // Gets the name, tag, visibility and child elements.
    Node* node = nullptr;
    // Differs from `node` only for the results of inOwnMenu; it is what gets the z-order.
    Node* inParent = nullptr;
};

// What becomes of an element's child elements once they are built.
enum class ChildElements {
    Kept,              // children of their parent's node, placed like any other
    Parked,            // templates the screen clones or fills later: hidden and moved out of view
    FirstIsContainer,  // the first one becomes the scroll view's container, the rest go into it
};

// How the builder handles one value of the Type attribute.
struct ElementType {
    const char* type;
    // `data` holds the attributes common to all types, already read; a builder takes those of its
    // own type from `element`.
    BuiltNode (*build)(FBaseScene& screen, const NodeBaseData& data, const FTinyXMLNode& element);
    bool placesItself;  // positioned while building, so setPosScale does not place it afterwards
    ChildElements children;
};

// The attributes that give a nine-patch's cap insets.
struct InsetAttributes {
    // A null name stands for an attribute the format does not have; insetValue reads it as 0.
    const char* x;
    const char* y;
    const char* width;
    const char* height;
};
constexpr InsetAttributes kCapInsets{"CapInsetsX", "CapInsetsY", "CapInsetsW", "CapInsetsH"};
constexpr InsetAttributes kNormalCapInsets{"CapInsetsBX", "CapInsetsBY", "CapInsetsBW", "CapInsetsBH"};
constexpr InsetAttributes kHighlightedCapInsets{"CapInsetsHX", "CapInsetsHY", "CapInsetsHW", "CapInsetsHH"};
// Width and height then read as 0, so buildScale9Sprite takes its whole-picture branch even for a
// ".9.png" file.
constexpr InsetAttributes kNoCapInsets{nullptr, nullptr, nullptr, nullptr};

int insetValue(const FTinyXMLNode& element, const char* attribute) {
    return attribute ? element.getPropertyInt(attribute, 0) : 0;
}

// A nine-patch from a picture and the element's inset attributes. Explicit insets apply only to
// ".9.png" pictures, whose one-pixel marker border (and the pixel inside it) is cut away.
Scale9Sprite* buildScale9Sprite(const std::string& image, const FTinyXMLNode& element,
                                const InsetAttributes& attributes) {
    SpriteBatchNode* batch = SpriteBatchNode::create(image, 29);
    // Null travels on to the caller: a Scale9Sprite element is then dropped, while buildButton
    // decides according to which background is missing.
    if (!batch) {
        return nullptr;
    }
    Size textureSize = batch->getTexture()->getContentSize();
    int insetWidth = insetValue(element, attributes.width);
    int insetHeight = insetValue(element, attributes.height);
    // The marker may stand anywhere in the name. A zero width or height counts as "no insets
    // given", so CapInsetsX and CapInsetsY have no effect by themselves.
    if (image.find(".9.png") != std::string::npos && insetWidth != 0 && insetHeight != 0) {
        Rect region(3, 3, textureSize.width - 4, textureSize.height - 4);
        Rect insets(static_cast<float>(insetValue(element, attributes.x) - 2),
                    static_cast<float>(insetValue(element, attributes.y) - 2), static_cast<float>(insetWidth),
                    static_cast<float>(insetHeight));
        return Scale9Sprite::createWithBatchNode(batch, region, insets);
    }
    return Scale9Sprite::createWithBatchNode(batch, Rect(0, 0, textureSize.width, textureSize.height),
                                             Rect());
}

// An empty name gives null without an attempt to load. Menu items use this for states that have no
// picture, and the toggle uses it to find the end of its list.
Sprite* spriteIfNamed(const std::string& fileName) {
    return fileName.empty() ? nullptr : Sprite::create(fileName);
}

// A menu item goes into a menu of its own at (0, 0), placed within it by its layout box.
BuiltNode inOwnMenu(MenuItem* item, const NodeBaseData& data) {
    if (!item) {
        return {};
    }
    // Placed here because CreateObject would otherwise have to tell the item from its menu; the
    // rows of both menu item types therefore set placesItself.
    FBaseScene::setPosScale(item, data, 0);
    Menu* menu = Menu::create();
    // With the menu at its parent's origin, the item's layout box can be read directly in the
    // parent's coordinates.
    menu->setPosition(Point(0, 0));
    menu->addChild(item);
    return {item, menu};
}

BuiltNode buildLabel(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    // An absent and an empty FontName both lead to Tahoma.
    std::string fontName = element.getProperty("FontName", "");
    Label* label = Label::create(element.getProperty("Text", ""), fontName.empty() ? "Tahoma" : fontName,
                                 finiteNumber(element, "FontSize"), Size(data.m_Width, data.m_Height),
                                 horizontalAlignment(element.getProperty("HorizontalAlignment", "")),
                                 verticalAlignment(element.getProperty("VerticalAlignment", "")));
    if (!label) {
        return {};
    }
    label->setColor(FBaseScene::Text2Color3B(element.getProperty("FontColor", "")));
    float shadowX = finiteNumber(element, "ShadowOffsetX");
    float shadowY = finiteNumber(element, "ShadowOffsetY");
    float shadowOpacity = finiteNumber(element, "ShadowOpacity");
    float shadowBlur = finiteNumber(element, "ShadowBlur");
    // One non-zero value is enough to turn the shadow on; the others are then passed as 0.
    if (shadowX != 0 || shadowY != 0 || shadowOpacity != 0 || shadowBlur != 0) {
        label->enableShadow(Size(shadowX, shadowY), shadowOpacity, shadowBlur);
    }
    float strokeSize = finiteNumber(element, "StrokeSize");
    // An absent StrokeSize reads as 0 and so passes this test; only a negative size leaves the
    // stroke call out. StrokeColor defaults to white, unlike FontColor, which defaults to black.
    if (strokeSize >= 0) {
        label->enableStroke(FBaseScene::Text2Color3B(element.getProperty("StrokeColor", "0xFFFFFF")),
                            strokeSize);
    }
    return label;
}

// A null sprite converts to an empty BuiltNode, so the element is skipped together with its
// children.
BuiltNode buildSprite(FBaseScene&, const NodeBaseData&, const FTinyXMLNode& element) {
    return Sprite::create(element.getProperty("Image", ""));
}

BuiltNode buildLayerColor(FBaseScene&, const NodeBaseData&, const FTinyXMLNode& element) {
    auto* layer = LayerColor::create(FBaseScene::Text2Color4B(element.getProperty("Color", "")));
    if (layer) {
        // setPosScale adds the anchor's share of the size to the position. The layer has to honour
        // its anchor for that to cancel out; otherwise a 200-wide layer with a centred anchor
        // would sit 100 too far right.
        layer->ignoreAnchorPointForPosition(false);
    }
    return layer;
}

BuiltNode buildScissorFrame(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    auto* frame = FScissorFrame::create(FBaseScene::Text2Color4B(element.getProperty("Color", "")),
                                        data.m_Width, data.m_Height);
    if (frame) {
        // Needed for the same reason as in buildLayerColor.
        frame->ignoreAnchorPointForPosition(false);
    }
    return frame;
}

// Each of the three pictures is optional here and is passed as null when its attribute is empty. A
// press reaches the screen through menuItemAction.
BuiltNode buildMenuItemImage(FBaseScene& screen, const NodeBaseData& data, const FTinyXMLNode& element) {
    return inOwnMenu(MenuItemSprite::create(spriteIfNamed(element.getProperty("NormalImage", "")),
                                            spriteIfNamed(element.getProperty("SelectedImage", "")),
                                            spriteIfNamed(element.getProperty("DisabledImage", "")),
                                            Handler<Ref*>(&screen, &FBaseScene::menuItemAction)),
                     data);
}

BuiltNode buildMenuItemToggle(FBaseScene& screen, const NodeBaseData& data, const FTinyXMLNode& element) {
    std::vector<MenuItem*> subItems;
    // Reading stops at the first gap: with Image1, Image2 and Image4 given, the toggle gets two
    // states and Image4 is ignored.
    for (int index = 1; index <= kMaxToggleImages; ++index) {
        std::string image = element.getProperty(("Image" + std::to_string(index)).c_str(), "");
        Sprite* picture = spriteIfNamed(image);
        if (!picture) {
            break;
        }
        // Shows the part of the picture that starts at (0, 0) and has the element's size, so a
        // larger picture is cropped, not scaled.
        picture->setTextureRect(Rect(0, 0, data.m_Width, data.m_Height));
        // A sub-item looks the same selected or not: one sprite is both of its images.
        subItems.push_back(MenuItemSprite::create(picture, picture, nullptr, Handler<Ref*>()));
    }
    auto* toggle = MenuItemToggle::create(subItems, Handler<Ref*>(&screen, &FBaseScene::menuItemAction));
    if (toggle) {
        int selectedIndex = element.getPropertyInt("SelectedIndex", 0);
        bool inRange = selectedIndex >= 0 && selectedIndex < kMaxToggleImages;
        toggle->setSelectedIndex(inRange ? static_cast<unsigned>(selectedIndex) : 0);
    }
    return inOwnMenu(toggle, data);
}

BuiltNode buildSlider(FBaseScene& screen, const NodeBaseData&, const FTinyXMLNode& element) {
    // The thumb's attribute is spelled "ThumbImag" in the format; a layout that writes
    // "ThumbImage" is not understood.
    auto* slider =
        ControlSlider::create(element.getProperty("BackgroundImage", ""),
                              element.getProperty("ProgressImage", ""), element.getProperty("ThumbImag", ""));
    if (slider) {
        // The handler is attached before the values are set. If the slider reports those changes,
        // OnValueChanged can run during InitFBase, before later elements exist.
        slider->addTargetWithActionForControlEvents(
            Handler<Ref*, ControlEvent>(&screen, &FBaseScene::valueChangedAction),
            ControlEvent::ValueChanged);
        // The range goes in before the value, so a slider that limits its value does so against
        // the layout's range and not its initial one.
        slider->setMinimumValue(element.getPropertyFloat("MinValue", 0));
        slider->setMaximumValue(element.getPropertyFloat("MaxValue", 0));
        slider->setValue(element.getPropertyFloat("Value", 0));
    }
    return slider;
}

BuiltNode buildNinePatch(FBaseScene&, const NodeBaseData&, const FTinyXMLNode& element) {
    return buildScale9Sprite(element.getProperty("Image", ""), element, kCapInsets);
}

// Each background is built as a Scale9Sprite element would be whose Image and CapInsets*
// attributes were the button's NormalImage and CapInsetsB*, or HighlightedImage and CapInsetsH*.
BuiltNode buildButton(FBaseScene& screen, const NodeBaseData& data, const FTinyXMLNode& element) {
    Scale9Sprite* normal =
        buildScale9Sprite(element.getProperty("NormalImage", ""), element, kNormalCapInsets);
    Scale9Sprite* highlighted =
        buildScale9Sprite(element.getProperty("HighlightedImage", ""), element, kHighlightedCapInsets);
    // The normal background is required and without it no button is made. A missing highlighted
    // one merely leaves that state unset. The title is empty, so the pictures carry any text.
    auto* button = normal ? ControlButton::create(Label::create("", "Helvetica", 12), normal) : nullptr;
    if (button) {
        if (highlighted) {
            button->setBackgroundSpriteForState(highlighted, ControlState::Highlighted);
        }
        button->setZoomOnTouchDown(false);
        button->setPreferredSize(Size(data.m_Width, data.m_Height));
        button->addTargetWithActionForControlEvents(
            Handler<Ref*, ControlEvent>(&screen, &FBaseScene::touchUpInsideAction),
            ControlEvent::TouchUpInside);
    }
    return button;
}

BuiltNode buildEditBox(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    // The background is the whole picture: the format gives an edit box no insets.
    Scale9Sprite* background =
        buildScale9Sprite(element.getProperty("BackgroundImage", ""), element, kNoCapInsets);
    // The background may be null here when the picture is missing; it is passed on as it is.
    auto* editBox = EditBox::create(Size(data.m_Width, data.m_Height), background);
    if (editBox) {
        editBox->setFontColor(FBaseScene::Text2Color3B(element.getProperty("FontColor", "")));
        // An absent MaxLength is passed as 0.
        editBox->setMaxLength(element.getPropertyInt("MaxLength", 0));
        editBox->setInputMode(inputMode(element.getProperty("InputMode", "")));
        editBox->setInputFlag(inputFlag(element.getProperty("InputFlag", "")));
        editBox->setText(element.getProperty("Text", ""));
        editBox->setReturnType(returnType(element.getProperty("KeyboardReturnType", "")));
    }
    return editBox;
}

BuiltNode buildWebView(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    // The rectangle supplies only the size; setPosScale moves the view to its place afterwards.
    auto* webView = WebView::create(Rect(0, 0, data.m_Width, data.m_Height), false);
    std::string url = element.getProperty("URL", "");
    // Without a URL the view is still built, so the screen can find it by name and load a page
    // later.
    if (webView && !url.empty()) {
        webView->loadRequest(url);
    }
    return webView;
}

BuiltNode buildScrollView(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    auto* scrollView = ScrollView::create();
    if (!scrollView) {
        return {};
    }
    // ContentWidth and ContentHeight describe the scrolled area, while Width and Height below are
    // the visible window. setPosScale would overwrite the first with the second, which is why this
    // type places itself.
    scrollView->setContentSize(
        Size(finiteNumber(element, "ContentWidth"), finiteNumber(element, "ContentHeight")));
    scrollView->setPosition(Point(data.m_PosX, data.m_PosY));
    scrollView->setContentOffset(
        Point(finiteNumber(element, "ContentOffsetX"), finiteNumber(element, "ContentOffsetY")), false);
    scrollView->setViewSize(Size(data.m_Width, data.m_Height));
    scrollView->setDirection(
        scrollDirection(element.getProperty("Direction", ""), ScrollViewDirection::Horizontal));
    return scrollView;
}

// Placed here without setPosScale, which would set the table's content size to the size of its
// visible window.
BuiltNode buildTableView(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    auto* table = TableView::create(PlaceholderDataSource::shared(), Size(data.m_Width, data.m_Height));
    if (!table) {
        return {};
    }
    table->setDirection(
        scrollDirection(element.getProperty("Direction", ""), ScrollViewDirection::Horizontal));
    table->setVerticalFillOrder(fillOrder(element.getProperty("VerticalFillOrder", "")));
    table->setPosition(Point(data.m_PosX, data.m_PosY));
    return table;
}

BuiltNode buildMultiColumnTableView(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode& element) {
    // No data source: a grid from a layout has no items and no screen gives it any.
    int columns = element.getPropertyInt("ColumnCount", 0);
    // An absent, zero or negative ColumnCount becomes 1; a negative number cast straight to
    // unsigned would ask for billions of columns.
    auto* grid = FMultiColumnTableView::create(nullptr, Size(data.m_Width, data.m_Height),
                                               columns < 1 ? 1u : static_cast<unsigned>(columns));
    if (grid) {
        grid->setDirection(
            scrollDirection(element.getProperty("Direction", ""), ScrollViewDirection::Vertical));
        grid->setFillOrder(fillOrder(element.getProperty("FillOrder", "")));
        grid->setPosition(Point(data.m_PosX, data.m_PosY));
    }
    return grid;
}

BuiltNode buildCoverFlow(FBaseScene&, const NodeBaseData& data, const FTinyXMLNode&) {
    return FTinyCoverFlow::create(Size(data.m_Width, data.m_Height), nullptr);
}

// Every type the layout files know; any other Type value builds nothing.
constexpr ElementType kElementTypes[] = {
    {"LabelTTF", buildLabel, false, ChildElements::Kept},
    {"Sprite", buildSprite, false, ChildElements::Kept},
    {"LayerColor", buildLayerColor, false, ChildElements::Kept},
    {"FScissorFrame", buildScissorFrame, false, ChildElements::Kept},
    {"MenuItemImage", buildMenuItemImage, true, ChildElements::Kept},
    {"MenuItemToggle", buildMenuItemToggle, true, ChildElements::Kept},
    {"ControlSlider", buildSlider, false, ChildElements::Kept},
    {"Scale9Sprite", buildNinePatch, false, ChildElements::Kept},
    {"ControlButton", buildButton, false, ChildElements::Kept},
    {"EditBox", buildEditBox, false, ChildElements::Kept},
    {"WebView", buildWebView, false, ChildElements::Kept},
    {"ScrollView", buildScrollView, true, ChildElements::FirstIsContainer},
    {"TableView", buildTableView, true, ChildElements::Parked},
    {"FMultiColumnTableView", buildMultiColumnTableView, false, ChildElements::Parked},
    {"FTinyCoverFlow", buildCoverFlow, false, ChildElements::Parked},
};

// Null for a Type the table does not list. Adding a type takes one builder and one row;
// CreateObject itself needs no change.
const ElementType* elementType(const std::string& type) {
    for (const ElementType& known : kElementTypes) {
        if (type == known.type) {
            return &known;
        }
    }
    return nullptr;
}

}  // namespace

// Each absent attribute gets a default, so an element with nothing but a Type is valid: a box of
// size 0 at (0, 0), visible, with tag 0.
void NodeBaseData::Load(const FTinyXMLNode& element) {
    m_Type = element.getProperty("Type", "");
    m_PosX = finiteNumber(element, "PosX");
    m_PosY = finiteNumber(element, "PosY");
    m_Width = finiteNumber(element, "Width");
    m_Height = finiteNumber(element, "Height");
    // Read as a float, which may lie outside the range of int; a plain conversion would then be
    // undefined behaviour.
    m_ZOrder = saturatingIntCast(element.getPropertyFloat("zOrder", 0));
    m_Visible = element.getPropertyBool("Visible", true);
    m_Tag = element.getPropertyInt("Tag", 0);
}

bool FBaseScene::LoadFromFile(const char* fileName) {
    FileUtils* files = FileUtils::getInstance();
    std::string contents;
    // The null test comes first so that a null name is never turned into a path. On failure the
    // layout loaded earlier stays in place.
    if (!fileName || !files->readFile(files->fullPathForFilename(fileName), contents)) {
        return false;
    }
    return LoadFromBuffer(contents.data(), contents.size());
}

// Only parses: the node tree does not change until InitFBase runs.
bool FBaseScene::LoadFromBuffer(const char* data, size_t length) {
    return m_Layout.LoadFromBuffer(data, length);
}

bool FBaseScene::InitFBase(bool reset) {
    if (reset) {
        // Removes all children, including those the screen added itself. The map has to be emptied
        // as well, or getNode would go on handing out nodes of the old tree.
        removeAllChildrenWithCleanup(true);
        m_ObjectMap.clear();
    }
    FTinyXMLNode& layer = m_Layout.m_Root["Layer"];
    for (unsigned index = 0; index < layer.getChildCount(); ++index) {
        // Without a reset the new nodes join the existing ones, and names that occur again then
        // refer to the new nodes.
        CreateObject(this, layer[index]);
    }
    // True whatever was built; an element that could not be made shows only as a null from
    // getNode.
    return true;
}

// The pointer is borrowed from the map. Check it for null: a misspelled name and an element that
// was not built look the same here.
Node* FBaseScene::getNode(const std::string& name) const {
    auto found = m_ObjectMap.find(name);
    return found == m_ObjectMap.end() ? nullptr : found->second.get();
}

Node* FBaseScene::CreateObject(Node* parent, FTinyXMLNode& element) {
    NodeBaseData data;
    data.Load(element);
    const ElementType* type = elementType(data.m_Type);
    // Returning here skips the whole subtree, so children of an unknown element are not built
    // either.
    if (!type) {
        return nullptr;
    }
    BuiltNode built = type->build(*this, data, element);
    Node* node = built.node;
    if (!node) {
        return nullptr;
    }
    if (parent) {
        // Menu items enter the parent inside their menu, while their child elements are later
        // added to the item itself.
        parent->addChild(built.inParent, data.m_ZOrder);
    }
    if (!type->placesItself) {
        setPosScale(node, data, 0);
    }
    std::string name = element.getName();
    // Names share one flat map across the whole layout. With a repeated name both nodes stay in
    // the tree, but getNode finds only the one registered last.
    m_ObjectMap[name] = node;
    node->setName(name);  // node dumps and scripted taps find it by its element name
    if (!data.m_Visible) {
        node->setVisible(false);
    }
    node->setTag(data.m_Tag);

    for (unsigned index = 0; index < element.getChildCount(); ++index) {
        Node* child = CreateObject(node, element[index]);
        // If the first child of a scroll view is not built, no later sibling takes over as
        // container, because the test below looks at the element's index.
        if (!child) {
            continue;
        }
        if (type->children == ChildElements::Parked) {
            // Runs after the child was fully built, so it overrides the position and the Visible
            // attribute from the layout. A screen that uses the template has to show and place it.
            child->setVisible(false);
            child->setPosition(kParkedPosition);
        } else if (type->children == ChildElements::FirstIsContainer && index == 0) {
            // Holds the child while it changes parents, so that leaving the first one cannot
            // destroy it.
            RefPtr<Node> keep = child;
            // No cleanup, because the child is only being moved and goes on being used as the
            // container.
            child->removeFromParentAndCleanup(false);
            // The cast is valid because the ScrollView row is the only one with FirstIsContainer.
            static_cast<ScrollView*>(node)->setContainer(child);
        }
    }
    return node;
}

// `mode` has no effect; the overload called here ignores it.
void FBaseScene::setPosScale(Node* node, const NodeBaseData& data, int mode) {
    setPosScale(node, data.m_PosX, data.m_PosY, data.m_Width, data.m_Height, mode);
}

void FBaseScene::setPosScale(Node* node, float x, float y, float width, float height, int) {
    if (!node) {
        return;
    }
    node->setContentSize(Size(width, height));
    const Point& anchor = node->getAnchorPoint();
    // x and y name the corner of the box where the anchor is (0, 0). With x = 10, width = 200 and
    // anchor.x = 0.5 the node is put at 110, so its left edge is at 10 whatever the anchor.
    node->setPosition(Point(x + anchor.x * width, y + anchor.y * height));
}

// Red is the lowest byte, the reverse of web colours: "0x102030" gives red 48, green 32 and blue
// 16, and "0x0000FF" is pure red.
Color3B FBaseScene::Text2Color3B(const std::string& text) {
    unsigned long value = hexNumber(text);
    return Color3B(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The top byte is the alpha value: "0xFF0000FF" is opaque red, while the six-digit "0x0000FF" has
// alpha 0 and is fully transparent.
Color4B FBaseScene::Text2Color4B(const std::string& text) {
    unsigned long value = hexNumber(text);
    return Color4B(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF);
}

// Does nothing by default, so a screen without buttons need not override it.
void FBaseScene::OnClick(Ref*) {}

void FBaseScene::OnValueChanged(Ref*, ControlEvent) {}

void FBaseScene::ReplaceScene(Scene* scene) {
    // The Director is given the transition, which wraps the new scene and fades over to it in 0.2
    // seconds.
    Director::getInstance()->replaceScene(TransitionCrossFade::create(kReplaceSceneSeconds, scene));
}

// The event is dropped because buildButton registers this method for TouchUpInside alone.
void FBaseScene::touchUpInsideAction(Ref* sender, ControlEvent) {
    if (acceptsPress()) {
        OnClick(sender);
    }
}

void FBaseScene::valueChangedAction(Ref* sender, ControlEvent controlEvent) {
    // A refused change is dropped and not delivered later, so a screen that needs the current
    // value should read it from the slider.
    if (acceptsPress()) {
        OnValueChanged(sender, controlEvent);
    }
}

// Serves both image items and toggles and ends in the same OnClick as the buttons, so an override
// has to tell the controls apart by the sender.
void FBaseScene::menuItemAction(Ref* sender) {
    if (acceptsPress()) {
        OnClick(sender);
    }
}
