#pragma once

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"
#include "support/Screenshots.h"

namespace screentest {

// Expects the label to hold its text on one line without cutting it.
inline void expectTextFits(const engine::Label* label) {
    const float width =
        engine::TextMeasure::widthOf(label->getString(), label->getFontName(), label->getFontSize());
    EXPECT_LE(width, label->getContentSize().width + 0.5f) << "cut: " << label->getString();
}

// Expects every label drawn under `node` to hold its text on one line without cutting it.
inline void expectShownTextFits(engine::Node* node) {
    for (engine::Label* label : shownLabels(node)) {
        expectTextFits(label);
    }
}

}  // namespace screentest
