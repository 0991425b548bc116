#pragma once

#include "data/DatasetRowSource.h"

namespace zz::tables {
using zz::DatasetRowSource;
} // namespace zz::tables
