#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

// Holds several layers and shows exactly one of them as its child; switching takes the shown
// layer off the stage (its exit runs) and puts the new one on (its enter runs).
class LayerMultiplex : public Layer {
public:
    LayerMultiplex() = default;
    static LayerMultiplex* create(const std::vector<Layer*>& layers);
    bool initWithLayers(const std::vector<Layer*>& layers);
    const char* typeName() const override { return "LayerMultiplex"; }

    void addLayer(Layer* layer);
    void switchTo(unsigned index);  // an index past the end is ignored
    unsigned getEnabledLayer() const { return m_enabledLayer; }
    Layer* getLayer(unsigned index) const;
    size_t getLayerCount() const { return m_layers.size(); }

private:
    std::vector<RefPtr<Layer>> m_layers;
    unsigned m_enabledLayer = 0;
};

}  // namespace engine
