/*
 * Keeps a list of layers and swaps which one is the child node. The list holds its own reference
 * to each layer, so a hidden one survives its removal from the tree and can be shown again.
 */
#include "engine/scene/LayerMultiplex.h"

namespace engine {

LayerMultiplex* LayerMultiplex::create(const std::vector<Layer*>& layers) {
    return engine::create<LayerMultiplex>(&LayerMultiplex::initWithLayers, layers);
}

bool LayerMultiplex::initWithLayers(const std::vector<Layer*>& layers) {
    Layer::init();
    for (Layer* layer : layers) {
        m_layers.emplace_back(layer);
    }
    m_enabledLayer = 0;
    if (!m_layers.empty()) {
        addChild(m_layers.front().get(), 0);
    }
    return true;
}

void LayerMultiplex::addLayer(Layer* layer) {
    m_layers.emplace_back(layer);
    // The first layer is shown at once, which matches the initial index 0.
    if (m_layers.size() == 1) {
        addChild(layer, 0);
    }
}

void LayerMultiplex::switchTo(unsigned index) {
    if (index >= m_layers.size()) {
        return;
    }
    if (m_enabledLayer < m_layers.size()) {
        // Cleanup stops the old layer's actions and timers, so they do not resume when it is shown
        // again.
        removeChild(m_layers[m_enabledLayer].get(), true);
    }
    m_enabledLayer = index;
    addChild(m_layers[index].get(), 0);
}

Layer* LayerMultiplex::getLayer(unsigned index) const {
    return index < m_layers.size() ? m_layers[index].get() : nullptr;
}

}  // namespace engine
