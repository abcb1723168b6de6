/*
 * Runs one SDL window in both directions: SDL events become front-end events for the router, and
 * the engine's finished image becomes the window's contents. open() must succeed before the frame,
 * title and inject() calls, since they use the window, renderer and texture it makes. Scripted
 * input goes onto SDL's own queue instead of straight to the router, so it comes back through
 * pumpEvents() and translate() on the same path and in the same queue as real input. The keys and
 * buttons that inject() picks therefore have to be ones that translate() maps back to the same
 * kind.
 */
#include "desktop/frontend/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "desktop/frontend/InputRouter.h"
#include "engine/base/Utf8.h"
#include "engine/render/Renderer.h"

namespace desktop {
namespace {

// Window coordinates serve as frame points unscaled, because open() makes the window at the frame
// size and does not ask for it to be resizable.
engine::Point framePointOf(int x, int y) {
    return engine::Point(static_cast<float>(x), static_cast<float>(y));
}

// SDL carries typed text in pieces of at most 31 bytes; cut only between UTF-8 characters.
std::vector<std::string> textPieces(const std::string& text) {
    // The last byte of SDL's array is kept for the terminating zero.
    constexpr size_t kMaxPiece = sizeof(SDL_TextInputEvent::text) - 1;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(start + kMaxPiece, text.size());
        // With 30 ASCII letters and one two-byte character, end is first 31, inside that
        // character; it moves back to 30, and the second piece carries the character whole.
        size_t characterStart = engine::utf8CharacterStart(text, end);
        if (characterStart > start) {
            end = characterStart;  // a run of stray continuation bytes is cut where it falls
        }
        // Each piece holds at least one byte, since end moves back only to a point after start; an
        // empty piece would keep this loop running for ever.
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

}  // namespace

// Undoes open() in reverse. Destroying a renderer also frees its textures, so the texture has to
// go first. Each step is guarded because open() may have stopped at any point.
SdlWindow::~SdlWindow() {
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    // SDL counts subsystem starts, so this gives back just the one start made by open().
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// A failed step returns with whatever was already made left in the members; the destructor
// releases it.
bool SdlWindow::open(const std::string& title, int frameWidth, int frameHeight, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    m_videoStarted = true;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frameWidth,
                                frameHeight, SDL_WINDOW_SHOWN);
    if (!m_window) {
        error = SDL_GetError();
        return false;
    }
    // Each frame is one copy of the engine's image to the window: SDL's software renderer does
    // that anywhere, a virtual X server included, without loading a GL driver (not even for the
    // window's own framebuffer).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The index -1 takes the first render driver that fits the flags, here the software one.
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        error = SDL_GetError();
        return false;
    }
    // Cairo's ARGB32 is a native-endian 32-bit ARGB word: SDL's ARGB8888.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  frameWidth, frameHeight);
    if (!m_texture) {
        error = SDL_GetError();
        return false;
    }
    // SDL sends typed text only while text input is on. It stays on for the life of the window,
    // and the router drops text when no edit box is being edited.
    SDL_StartTextInput();
    return true;
}

// Drains the queue without waiting for new events. A quit request ends it at once with false, and
// events queued behind it are not handled.
bool SdlWindow::pumpEvents(InputRouter& router) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            return false;
        }
        translate(event, router);
    }
    return true;
}

// Maps SDL's events to front-end events without keeping state; whatever matches no case is
// dropped. Whether a press, key or text has any effect is decided by the router.
void SdlWindow::translate(const SDL_Event& event, InputRouter& router) {
    using Kind = FrontEndEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                router.handle(FrontEndEvent::at(Kind::Press, framePointOf(event.button.x, event.button.y)));
            } else if (event.button.button == SDL_BUTTON_X1) {
                // The back button acts when pressed; its release is ignored below, where only the
                // left button counts.
                router.handle(FrontEndEvent::key(Kind::Back));
            }
            break;
        case SDL_MOUSEMOTION:
            // Plain hovering stops here: only motion with the left button held becomes a drag.
            if (event.motion.state & SDL_BUTTON_LMASK) {
                router.handle(FrontEndEvent::at(Kind::Drag, framePointOf(event.motion.x, event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                router.handle(FrontEndEvent::at(Kind::Release, framePointOf(event.button.x, event.button.y)));
            }
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is turned round to give one meaning
            // to both settings: -1.5 flipped becomes 1.5 notches.
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                  : event.wheel.preciseY;
            router.handle(
                FrontEndEvent::wheel(framePointOf(event.wheel.mouseX, event.wheel.mouseY), notches));
            break;
        }
        case SDL_KEYDOWN:
            // Repeats from a held key are passed on like the first press, so holding Backspace
            // goes on erasing and holding a volume key goes on stepping.
            switch (event.key.keysym.sym) {
                case SDLK_SPACE:  // while an edit box is open the space comes as typed text too
                case SDLK_AUDIOPLAY:
                    router.handle(FrontEndEvent::key(Kind::PlayPause));
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    router.handle(FrontEndEvent::key(Kind::Back));
                    break;
                case SDLK_F1:
                case SDLK_MENU:
                    router.handle(FrontEndEvent::key(Kind::Menu));
                    break;
                case SDLK_BACKSPACE:
                    router.handle(FrontEndEvent::key(Kind::Erase));
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    router.handle(FrontEndEvent::key(Kind::Return));
                    break;
                case SDLK_VOLUMEUP:
                case SDLK_KP_PLUS:
                    router.handle(FrontEndEvent::key(Kind::VolumeUp));
                    break;
                case SDLK_VOLUMEDOWN:
                case SDLK_KP_MINUS:
                    router.handle(FrontEndEvent::key(Kind::VolumeDown));
                    break;
                default:
                    break;
            }
            break;
        case SDL_TEXTINPUT:
            // One event may carry several characters, for instance a word finished in an input
            // method.
            router.handle(FrontEndEvent::typed(event.text.text));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                router.handle(FrontEndEvent::key(Kind::Minimise));
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                router.handle(FrontEndEvent::key(Kind::Restore));
            }
            break;
        default:
            break;
    }
}

