#pragma once
// The story characters (also the index of the puppet settings, the icon templates and the costume slots)
// and the two places a puppet lives in.
#include "foundation/appstate/PlayerRecords.h"

namespace puppet {

enum class Kind { Nuvo = 0, Fennik = 1, Irno = 2, Belgo = 3, Waddix = 4, Dace = 5, Hemi = 6 };
inline constexpr int KindCount = 7;

// There is no member 0: a habitat never set counts as the theatre wherever the field is asked for.
enum class HabitatType { Field = 1, Theater = 2 };

// The app data names the same costume slots its own way; the values agree.
inline foundation::Kind AppKind(Kind kind) { return static_cast<foundation::Kind>(static_cast<int>(kind)); }

}  // namespace puppet
