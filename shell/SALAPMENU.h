#pragma once

#include <QSplashScreen>

namespace zz {

// The splash window shown while the program starts.
class TSALAPMENU : public QSplashScreen
{
    Q_OBJECT
public:
    TSALAPMENU();
};

} // namespace zz
