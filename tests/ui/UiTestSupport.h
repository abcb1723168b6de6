#pragma once

#include <string>

#include "tests/support/ScratchDirectory.h"
#include "tests/support/StageFixture.h"
#include "tests/support/TestPictures.h"

namespace uitest {

// A running stage (see testsupport::StageFixture) and pictures for its controls.
class UiTest : public testsupport::StageFixture {
protected:
    // A green PNG in this test's scratch directory; returns its full path.
    std::string writePicture(const std::string& name, int width, int height) const {
        std::string path = (m_pictures.path() / name).string();
        testsupport::writeSolidPng(path, width, height, 0.2, 0.6, 0.3);
        return path;
    }

private:
    testsupport::ScratchDirectory m_pictures{"cantora-ui-tests"};
};

}  // namespace uitest
