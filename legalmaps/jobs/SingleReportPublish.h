#pragma once

#include <QByteArray>
#include <QString>

namespace zz::legalmaps {

// Writes "<name>.txt" and "<name>.XML" beside each other in `folder`, each through a temporary
// file renamed over the old one. The folder is not created. Returns the failure's message, empty
// on success; on a failure the previous files stay.
QString publishSingleReport(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace zz::legalmaps
