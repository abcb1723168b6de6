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

// Children of tables and cover flows are templates the screen clones or fills later: they stay
// findable by name but are parked out of view.
const Point kParkedPosition(1000000, 1000000);
constexpr int kMaxToggleImages = 10;
constexpr float kReplaceSceneSeconds = 0.2f;

// An enumerated attribute: the first matching keyword's value, or `otherwise`.
template <class Value>
Value keywordValue(const std::string& text, std::initializer_list<std::pair<const char*, Value>> keywords,
                   Value otherwise) {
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

ScrollViewDirection scrollDirection(const std::string& text, ScrollViewDirection otherwise) {
    return keywordValue(text,
                        {{"kScrollViewDirectionNone", ScrollViewDirection::None},
                         {"kScrollViewDirectionHorizontal", ScrollViewDirection::Horizontal},
                         {"kScrollViewDirectionVertical", ScrollViewDirection::Vertical},
                         {"kScrollViewDirectionBoth", ScrollViewDirection::Both}},
                        otherwise);
}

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
    static PlaceholderDataSource* shared() {
        static PlaceholderDataSource* instance = new PlaceholderDataSource();
        return instance;
    }
    Size cellSizeForTable(TableView*) override { return Size(); }
    TableViewCell* tableCellAtIndex(TableView*, unsigned) override { return nullptr; }
    unsigned numberOfCellsInTableView(TableView*) override { return 0; }
};

Node* buildLabel(const NodeBaseData& data, const FTinyXMLNode& element) {
    std::string fontName = element.getProperty("FontName", "");
    Label* label = Label::create(element.getProperty("Text", ""), fontName.empty() ? "Tahoma" : fontName,
                                 finiteNumber(element, "FontSize"), Size(data.m_Width, data.m_Height),
                                 horizontalAlignment(element.getProperty("HorizontalAlignment", "")),
                                 verticalAlignment(element.getProperty("VerticalAlignment", "")));
    label->setColor(FBaseScene::Text2Color3B(element.getProperty("FontColor", "")));
    float shadowX = finiteNumber(element, "ShadowOffsetX");
    float shadowY = finiteNumber(element, "ShadowOffsetY");
    float shadowOpacity = finiteNumber(element, "ShadowOpacity");
    float shadowBlur = finiteNumber(element, "ShadowBlur");
    if (shadowX != 0 || shadowY != 0 || shadowOpacity != 0 || shadowBlur != 0) {
        label->enableShadow(Size(shadowX, shadowY), shadowOpacity, shadowBlur);
    }
    float strokeSize = finiteNumber(element, "StrokeSize");
    if (strokeSize >= 0) {
        label->enableStroke(FBaseScene::Text2Color3B(element.getProperty("StrokeColor", "0xFFFFFF")),
                            strokeSize);
    }
    return label;
}

// A nine-patch from `Image` and the `CapInsets*` attributes. Explicit insets apply only to
// ".9.png" pictures, whose one-pixel marker border (and the pixel inside it) is cut away.
Scale9Sprite* buildScale9Sprite(const FTinyXMLNode& element) {
    std::string image = element.getProperty("Image", "");
    SpriteBatchNode* batch = SpriteBatchNode::create(image, 29);
    if (!batch) {
        return nullptr;
    }
    Size textureSize = batch->getTexture()->getContentSize();
    int insetWidth = element.getPropertyInt("CapInsetsW", 0);
    int insetHeight = element.getPropertyInt("CapInsetsH", 0);
    if (image.find(".9.png") != std::string::npos && insetWidth != 0 && insetHeight != 0) {
        Rect region(3, 3, textureSize.width - 4, textureSize.height - 4);
        Rect insets(static_cast<float>(element.getPropertyInt("CapInsetsX", 0) - 2),
                    static_cast<float>(element.getPropertyInt("CapInsetsY", 0) - 2),
                    static_cast<float>(insetWidth), static_cast<float>(insetHeight));
        return Scale9Sprite::createWithBatchNode(batch, region, insets);
    }
    return Scale9Sprite::createWithBatchNode(batch, Rect(0, 0, textureSize.width, textureSize.height),
                                             Rect());
}

