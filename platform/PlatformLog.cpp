/*
 * Gives the zzPlatform category its one definition, named "zz.platform" for logging rules.
 */
#include "platform/PlatformLog.h"

Q_LOGGING_CATEGORY(zzPlatform, "zz.platform")
