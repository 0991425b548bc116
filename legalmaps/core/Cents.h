#pragma once

#include "platform/Amount.h"

namespace zz::legalmaps {

// The maps' columns and files hold whole cents: an amount rounded as it is stored, in cents.
inline qint64 centsOf(Money::Amount a) { return Money::roundCents(a) / Money::kCent; }

} // namespace zz::legalmaps