// A button background: the element with its `<prefix>Image`-style attributes renamed to those a
// plain Scale9Sprite element has.
Scale9Sprite* buildButtonBackground(const FTinyXMLNode& element, const char* imageAttribute,
                                    const char* insetPrefix) {
    FTinyXML copy;
    copy.Clear("Background");
    FTinyXMLNode background = copy.m_Root;
    background.setProperty("Image", element.getProperty(imageAttribute, ""));
    for (const char* side : {"X", "Y", "W", "H"}) {
        background.setProperty((std::string("CapInsets") + side).c_str(),
                               element.getProperty((std::string(insetPrefix) + side).c_str(), "0"));
    }
    return buildScale9Sprite(background);
}

Sprite* spriteIfNamed(const std::string& fileName) {
    return fileName.empty() ? nullptr : Sprite::create(fileName);
}

}  // namespace

void NodeBaseData::Load(const FTinyXMLNode& element) {
    m_Type = element.getProperty("Type", "");
    m_PosX = finiteNumber(element, "PosX");
    m_PosY = finiteNumber(element, "PosY");
    m_Width = finiteNumber(element, "Width");
    m_Height = finiteNumber(element, "Height");
    m_ZOrder = saturatingIntCast(element.getPropertyFloat("zOrder", 0));
    m_Visible = element.getPropertyBool("Visible", true);
    m_Tag = element.getPropertyInt("Tag", 0);
}

bool FBaseScene::LoadFromFile(const char* fileName) {
    FileUtils* files = FileUtils::getInstance();
    std::string contents;
    if (!fileName || !files->readFile(files->fullPathForFilename(fileName), contents)) {
        return false;
    }
    return LoadFromBuffer(contents.data(), contents.size());
}

bool FBaseScene::LoadFromBuffer(const char* data, size_t length) {
    return m_Layout.LoadFromBuffer(data, length);
}

bool FBaseScene::InitFBase(bool reset) {
    if (reset) {
        removeAllChildrenWithCleanup(true);
        m_ObjectMap.clear();
    }
    FTinyXMLNode& layer = m_Layout.m_Root["Layer"];
    for (unsigned index = 0; index < layer.getChildCount(); ++index) {
        CreateObject(this, layer[index]);
    }
    return true;
}

Node* FBaseScene::getNode(const std::string& name) const {
    auto found = m_ObjectMap.find(name);
    return found == m_ObjectMap.end() ? nullptr : found->second;
}

Node* FBaseScene::CreateObject(Node* parent, FTinyXMLNode& element) {
    std::string name = element.getName();
    NodeBaseData data;
    data.Load(element);

    Node* addedToParent = nullptr;  // what goes into the parent: the menu, for menu items
    Node* node = build(data, element, addedToParent);
    if (!node) {
        return nullptr;
    }
    if (parent) {
        parent->addChild(addedToParent, data.m_ZOrder);
    }
    bool placedWhileBuilding = data.m_Type == "ScrollView" || data.m_Type == "TableView" ||
                               data.m_Type == "MenuItemImage" || data.m_Type == "MenuItemToggle";
    if (!placedWhileBuilding) {
        setPosScale(node, data, 0);
    }
    m_ObjectMap[name] = node;
    node->setName(name);  // node dumps and scripted taps find it by its element name
    if (!data.m_Visible) {
        node->setVisible(false);
    }
    node->setTag(data.m_Tag);

    bool parksChildren = data.m_Type == "TableView" || data.m_Type == "FMultiColumnTableView" ||
                         data.m_Type == "FTinyCoverFlow";
    auto* scrollView = data.m_Type == "ScrollView" ? static_cast<ScrollView*>(node) : nullptr;
    for (unsigned index = 0; index < element.getChildCount(); ++index) {
        Node* child = CreateObject(node, element[index]);
        if (!child) {
            continue;
        }
        if (parksChildren) {
            child->setVisible(false);
            child->setPosition(kParkedPosition);
        } else if (scrollView && index == 0) {
            RefPtr<Node> keep = child;
            child->removeFromParentAndCleanup(false);
            scrollView->setContainer(child);
        }
    }
    return node;
}

