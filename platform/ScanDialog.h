#pragma once

#include "platform/Scanner.h"

class QWidget;

namespace zz {

// Runs the scan on a worker thread behind a small modal dialog with "Cancelar".
ScanOutcome scanWithDialog(QWidget *parent, Scanner &scanner, const QString &device);

} // namespace zz
