#pragma once

#include <string>

#include "desktop/frontend/FrontEnd.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace desktop {

// The desktop window: one SDL window of the frame size showing the renderer's image through a
// streaming texture that is refreshed from the image's memory once per frame. The left mouse
// button is the finger; Escape and the mouse's back button are the back key, F1 the menu key,
// the keyboard's volume keys (and the keypad's + and -) change the volume; the wheel scrolls the
// list under the pointer; the space bar and the keyboard's play key play and pause; text input,
// IME included, goes to the edit box being edited.
class SdlWindow : public FrontEnd {
public:
    SdlWindow() = default;
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False (with the reason) when no window can be opened, e.g. without a display.
    bool open(const std::string& title, int frameWidth, int frameHeight, std::string& error);

    bool pumpEvents(InputRouter& router) override;
    void present(const engine::Renderer& renderer) override;
    void inject(const FrontEndEvent& event) override;
    bool saveScreenshot(const engine::Renderer& renderer, const std::string& pngPath) override;
    void setTitle(const std::string& title) override;
    std::string title() const override;

private:
    void translate(const SDL_Event& event, InputRouter& router);
    void pushMouse(unsigned type, const engine::Point& framePoint);
    void pushKey(int keyCode);
    void pushWheel(const engine::Point& framePoint, float notches);
    void pushWindowEvent(unsigned char windowEvent);

    SDL_Window* m_window = nullptr;      // owned
    SDL_Renderer* m_renderer = nullptr;  // owned
    SDL_Texture* m_texture = nullptr;    // owned
    bool m_videoStarted = false;
};

}  // namespace desktop
