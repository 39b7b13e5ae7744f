#pragma once
// A small scene that shows the engine core running: objects moved by tweens and sequences, an animator driven
// by a trigger, a timeline switching an object on and off, and a state graph stepping through its flow.
#include <string>

namespace engine {
class Engine;
}

namespace app {

// Registers the scene "CoreDemo" and loads it.
void BuildCoreDemo(engine::Engine& engine);
// A few lines on the frame count and the state of the demo's objects (empty when the demo is not loaded).
std::string DumpCoreDemo();

}  // namespace app
