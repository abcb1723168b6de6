#include "screens/player/ContentPopUp.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/widgets/CustomPopUpBox.h"

void ContentPopUp::show(engine::Node*, const std::string&, const engine::Handler<engine::Ref*>&) {}

void ContentPopUp::close() {}

void ContentPopUp::remove() {}

engine::Node* ContentPopUp::hostOf(engine::Node* view) {
    return view;
}