Node* FBaseScene::build(const NodeBaseData& data, FTinyXMLNode& element, Node*& addedToParent) {
    const std::string& type = data.m_Type;
    Node* node = nullptr;
    if (type == "LabelTTF") {
        node = buildLabel(data, element);
    } else if (type == "Sprite") {
        node = Sprite::create(element.getProperty("Image", ""));
    } else if (type == "LayerColor") {
        auto* layer = LayerColor::create(Text2Color4B(element.getProperty("Color", "")));
        if (layer) {
            layer->ignoreAnchorPointForPosition(false);
        }
        node = layer;
    } else if (type == "MenuItemImage") {
        auto* item = MenuItemSprite::create(spriteIfNamed(element.getProperty("NormalImage", "")),
                                            spriteIfNamed(element.getProperty("SelectedImage", "")),
                                            spriteIfNamed(element.getProperty("DisabledImage", "")),
                                            Handler<Ref*>(this, &FBaseScene::menuItemAction));
        if (item) {
            setPosScale(item, data, 0);
            Menu* menu = Menu::create();
            menu->setPosition(Point(0, 0));
            menu->addChild(item);
            addedToParent = menu;
        }
        node = item;
    } else if (type == "MenuItemToggle") {
        std::vector<MenuItem*> subItems;
        for (int index = 1; index <= kMaxToggleImages; ++index) {
            std::string image = element.getProperty(("Image" + std::to_string(index)).c_str(), "");
            Sprite* picture = spriteIfNamed(image);
            if (!picture) {
                break;
            }
            picture->setTextureRect(Rect(0, 0, data.m_Width, data.m_Height));
            // A sub-item looks the same selected or not: one sprite is both of its images.
            subItems.push_back(MenuItemSprite::create(picture, picture, nullptr, Handler<Ref*>()));
        }
        auto* toggle = MenuItemToggle::create(subItems, Handler<Ref*>(this, &FBaseScene::menuItemAction));
        if (toggle) {
            int selectedIndex = element.getPropertyInt("SelectedIndex", 0);
            bool inRange = selectedIndex >= 0 && selectedIndex < kMaxToggleImages;
            toggle->setSelectedIndex(inRange ? static_cast<unsigned>(selectedIndex) : 0);
            setPosScale(toggle, data, 0);
            Menu* menu = Menu::create();
            menu->setPosition(Point(0, 0));
            menu->addChild(toggle);
            addedToParent = menu;
        }
        node = toggle;
    } else if (type == "ControlSlider") {
        auto* slider = ControlSlider::create(element.getProperty("BackgroundImage", ""),
                                             element.getProperty("ProgressImage", ""),
                                             element.getProperty("ThumbImag", ""));
        if (slider) {
            slider->addTargetWithActionForControlEvents(
                Handler<Ref*, ControlEvent>(this, &FBaseScene::valueChangedAction),
                ControlEvent::ValueChanged);
            slider->setMinimumValue(element.getPropertyFloat("MinValue", 0));
            slider->setMaximumValue(element.getPropertyFloat("MaxValue", 0));
            slider->setValue(element.getPropertyFloat("Value", 0));
        }
        node = slider;
    } else if (type == "Scale9Sprite") {
        node = buildScale9Sprite(element);
    } else if (type == "ControlButton") {
        Scale9Sprite* normal = buildButtonBackground(element, "NormalImage", "CapInsetsB");
        Scale9Sprite* highlighted = buildButtonBackground(element, "HighlightedImage", "CapInsetsH");
        auto* button = normal ? ControlButton::create(Label::create("", "Helvetica", 12), normal) : nullptr;
        if (button) {
            if (highlighted) {
                button->setBackgroundSpriteForState(highlighted, ControlState::Highlighted);
            }
            button->setZoomOnTouchDown(false);
            button->setPreferredSize(Size(data.m_Width, data.m_Height));
            button->addTargetWithActionForControlEvents(
                Handler<Ref*, ControlEvent>(this, &FBaseScene::touchUpInsideAction),
                ControlEvent::TouchUpInside);
        }
        node = button;
    } else if (type == "EditBox") {
        FTinyXML copy;
        copy.Clear("Background");
        copy.m_Root.setProperty("Image", element.getProperty("BackgroundImage", ""));
        Scale9Sprite* background = buildScale9Sprite(copy.m_Root);
        auto* editBox = EditBox::create(Size(data.m_Width, data.m_Height), background);
        if (editBox) {
            editBox->setFontColor(Text2Color3B(element.getProperty("FontColor", "")));
            editBox->setMaxLength(element.getPropertyInt("MaxLength", 0));
            editBox->setInputMode(inputMode(element.getProperty("InputMode", "")));
            editBox->setInputFlag(inputFlag(element.getProperty("InputFlag", "")));
            editBox->setText(element.getProperty("Text", ""));
            editBox->setReturnType(returnType(element.getProperty("KeyboardReturnType", "")));
        }
        node = editBox;
    } else if (type == "ScrollView") {
        auto* scrollView = ScrollView::create();
        scrollView->setContentSize(
            Size(finiteNumber(element, "ContentWidth"), finiteNumber(element, "ContentHeight")));
        scrollView->setPosition(Point(data.m_PosX, data.m_PosY));
        scrollView->setContentOffset(
            Point(finiteNumber(element, "ContentOffsetX"), finiteNumber(element, "ContentOffsetY")), false);
        scrollView->setViewSize(Size(data.m_Width, data.m_Height));
        scrollView->setDirection(
            scrollDirection(element.getProperty("Direction", ""), ScrollViewDirection::Horizontal));
        node = scrollView;
    } else if (type == "TableView") {
        auto* table = TableView::create(PlaceholderDataSource::shared(), Size(data.m_Width, data.m_Height));
        table->setDirection(
            scrollDirection(element.getProperty("Direction", ""), ScrollViewDirection::Horizontal));
        table->setVerticalFillOrder(fillOrder(element.getProperty("VerticalFillOrder", "")));
        table->setPosition(Point(data.m_PosX, data.m_PosY));
        node = table;
    } else if (type == "FScissorFrame") {
        auto* frame = FScissorFrame::create(Text2Color4B(element.getProperty("Color", "")), data.m_Width,
                                            data.m_Height);
        if (frame) {
            frame->ignoreAnchorPointForPosition(false);
        }
        node = frame;
    } else if (type == "FMultiColumnTableView") {
        // No data source: a grid from a layout has no items and no screen gives it any.
        int columns = element.getPropertyInt("ColumnCount", 0);
        auto* grid = FMultiColumnTableView::create(nullptr, Size(data.m_Width, data.m_Height),
                                                   columns < 1 ? 1u : static_cast<unsigned>(columns));
        if (grid) {
            grid->setDirection(
                scrollDirection(element.getProperty("Direction", ""), ScrollViewDirection::Vertical));
            grid->setFillOrder(fillOrder(element.getProperty("FillOrder", "")));
            grid->setPosition(Point(data.m_PosX, data.m_PosY));
        }
        node = grid;
    } else if (type == "FTinyCoverFlow") {
        node = FTinyCoverFlow::create(Size(data.m_Width, data.m_Height), nullptr);
    } else if (type == "WebView") {
        auto* webView = WebView::create(Rect(0, 0, data.m_Width, data.m_Height), false);
        std::string url = element.getProperty("URL", "");
        if (webView && !url.empty()) {
            webView->loadRequest(url);
        }
        node = webView;
    }
    if (node && !addedToParent) {
        addedToParent = node;
    }
    return node;
}

