#pragma once

#include <QSplashScreen>

namespace zz {

// The splash window shown while the program starts.
class SplashWindow : public QSplashScreen
{
    Q_OBJECT
public:
    SplashWindow();
};

} // namespace zz
