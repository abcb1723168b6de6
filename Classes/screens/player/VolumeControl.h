#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class MenuItemToggle;
class Sprite;
}  // namespace engine

// The player's ten-bar volume meter (19 x 102) with a speaker that shows sound or muted. It
// reads the volume from the host when it is made and follows the host's volume notification.
class VolumeControl : public engine::LayerColor {
public:
    static constexpr int kBarCount = 10;
    static constexpr float kWidth = 19;
    static constexpr float kHeight = 102;

    static VolumeControl* create();
    const char* typeName() const override { return "VolumeControl"; }

    // The host's volume notification; the meter follows 0.1 s later, on the engine's thread.
    void ValueChangeCallback(int volume);
    // Shows the bars for the current volume: the top bars empty, as many as the part of the
    // maximum that is missing; all empty when the host knows no maximum.
    void setChange();
    // A taller meter: height 90 + 9 x gap, bars laid out downwards in steps of (gap + 9).
    void setGap(float gap);

    int getVolume() const { return m_volume; }
    int getMaxVolume() const { return m_maxVolume; }
    // Bars counted from the top (0) down; full bars are the lit ones.
    bool isBarFull(int bar) const;
    engine::MenuItemToggle* speaker() const { return m_speaker; }

    bool init() override;

private:
    void applyVolumeChange(float);
    void placeBars(float top, float step);

    int m_volume = 0;
    int m_maxVolume = 0;
    engine::Sprite* m_fullBars[kBarCount] = {};   // "sound-g.png"; owned by the tree, may be null
    engine::Sprite* m_emptyBars[kBarCount] = {};  // "sound-w.png"
    engine::MenuItemToggle* m_speaker = nullptr;  // owned by the tree; null without its pictures
};
