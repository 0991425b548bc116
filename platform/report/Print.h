#pragma once

#include "platform/report/PageModel.h"

class QPrinter;

namespace zz::report {

// Prints every page on a printer already chosen (full page, sizes from the pages).
void print(const PageModel &model, QPrinter &printer);

} // namespace zz::report
