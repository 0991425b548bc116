#pragma once

#include <QLoggingCategory>

// Refusals of files, paths and servers that come from outside are logged here.
Q_DECLARE_LOGGING_CATEGORY(zzPlatform)
