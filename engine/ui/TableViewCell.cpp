/*
 * Builds cells through the engine's factory template, using the inherited init().
 */
#include "engine/ui/TableViewCell.h"

namespace engine {

TableViewCell* TableViewCell::create() {
    return engine::create<TableViewCell>(&TableViewCell::init);
}

}  // namespace engine
