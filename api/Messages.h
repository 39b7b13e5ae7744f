#pragma once

// Every message class of the server schema, generated from api/proto at
// build time. Include this instead of the single generated headers.
#include "account.pb.h"
#include "common.pb.h"
#include "debug.pb.h"
#include "friend.pb.h"
#include "item.pb.h"
#include "present.pb.h"
#include "purchase.pb.h"
#include "user.pb.h"