void FBaseScene::setPosScale(Node* node, const NodeBaseData& data, int mode) {
    setPosScale(node, data.m_PosX, data.m_PosY, data.m_Width, data.m_Height, mode);
}

void FBaseScene::setPosScale(Node* node, float x, float y, float width, float height, int) {
    if (!node) {
        return;
    }
    node->setContentSize(Size(width, height));
    const Point& anchor = node->getAnchorPoint();
    node->setPosition(Point(x + anchor.x * width, y + anchor.y * height));
}

Color3B FBaseScene::Text2Color3B(const std::string& text) {
    unsigned long value = hexNumber(text);
    return Color3B(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

Color4B FBaseScene::Text2Color4B(const std::string& text) {
    unsigned long value = hexNumber(text);
    return Color4B(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF);
}

void FBaseScene::OnClick(Ref*) {}

void FBaseScene::OnValueChanged(Ref*, ControlEvent) {}

void FBaseScene::ReplaceScene(Scene* scene) {
    Director::getInstance()->replaceScene(TransitionCrossFade::create(kReplaceSceneSeconds, scene));
}

void FBaseScene::touchUpInsideAction(Ref* sender, ControlEvent) {
    OnClick(sender);
}

void FBaseScene::valueChangedAction(Ref* sender, ControlEvent controlEvent) {
    OnValueChanged(sender, controlEvent);
}

void FBaseScene::menuItemAction(Ref* sender) {
    OnClick(sender);
}
