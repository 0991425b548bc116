#pragma once

#include "data/Dataset.h"

namespace zz {

// How a row the database refused reaches the person at the screen. The data layer holds
// no window: the ui library installs its update-error dialog here when the program (or
// the test harness) starts.
void setUpdateErrorPrompt(UpdateErrorHandler prompt);

// Gives the dataset's refused rows to the installed prompt, looked up when a row is
// refused. With none installed the error rises to the caller as with no handler.
void useUpdateErrorDialog(Dataset &dataset);

} // namespace zz
