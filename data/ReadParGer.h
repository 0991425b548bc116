#pragma once

#include <QString>

namespace zz {

class Dataset;

// The look-up every form that needs the year's general parameters runs first: opens the
// PARGER dataset when it is closed and puts it on the row of (ANO = working year as text,
// REGISTO = 1), exact match only. Returns the parameters-missing flag: true when the
// year has no row (the dataset then stands wherever it stood).
bool ReadParGer(Dataset &parger, const QString &workingYear);
// The same on the session's shared PARGER (TDTTABELAS) and working year.
bool ReadParGer();

} // namespace zz
