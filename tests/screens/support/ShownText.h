#pragma once

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"
#include "support/Screenshots.h"

namespace screentest {

// Expects every label drawn under `node` to hold its text on one line without cutting it.
inline void expectShownTextFits(engine::Node* node) {
    for (engine::Label* label : shownLabels(node)) {
        const float width =
            engine::TextMeasure::widthOf(label->getString(), label->getFontName(), label->getFontSize());
        EXPECT_LE(width, label->getContentSize().width + 0.5f) << "cut: " << label->getString();
    }
}

}  // namespace screentest
