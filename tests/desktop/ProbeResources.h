#pragma once

#include <filesystem>

// A resource root for the layout tests: the option file (30 frames a second, 640 x 960 design
// size) and LM/Probe.xml, a layout with a push button "okButton" (design box 100,100 120x60),
// a menu item "playItem" (400,700 120x60), an edit box "searchBox" (100,400 300x50) and a
// label "title", all drawn from LM/button.png (plain orange).
void writeProbeResources(const std::filesystem::path& root);
