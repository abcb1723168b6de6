/*
 * Writes the small resource tree the layout tests run on: one picture, a project file and a layout
 * with two buttons, an edit box and a label.
 */
#include "ProbeResources.h"

#include <fstream>

#include "tests/support/TestPictures.h"

void writeProbeResources(const std::filesystem::path& root) {
    // Creates the root as well if needed, and has to come first because the streams below do not
    // create directories.
    std::filesystem::create_directories(root / "LM");
    testsupport::writeSolidPng(root / "LM" / "button.png", 120, 60, 1.0, 0.5, 0.0);  // orange
    std::ofstream(root / "HelloWorldProj.xml")
        << "<HelloWorldProj><Option AnimationInterval=\"30\"><DesignSize Width=\"640\" Height=\"960\"/>"
           "</Option></HelloWorldProj>";
    // Tests tap these items by name and by position, so changing okButton's place or size also
    // means changing the tap at 160, 130.
    std::ofstream(root / "LM" / "Probe.xml")
        << "<Probe><Layer>"
           "<okButton Type=\"ControlButton\" NormalImage=\"button.png\" HighlightedImage=\"button.png\""
           " PosX=\"100\" PosY=\"100\" Width=\"120\" Height=\"60\"/>"
           "<playItem Type=\"MenuItemImage\" NormalImage=\"button.png\" PosX=\"400\" PosY=\"700\""
           " Width=\"120\" Height=\"60\"/>"
           "<searchBox Type=\"EditBox\" BackgroundImage=\"button.png\" PosX=\"100\" PosY=\"400\""
           " Width=\"300\" Height=\"50\" MaxLength=\"10\"/>"
           "<title Type=\"LabelTTF\" Text=\"新歌\" FontSize=\"30\" PosX=\"200\" PosY=\"850\" Width=\"200\""
           " Height=\"40\"/>"
           "</Layer></Probe>";
}
