#include "puppet/PuppetCore.h"
#include "puppet/IconMarkerLink.h"
