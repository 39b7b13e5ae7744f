#pragma once
// The drawn look of a puppet body: the kind's figure picture (a costume of its own where the art has one)
// and, over its head, the kind's face atlas, four by four cells in pairs: an expression with the mouth
// closed, then the same with it open. The face renderer is named "face", so the face animation events
// ("SetAnimatedMaterialID" with "face" and the pair's first cell counted from 1) change the expression,
// and the talking face opens and closes its mouth. Both pictures face the camera whichever way the body
// turns. The body's simple shapes stay under it as they are, undrawn.
#include <string>

#include "puppet/PuppetKind.h"

namespace engine {
class Transform;
}

namespace puppet {

inline constexpr const char* FaceRendererName = "face";

// The picture addresses of a kind in a costume: "Puppet/<Kind>" ("Puppet/<Kind>_<Body>" for a costume
// the art draws, the pyjamas) and "Puppet/<Kind>_face".
std::string FigureSprite(Kind kind, const std::string& body);
std::string FaceSprite(Kind kind);

// Adds the figure and its face under `bob` (the node the motions move) and stops drawing the shapes
// already there. Called while the body is being built, before its face animation wakes.
void DressFigure(Kind kind, const std::string& body, HabitatType habitat, engine::Transform* bob);

}  // namespace puppet
