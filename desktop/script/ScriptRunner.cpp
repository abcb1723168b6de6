/*
 * Parses a script into a list of commands and plays them back between engine frames. parse()
 * checks every line before anything runs, so a mistyped command is reported at once and not
 * halfway through a run. afterFrame() then drives the list: perform() carries out one step of the
 * current command and says how many frames must pass, and m_next, m_phase and m_framesOwed
 * remember the place until the next call. Input reaches the application as front-end events, with
 * positions converted from design units to frame pixels.
 */
#include "desktop/script/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "desktop/app/LaunchParameters.h"
#include "desktop/script/NodeTreeDump.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

constexpr int kDefaultDragMoves = 10;

// Also strips the '\r' that std::getline leaves at the end of each line of a file with Windows
// line endings.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// The whole word has to be a number: "12" passes, "12px" fails because strtod stops at the 'p'.
// Words such as "inf" and "nan", which strtod accepts, are refused by isfinite.
bool toNumber(const std::string& word, double& value) {
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && !word.empty() && std::isfinite(value);
}

// Accepts whole numbers from 1 to 100000 and leaves value alone otherwise, so a default set by the
// caller survives a failure. The range check comes before the cast, which keeps the conversion to
// int defined.
bool toCount(const std::string& word, int& value) {
    double number = 0;
    if (!toNumber(word, number) || number < 1 || number > 100000 || number != std::floor(number)) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Design positions count y upwards from the bottom, frame positions downwards from the top, hence
// the subtraction. With a frame 960 high and a y scale of 2, design y 100 becomes 960 - 200 = 760.
engine::Point designToFrame(const engine::Point& design) {
    engine::Director* director = engine::Director::getInstance();
    return engine::Point(design.x * director->getScaleX(),
                         director->getFrameSize().height - design.y * director->getScaleY());
}

// Searches depth first and tests a node before its children, so when several nodes share a name
// the first one met in that order is returned. Visibility plays no part.
const engine::Node* findByName(const engine::Node& node, const std::string& name) {
    if (node.getName() == name) {
        return &node;
    }
    for (const engine::Node* child : node.getChildren()) {
        if (const engine::Node* found = findByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

bool ScriptRunner::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream source;
    source << in.rdbuf();
    return parse(source.str(), path, error);
}

// Starts over from the first command, so one runner can be given another script. Blank and comment
// lines are counted too, which keeps the reported line numbers equal to those in an editor.
bool ScriptRunner::parse(const std::string& source, const std::string& scriptName, std::string& error) {
    m_name = scriptName;
    m_commands.clear();
    m_next = 0;
    m_phase = 0;
    m_framesOwed = 0;
    std::istringstream in(source);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::string reason;
        if (!parseLine(trimmed(line), lineNumber, reason)) {
            error = scriptName + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::parseLine(const std::string& line, int lineNumber, std::string& error) {
    if (line.empty() || line[0] == '#') {
        return true;
    }
    std::vector<std::string> parts = words(line);
    const std::string& name = parts[0];
    // Everything after the command word, for the commands that take free text.
    std::string rest = trimmed(line.substr(name.size()));
    std::vector<double> numbers;
    bool allNumbers = true;
    for (size_t i = 1; i < parts.size(); ++i) {
        double value = 0;
        // After the first word that is not a number, toNumber is no longer called and zeros are
        // stored. One entry is pushed for each argument either way, so numbers[i] belongs to
        // parts[i + 1]; the values count only while allNumbers is true.
        allNumbers = allNumbers && toNumber(parts[i], value);
        numbers.push_back(value);
    }
    // Stores its own command, so the branches using it must return its result directly; going on
    // to the push_back at the end would add a second command.
    auto noArguments = [&](Kind kind) {
        if (parts.size() != 1) {
            error = "\"" + name + "\" takes no arguments";
            return false;
        }
        Command command;
        command.kind = kind;
        command.line = lineNumber;
        m_commands.push_back(command);
        return true;
    };

    Command command;
    command.kind = Kind::Tap;
    command.line = lineNumber;
    if (name == "tap") {
        if (parts.size() == 3 && allNumbers) {
            // The text stays empty here, which is how locate() tells a tap at a position from a
            // tap on a named node.
            command.from = engine::Point(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
        } else if (parts.size() == 2 && !allNumbers) {
            // A single argument is taken as a name only when it is not a number, so "tap 12" is an
            // error and not a search for a node called 12.
            command.text = parts[1];
        } else {
            error = "tap needs X Y or a node name";
            return false;
        }
    } else if (name == "drag") {
        command.kind = Kind::Drag;
        command.count = kDefaultDragMoves;
        // The sizes include the command word: 5 is four coordinates, 6 adds the number of moves.
        // toCount overwrites the default only when that number is valid.
        if ((parts.size() != 5 && parts.size() != 6) || !allNumbers ||
            (parts.size() == 6 && !toCount(parts[5], command.count))) {
            error = "drag needs X1 Y1 X2 Y2 and an optional number of moves";
            return false;
        }
        command.from = engine::Point(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
        command.to = engine::Point(static_cast<float>(numbers[2]), static_cast<float>(numbers[3]));
    } else if (name == "wheel") {
        command.kind = Kind::Wheel;
        if (parts.size() != 4 || !allNumbers) {
            error = "wheel needs X Y and a number of notches";
            return false;
        }
        command.from = engine::Point(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
        command.notches = static_cast<float>(numbers[2]);
    } else if (name == "type") {
        command.kind = Kind::Type;
        command.text = rest;
        if (rest.empty()) {
            error = "type needs the text to type";
            return false;
        }
    } else if (name == "erase") {
        command.kind = Kind::Erase;
        command.count = 1;
        if (parts.size() > 2 || (parts.size() == 2 && !toCount(parts[1], command.count))) {
            error = "erase takes an optional number of characters";
            return false;
        }
    } else if (name == "wait") {
        command.kind = Kind::Wait;
        if (parts.size() != 2 || !allNumbers || numbers[0] < 0) {
            error = "wait needs a number of seconds";
            return false;
        }
        command.seconds = numbers[0];
    } else if (name == "screenshot" || name == "dump") {
        command.kind = name == "dump" ? Kind::Dump : Kind::Screenshot;
        command.text = rest;
        if (rest.empty()) {
            error = name + " needs a file name";
            return false;
        }
    } else if (name == "link" || name == "push") {
        command.kind = name == "link" ? Kind::Link : Kind::Push;
        command.text = rest;
        // The result is thrown away; parsing here makes a bad link or action fail while the script
        // is loaded. perform() parses the same text again and relies on this check when it
        // dereferences the result.
        bool valid = name == "link" ? LaunchLink::parse(rest, error).has_value()
                                    : PushAction::parse(rest, error).has_value();
        if (!valid) {
            return false;
        }
    } else if (name == "enter") {
        return noArguments(Kind::Enter);
    } else if (name == "back") {
        return noArguments(Kind::Back);
    } else if (name == "menu") {
        return noArguments(Kind::Menu);
    } else if (name == "playpause") {
        return noArguments(Kind::PlayPause);
    } else if (name == "minimise" || name == "minimize") {
        return noArguments(Kind::Minimise);
    } else if (name == "restore") {
        return noArguments(Kind::Restore);
    } else {
        error = "unknown command \"" + name + "\"";
        return false;
    }
    m_commands.push_back(command);
    return true;
}

ScriptRunner::Progress ScriptRunner::afterFrame(ScriptHost& host, double frameInterval) {
    // A debt of 1 is paid by this very call, which then goes on to the next step; with a debt of
    // 3, two calls return here and the third goes on.
    if (m_framesOwed > 0 && --m_framesOwed > 0) {
        return Progress::Running;
    }
    // Steps that ask for no frames, such as a dump followed by a screenshot, run one after another
    // in the same call.
    while (m_next < m_commands.size()) {
        const Command& command = m_commands[m_next];
        Step step;
        std::string reason;
        if (!perform(host, command, frameInterval, step, reason)) {
            m_error = m_name + ":" + std::to_string(command.line) + ": " + reason;
            return Progress::Failed;
        }
        // A tap or drag takes several steps, so m_next moves on only after the last one, and
        // m_phase starts again at 0 for the command that follows.
        if (step.lastOfCommand) {
            ++m_next;
            m_phase = 0;
        } else {
            ++m_phase;
        }
        // The last command's frames are waited for as well: Finished comes from a later call, when
        // the debt is paid and no command is left.
        if (step.framesAfter > 0) {
            m_framesOwed = step.framesAfter;
            return Progress::Running;
        }
    }
    return Progress::Finished;
}

bool ScriptRunner::perform(ScriptHost& host, const Command& command, double frameInterval, Step& step,
                           std::string& error) {
    using Event = FrontEndEvent;
    // By default a step is the whole command and one frame passes after it, giving the application
    // a frame to act on the input before the next step.
    step = Step{1, true};
    switch (command.kind) {
        case Kind::Tap:
        case Kind::Drag: {
            engine::Point from;
            engine::Point to;
            if (!locate(command, from, to, error)) {
                return false;
            }
            // With N moves, phase 0 presses, phases 1 to N move and phase N + 1 releases. A tap
            // has no moves, so its phase 1 is already the release.
            int moves = command.kind == Kind::Drag ? command.count : 0;
            if (m_phase == 0) {
                host.injectInput(Event::at(Event::Kind::Press, designToFrame(from)));
                step.lastOfCommand = false;
            } else if (m_phase <= moves) {
                // A drag from x 100 to 300 in 4 moves goes to 150, 200, 250 and 300. The last move
                // has a share of 1 and so reaches the target before the release. moves cannot be 0
                // here, since m_phase is at least 1 and not above it.
                float share = static_cast<float>(m_phase) / static_cast<float>(moves);
                engine::Point at(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share);
                host.injectInput(Event::at(Event::Kind::Drag, designToFrame(at)));
                step.lastOfCommand = false;
            } else {
                host.injectInput(Event::at(Event::Kind::Release, designToFrame(to)));
            }
            return true;
        }
        case Kind::Wheel:
            host.injectInput(Event::wheel(designToFrame(command.from), command.notches));
            return true;
        case Kind::PlayPause:
            host.injectInput(Event::key(Event::Kind::PlayPause));
            return true;
        case Kind::Type:
            host.injectInput(Event::typed(command.text));
            return true;
        case Kind::Erase:
            // All the erase events go in during one step, so they share a single frame.
            for (int i = 0; i < command.count; ++i) {
                host.injectInput(Event::key(Event::Kind::Erase));
            }
            return true;
        case Kind::Enter:
            host.injectInput(Event::key(Event::Kind::Return));
            return true;
        case Kind::Back:
            host.injectInput(Event::key(Event::Kind::Back));
            return true;
        case Kind::Menu:
            host.injectInput(Event::key(Event::Kind::Menu));
            return true;
        case Kind::Minimise:
            host.injectInput(Event::key(Event::Kind::Minimise));
            return true;
        case Kind::Restore:
            host.injectInput(Event::key(Event::Kind::Restore));
            return true;
        case Kind::Wait:
            // Rounds to the nearest whole frame: 0.5 seconds at 0.02 a frame is 25 frames. A wait
            // shorter than half a frame, or a frame interval of 0, asks for none, and the next
            // command runs in the same call.
            step.framesAfter =
                frameInterval > 0 ? static_cast<int>(std::lround(command.seconds / frameInterval)) : 0;
            return true;
        case Kind::Screenshot:
            // Needs no frame of its own: the input steps before it have already let one pass, so
            // their effect had a frame to appear.
            step.framesAfter = 0;
            if (!host.saveScreenshot(command.text)) {
                error = "cannot write " + command.text;
                return false;
            }
            return true;
        case Kind::Link:
        case Kind::Push: {
            step.framesAfter = 0;
            std::string unused;
            if (command.kind == Kind::Link) {
                LaunchLink::parse(command.text, unused)->writeToSettings();
            } else {
                PushAction::parse(command.text, unused)->writeToSettings();
            }
            return true;
        }
        case Kind::Dump:
            step.framesAfter = 0;
            if (!NodeTreeDump::writeRunningScene(command.text)) {
                error = "cannot write " + command.text;
                return false;
            }
            return true;
    }
    return true;
}

// Runs again for each step of a tap, so a named node that moves between press and release is
// released at its new centre. Fails when no scene is running or no node has the name.
bool ScriptRunner::locate(const Command& command, engine::Point& from, engine::Point& to,
                          std::string& error) const {
    from = command.from;
    to = command.kind == Kind::Drag ? command.to : command.from;
    if (command.text.empty()) {
        return true;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const engine::Node* node = scene ? findByName(*scene, command.text) : nullptr;
    if (!node) {
        error = "no node named \"" + command.text + "\" in the running scene";
        return false;
    }
    const engine::Size& size = node->getContentSize();
    // The centre is given in the node's own coordinates and converted to world space, the space
    // designToFrame() is then applied to.
    from = to = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    return true;
}

}  // namespace desktop