void SdlWindow::present(const engine::Renderer& renderer) {
    cairo_surface_t* surface = renderer.surface();
    // Cairo may still hold drawing back; the flush completes it before the pixels are read
    // straight from memory.
    cairo_surface_flush(surface);
    // The whole texture is refreshed, so the image must cover the frame size given to open().
    // Cairo's stride is passed because its rows may be wider than the visible pixels.
    SDL_UpdateTexture(m_texture, nullptr, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface));
    // After a present the back buffer's contents are undefined, so each frame starts from a clear.
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

bool SdlWindow::saveScreenshot(const engine::Renderer& renderer, const std::string& pngPath) {
    // Read back what the window shows, so a screenshot proves the frame reached the screen.
    cairo_surface_t* shot =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, renderer.frameWidth(), renderer.frameHeight());
    cairo_surface_flush(shot);
    // RGB24 also uses 32 bits a pixel, laid out like ARGB with the top byte unused, so the pixels
    // fit as they are and the PNG has no transparency.
    bool read =
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             cairo_image_surface_get_data(shot), cairo_image_surface_get_stride(shot)) == 0;
    // The pixels were written without Cairo's knowledge; this makes it drop anything it had cached
    // about them.
    cairo_surface_mark_dirty(shot);
    // When the read fails no file is written; the surface is destroyed either way.
    bool written = read && cairo_surface_write_to_png(shot, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    return written;
}

// Only queues the event: the router hears of it at the next pumpEvents(), after whatever is
// already waiting. Where several keys mean the same, one stands for all, such as Escape for Back.
void SdlWindow::inject(const FrontEndEvent& event) {
    using Kind = FrontEndEvent::Kind;
    switch (event.kind) {
        case Kind::Press:
            pushMouse(SDL_MOUSEBUTTONDOWN, event.framePoint);
            break;
        case Kind::Drag:
            pushMouse(SDL_MOUSEMOTION, event.framePoint);
            break;
        case Kind::Release:
            pushMouse(SDL_MOUSEBUTTONUP, event.framePoint);
            break;
        case Kind::Back:
            pushKey(SDLK_ESCAPE);
            break;
        case Kind::Menu:
            pushKey(SDLK_F1);
            break;
        case Kind::Erase:
            pushKey(SDLK_BACKSPACE);
            break;
        case Kind::Return:
            pushKey(SDLK_RETURN);
            break;
        case Kind::VolumeUp:
            pushKey(SDLK_VOLUMEUP);
            break;
        case Kind::VolumeDown:
            pushKey(SDLK_VOLUMEDOWN);
            break;
        case Kind::PlayPause:
            // This sends the key press without the matching typed text, so while an edit box is
            // being edited it neither plays nor types a space.
            pushKey(SDLK_SPACE);
            break;
        case Kind::Wheel:
            pushWheel(event.framePoint, event.wheelNotches);
            break;
        case Kind::Text:
            for (const std::string& piece : textPieces(event.text)) {
                // The event starts zeroed, so a piece of up to 31 bytes is always followed by a
                // terminating zero.
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.windowID = SDL_GetWindowID(m_window);
                std::memcpy(text.text.text, piece.data(), piece.size());
                SDL_PushEvent(&text);
            }
            break;
        // Without a window manager the window system announces nothing, so the announcement is
        // queued here as well; the lifecycle runs each change once.
        case Kind::Minimise:
            SDL_MinimizeWindow(m_window);
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            break;
        case Kind::Restore:
            SDL_RestoreWindow(m_window);
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            break;
    }
}

// SDL_Event is a union, so the type decides whether the motion or the button part is filled.
// Positions are rounded to the nearest pixel: 99.6 becomes 100.
void SdlWindow::pushMouse(unsigned type, const engine::Point& framePoint) {
    SDL_Event event{};
    event.type = type;
    int x = static_cast<int>(std::lround(framePoint.x));
    int y = static_cast<int>(std::lround(framePoint.y));
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(m_window);
        // Without this mask translate() would take the motion for hovering and drop it.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = SDL_GetWindowID(m_window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

// A key press alone is enough, because translate() does not act on key releases.
void SdlWindow::pushKey(int keyCode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(m_window);
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = keyCode;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(keyCode);
    SDL_PushEvent(&event);
}

void SdlWindow::pushWheel(const engine::Point& framePoint, float notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(m_window);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // translate() reads this precise value, so half a notch arrives as 0.5; the whole-number field
    // beside it gets 1.
    event.wheel.preciseY = notches;
    event.wheel.y = static_cast<Sint32>(std::lround(notches));
    event.wheel.mouseX = static_cast<Sint32>(std::lround(framePoint.x));
    event.wheel.mouseY = static_cast<Sint32>(std::lround(framePoint.y));
    SDL_PushEvent(&event);
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

std::string SdlWindow::title() const {
    // SDL owns the text it returns; the caller gets a copy that outlasts the next title change.
    return SDL_GetWindowTitle(m_window);
}

// Queues the announcement alone; the caller changes the window itself.
void SdlWindow::pushWindowEvent(unsigned char windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(m_window);
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}

}  // namespace desktop
