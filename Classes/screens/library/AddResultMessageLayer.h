#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"

// The card that tells how adding songs to a playlist went: a title and a message over a
// rounded card at the centre of the screen, faded out after the add-to-playlist scene is gone.
// The layer itself paints nothing; its opacity is the card's and the labels'.
class AddResultMessageLayer : public engine::LayerColor {
public:
    AddResultMessageLayer() = default;
    bool init() override;  // through engine::create<AddResultMessageLayer>(&AddResultMessageLayer::init)
    const char* typeName() const override { return "AddResultMessageLayer"; }

    // Copies the session's add title and add message onto the card.
    void setTitleAndMessage();
    // When the session says songs were just added: shows the result, fades it out over
    // `fadeSeconds` and clears the session's flag. False when there was no result to show.
    bool showPendingResult(float fadeSeconds);

    void setOpacity(uint8_t opacity) override;
    void draw(engine::Renderer& renderer) override;

    const engine::Label* getTitleLabel() const { return m_title.get(); }
    const engine::Label* getMessageLabel() const { return m_message.get(); }

private:
    engine::RefPtr<engine::Scale9Sprite> m_card;  // the three are children of the layer
    engine::RefPtr<engine::Label> m_title;
    engine::RefPtr<engine::Label> m_message;
};
