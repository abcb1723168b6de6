#pragma once

#include <string>
#include <vector>

#include "desktop/frontend/FrontEndEvent.h"
#include "engine/base/Geometry.h"

namespace desktop {

// What a scripted run acts on: the front end that takes input as if the user gave it and shows
// the frames a screenshot saves.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void injectInput(const FrontEndEvent& event) = 0;
    virtual bool saveScreenshot(const std::string& pngPath) = 0;  // the frame last shown
};

// Runs a plain-text script of user actions between frames, one command a line ('#' starts a
// comment line). Positions are in design units; a tap or drag may name a layout node instead,
// which is touched at its centre.
//   tap X Y | tap NAME          press, one frame, release, one frame
//   drag X1 Y1 X2 Y2 [MOVES]    press, MOVES moves (10) one frame apart, release
//   wheel X Y NOTCHES           the mouse wheel turned there (positive: away from the user)
//   type TEXT                   the rest of the line goes to the edit box being edited
//   erase [COUNT]               deletes characters before the cursor (1)
//   enter                       the return key of the keyboard
//   back | menu                 the phone's keys
//   playpause                   the desktop's play/pause key (the space bar)
//   wait SECONDS                lets that much engine time pass, in whole frames
//   screenshot FILE.png         saves the frame last shown
//   dump FILE.json              saves the running scene's node tree
//   minimise | restore          sends the application to the background and back
//   link LINK | push ACTION     leaves a launch link or push action in the settings store, as a
//                               phone's host does before the application comes back
class ScriptRunner {
public:
    enum class Progress { Running, Finished, Failed };

    // Reads the whole script first; false with "NAME:LINE: reason" in `error` for a line that is
    // not a command.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& source, const std::string& scriptName, std::string& error);

    // Called after every frame: performs the commands that are due, up to the first one that
    // needs frames to pass. frameInterval is the engine time of one frame.
    Progress afterFrame(ScriptHost& host, double frameInterval);
    const std::string& error() const { return m_error; }  // after Failed: "NAME:LINE: reason"

private:
    enum class Kind {
        Tap,
        Drag,
        Wheel,
        PlayPause,
        Type,
        Erase,
        Enter,
        Back,
        Menu,
        Wait,
        Screenshot,
        Dump,
        Minimise,
        Restore,
        Link,
        Push
    };
    struct Command {
        Kind kind = Kind::Tap;
        int line = 0;
        engine::Point from;
        engine::Point to;
        std::string text;  // typed text, a node name, or a file name
        int count = 0;     // drag moves, erased characters
        double seconds = 0;
        float notches = 0;  // wheel
    };
    struct Step {
        int framesAfter = 0;
        bool lastOfCommand = true;
    };

    bool parseLine(const std::string& line, int lineNumber, std::string& error);
    bool perform(ScriptHost& host, const Command& command, double frameInterval, Step& step,
                 std::string& error);
    bool locate(const Command& command, engine::Point& from, engine::Point& to, std::string& error) const;

    std::string m_name;
    std::vector<Command> m_commands;
    size_t m_next = 0;     // the command being performed
    int m_phase = 0;       // how far into it
    int m_framesOwed = 0;  // frames that must pass before the next step
    std::string m_error;
};

}  // namespace desktop
