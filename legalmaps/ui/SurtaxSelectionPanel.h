#pragma once

#include "legalmaps/core/SurtaxRules.h"
#include "legalmaps/store/SurtaxMapStore.h"

#include <functional>

class QWidget;

namespace zz {
class Database;
} // namespace zz

// The choice of a range of processing dates within one month for the surtax map.
namespace zz::legalmaps {

// What the selection needs of the surtax map report (TSALFPR057): the question whether a
// range holds surtax to list and the preview of the range. The report fills both when it
// registers the menu command; until then the command stays disabled.
struct SurtaxReport
{
    std::function<bool(Database &company, const DateRange &range)> hasSurtax = surtaxToList;
    std::function<void(Database &company, const DateRange &range, QWidget *parent)> preview;
};

} // namespace zz::legalmaps
