// The game's entry point: parses the command line, makes the engine and runs the loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
  int frames = 120;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--headless") {
    } else if (a == "--help") {
      std::printf("usage: matchtale [--headless] [--frames N]\n");
      return 0;
    }
  }
  engine::Engine engine;
  engine.StepFrames(frames, 1.0 / 60.0);
  std::printf("frames %lld, objects %zu\n", static_cast<long long>(engine.time.frameCount), engine.ObjectCount());
  return 0;
}
